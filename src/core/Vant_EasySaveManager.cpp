/*
 * Gives the rest of the game typed access to the save store: a getter loads its key with a
 * fallback, and the matching setter writes the same key. Catalogue items keep their unlock flags
 * under keys built from a prefix and an index, and all such flags go through the helpers below.
 * The end of a trip takes a longer path: RecordTrip adds it to the lifetime totals and leaves a
 * pending result, which can then be read, changed and finally cleared. Nothing is cached here, so
 * the running totals are loaded, added to and saved again on each call.
 */
#include "core/Vant_EasySaveManager.h"

#include "core/Vant_TripTotal.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"

#include <algorithm>
#include <climits>
#include <cstdint>

using trayek::SaveStore;

REGISTER_COMPONENT(Vant_EasySaveManager, trayek::Component);

namespace {

// A catalogue item's unlock key: the prefix and the index in decimal. Catalogue indices are never
// negative, so a negative one names no key.
bool UnlockKey(std::string_view prefix, int id, std::string& key) {
    // Index 3 with the prefix "livery-" gives "livery-3"; on a negative index key keeps whatever
    // it held, so callers must test the result before using it.
    if (id < 0) return false;
    key.assign(prefix);
    key += std::to_string(id);
    return true;
}

// The && stops before the store is asked when no key could be built, so a negative index such as
// -1 simply reads as locked.
bool IsUnlocked(std::string_view prefix, int id) {
    std::string key;
    return UnlockKey(prefix, id, key) && SaveStore::Load<bool>(key, false);
}

// Locking an item saves false under its key instead of deleting it; IsUnlocked gives the same
// answer for a stored false and an absent key. A negative index is logged and nothing is written.
void SetUnlocked(std::string_view prefix, int id, bool value) {
    std::string key;
    if (!UnlockKey(prefix, id, key)) {
        trayek::Log::Error("Vant_EasySaveManager: no unlock key \"{}\" for the negative index {}", prefix,
                           id);
        return;
    }
    SaveStore::Save(key, value);
}

// The sum is made in 64 bits, because adding in int could overflow before the clamp had a chance
// to act: 2147483000 + 1000 comes out as 2147483647. The caller must keep b far enough from the
// 64-bit limits for the sum itself to fit.
int SaturatingAdd(int a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(int64_t(a) + b, INT_MIN, INT_MAX));
}

}  // namespace

// Setters store the value as given, with no range check, so a getter can return anything that was
// saved. The type loaded has to stay in step with the type saved.
int Vant_EasySaveManager::SteerInput() { return SaveStore::Load<int>(STEER, 0); }
void Vant_EasySaveManager::SetSteerInput(int value) { SaveStore::Save(STEER, value); }
bool Vant_EasySaveManager::ReverseControl() { return SaveStore::Load<bool>(REVERSE_CONTROL, true); }
void Vant_EasySaveManager::SetReverseControl(bool value) { SaveStore::Save(REVERSE_CONTROL, value); }
int Vant_EasySaveManager::Quality() { return SaveStore::Load<int>(QUALITY, 1); }
void Vant_EasySaveManager::SetQuality(int value) { SaveStore::Save(QUALITY, value); }
bool Vant_EasySaveManager::Mute() { return SaveStore::Load<bool>(MUTE, false); }
void Vant_EasySaveManager::SetMute(bool value) { SaveStore::Save(MUTE, value); }
bool Vant_EasySaveManager::Notification() { return SaveStore::Load<bool>(NOTIFICATION, true); }
void Vant_EasySaveManager::SetNotification(bool value) { SaveStore::Save(NOTIFICATION, value); }
bool Vant_EasySaveManager::Spion() { return SaveStore::Load<bool>(SPION, false); }
void Vant_EasySaveManager::SetSpion(bool value) { SaveStore::Save(SPION, value); }
std::string Vant_EasySaveManager::PlayerName() {
    return SaveStore::Load<std::string>(PLAYER_NAME, "- Driver Name -");
}
void Vant_EasySaveManager::SetPlayerName(std::string_view value) { SaveStore::Save(PLAYER_NAME, value); }

// The choice and the unlock flags are separate keys, and neither the getter nor the setter
// consults the flags; a caller that needs an unlocked item asks IsLiveryUnlocked itself.
int Vant_EasySaveManager::Livery() { return SaveStore::Load<int>(LIVERY, 0); }
void Vant_EasySaveManager::SetLivery(int value) { SaveStore::Save(LIVERY, value); }
bool Vant_EasySaveManager::IsLiveryUnlocked(int id) { return IsUnlocked(UNLOCKED_LIVERY, id); }
void Vant_EasySaveManager::SetLiveryUnlocked(int id, bool value) { SetUnlocked(UNLOCKED_LIVERY, id, value); }
int Vant_EasySaveManager::Velg() { return SaveStore::Load<int>(VELG, 0); }
void Vant_EasySaveManager::SetVelg(int value) { SaveStore::Save(VELG, value); }
bool Vant_EasySaveManager::IsVelgUnlocked(int id) { return IsUnlocked(UNLOCKED_VELG, id); }
void Vant_EasySaveManager::SetVelgUnlocked(int id, bool value) { SetUnlocked(UNLOCKED_VELG, id, value); }
int Vant_EasySaveManager::Klakson() { return SaveStore::Load<int>(KLAKSON, 0); }
void Vant_EasySaveManager::SetKlakson(int value) { SaveStore::Save(KLAKSON, value); }
bool Vant_EasySaveManager::IsKlaksonUnlocked(int id) { return IsUnlocked(UNLOCKED_KLAKSON, id); }
void Vant_EasySaveManager::SetKlaksonUnlocked(int id, bool value) {
    SetUnlocked(UNLOCKED_KLAKSON, id, value);
}
int Vant_EasySaveManager::HoonkaA() { return SaveStore::Load<int>(HOONKA_1, 0); }
void Vant_EasySaveManager::SetHoonkaA(int value) { SaveStore::Save(HOONKA_1, value); }
// The fallback is 1 where HoonkaA has 0, so the two slots start on different indices while nothing
// is stored.
int Vant_EasySaveManager::HoonkaB() { return SaveStore::Load<int>(HOONKA_2, 1); }
void Vant_EasySaveManager::SetHoonkaB(int value) { SaveStore::Save(HOONKA_2, value); }
bool Vant_EasySaveManager::IsHoonkaUnlocked(int id) { return IsUnlocked(UNLOCKED_HOONKA, id); }
void Vant_EasySaveManager::SetHoonkaUnlocked(int id, bool value) { SetUnlocked(UNLOCKED_HOONKA, id, value); }

int Vant_EasySaveManager::USED_STROBO() {
    if (!SaveStore::KeyExists(STROBO)) return -1;
    int chosen = SaveStore::Load<int>(STROBO, -1);
    // A locked choice is hidden, not erased: with 4 stored and "strobo-4" false this gives -1, and
    // once 4 is unlocked the same stored value counts again. A stored -1 also ends here as -1,
    // since a negative index is never unlocked.
    return IsStroboUnlocked(chosen) ? chosen : -1;
}
void Vant_EasySaveManager::SetUSED_STROBO(int value) { SaveStore::Save(STROBO, value); }
bool Vant_EasySaveManager::IsStroboUnlocked(int id) { return IsUnlocked(UNLOCKED_STROBO, id); }
void Vant_EasySaveManager::SetStroboUnlocked(int id, bool value) { SetUnlocked(UNLOCKED_STROBO, id, value); }
// The fallback is -1 because 0 is a usable catalogue index and could not stand for no choice.
int Vant_EasySaveManager::FRONT_BUMPER() { return SaveStore::Load<int>(BUMPER_FRONT, -1); }
void Vant_EasySaveManager::SetFRONT_BUMPER(int value) { SaveStore::Save(BUMPER_FRONT, value); }
bool Vant_EasySaveManager::IsFBumperUnlocked(int id) { return IsUnlocked(UNLOCKED_F_BUMPER, id); }
void Vant_EasySaveManager::SetFBumperUnlocked(int id, bool value) {
    SetUnlocked(UNLOCKED_F_BUMPER, id, value);
}
int Vant_EasySaveManager::REAR_BUMPER() { return SaveStore::Load<int>(BUMPER_REAR, -1); }
void Vant_EasySaveManager::SetREAR_BUMPER(int value) { SaveStore::Save(BUMPER_REAR, value); }
bool Vant_EasySaveManager::IsRBumperUnlocked(int id) { return IsUnlocked(UNLOCKED_R_BUMPER, id); }
void Vant_EasySaveManager::SetRBumperUnlocked(int id, bool value) {
    SetUnlocked(UNLOCKED_R_BUMPER, id, value);
}

bool Vant_EasySaveManager::IsSDD() { return SaveStore::Load<bool>(SDD, false); }
void Vant_EasySaveManager::SetSDD(bool value) { SaveStore::Save(SDD, value); }
bool Vant_EasySaveManager::SDD_Unlocked() { return SaveStore::Load<bool>(SDD_UNLOCKED, false); }
void Vant_EasySaveManager::SetSDD_Unlocked(bool value) { SaveStore::Save(SDD_UNLOCKED, value); }
bool Vant_EasySaveManager::SHD_Upgraded() { return SaveStore::Load<bool>(SHD_UPGRADED, false); }
void Vant_EasySaveManager::SetSHD_Upgraded(bool value) { SaveStore::Save(SHD_UPGRADED, value); }
bool Vant_EasySaveManager::DrivesSDD() { return IsSDD() && SDD_Unlocked(); }

int Vant_EasySaveManager::Income() { return SaveStore::Load<int>(INCOME, 0); }
void Vant_EasySaveManager::SetIncome(int value) { SaveStore::Save(INCOME, value); }
float Vant_EasySaveManager::Distance() { return SaveStore::Load<float>(DISTANCE, 0.0f); }
void Vant_EasySaveManager::SetDistance(float value) { SaveStore::Save(DISTANCE, value); }
int Vant_EasySaveManager::Passenger() { return SaveStore::Load<int>(PASSENGER, 0); }
void Vant_EasySaveManager::SetPassenger(int value) { SaveStore::Save(PASSENGER, value); }

void Vant_EasySaveManager::RecordTrip(const Vant_TripTotal& trip) {
    // The transaction lasts until this object is destroyed at the end of the function, so it must
    // be declared before the first save. Each total below is loaded before its own key is written,
    // so no step depends on reading back a value saved here.
    trayek::StoreTransaction together;
    // Only the pending result is floored at 0; the lifetime income takes the total with its sign.
    // A total of -500 leaves 0 pending and lowers the income by 500.
    SaveStore::Save(PENDING_TRIP, std::max(trip.total, 0));
    SetDistance(Distance() + trip.distance);
    SetPassenger(SaturatingAdd(Passenger(), trip.passengers));
    SetIncome(SaturatingAdd(Income(), trip.total));
    SaveStore::Save(LAST_HOONKA, 0);
}

bool Vant_EasySaveManager::PendingTrip(int& total) {
    // The key's presence marks a pending trip, not its amount, so a trip that earned 0 is still
    // pending. When there is none, total is left untouched.
    if (!SaveStore::KeyExists(PENDING_TRIP)) return false;
    total = std::max(SaveStore::Load<int>(PENDING_TRIP, 0), 0);
    return true;
}

void Vant_EasySaveManager::SetPendingTrip(int total) {
    // Saving without this check would create the key after ClearPendingTrip and make a closed trip
    // look pending again.
    if (SaveStore::KeyExists(PENDING_TRIP)) SaveStore::Save(PENDING_TRIP, std::max(total, 0));
}

// The key has to be deleted; saving 0 would still count as a pending trip.
void Vant_EasySaveManager::ClearPendingTrip() { SaveStore::DeleteKey(PENDING_TRIP); }

std::chrono::seconds Vant_EasySaveManager::PlayTime() {
    // AddPlayTime writes the seconds key last, even when the seconds part is 0, so this key stands
    // for play time having been recorded.
    if (!SaveStore::KeyExists(PLAYTIMESECOND)) return std::chrono::seconds(0);
    int hours = SaveStore::Load<int>(PLAYTIMEHOUR, 0);
    int minutes = SaveStore::Load<int>(PLAYTIMEMINUTE, 0);
    int seconds = SaveStore::Load<int>(PLAYTIMESECOND, 0);
    trayek::Log::Debug("{} {} {}", hours, minutes, seconds);
    // The fields may exceed 59, and the sum in seconds absorbs that: 1 h, 80 min and 75 s give
    // 3600 + 4800 + 75 = 8475 s.
    return std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
}

void Vant_EasySaveManager::AddPlayTime(std::chrono::seconds span) {
    // A clock set back during a session gives a negative span; it adds nothing.
    if (span.count() <= 0) return;
    const int64_t total = span.count();
    // A span of 90061 s is 25 h 1 min 1 s; the remainder by 24 leaves 1 h, so 1 h 1 min 1 s is
    // added.
    const int64_t hours = (total / 3600) % 24;  // whole days are not kept
    const int64_t minutes = (total / 60) % 60;
    const int64_t seconds = total % 60;
    SaveStore::Save(PLAYTIMEHOUR, SaturatingAdd(SaveStore::Load<int>(PLAYTIMEHOUR, 0), hours));
    SaveStore::Save(PLAYTIMEMINUTE, SaturatingAdd(SaveStore::Load<int>(PLAYTIMEMINUTE, 0), minutes));
    SaveStore::Save(PLAYTIMESECOND, SaturatingAdd(SaveStore::Load<int>(PLAYTIMESECOND, 0), seconds));
}

int Vant_EasySaveManager::MoneySpent() { return SaveStore::Load<int>(MONEYSPENT, 0); }
// A negative value lowers the total, as the sign is not restricted here.
void Vant_EasySaveManager::AddMoneySpent(int value) {
    SaveStore::Save(MONEYSPENT, SaturatingAdd(MoneySpent(), value));
}

// The fallback is also a possible position, so whether a drive was saved must be decided by the
// key's presence and not by comparing with zero.
glm::vec3 Vant_EasySaveManager::LastPosition() {
    return SaveStore::Load<glm::vec3>(LAST_POS, glm::vec3(0.0f));
}
void Vant_EasySaveManager::SetLastPosition(const glm::vec3& value) { SaveStore::Save(LAST_POS, value); }
glm::quat Vant_EasySaveManager::LastRotation() {
    // This glm constructor takes w first, so these values are the identity rotation.
    return SaveStore::Load<glm::quat>(LAST_ROT, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
void Vant_EasySaveManager::SetLastRotation(const glm::quat& value) { SaveStore::Save(LAST_ROT, value); }
float Vant_EasySaveManager::Fuel() { return SaveStore::Load<float>(LAST_FUEL, 100.0f); }
void Vant_EasySaveManager::SetFuel(float value) { SaveStore::Save(LAST_FUEL, value); }
std::string Vant_EasySaveManager::LastMap() { return SaveStore::Load<std::string>(LAST_MAP, "Bandung"); }
void Vant_EasySaveManager::SetLastMap(std::string_view value) { SaveStore::Save(LAST_MAP, value); }
std::string Vant_EasySaveManager::Start_Location() { return SaveStore::Load<std::string>(START_SESSION, ""); }
void Vant_EasySaveManager::SetStart_Location(std::string_view value) {
    SaveStore::Save(START_SESSION, value);
}
