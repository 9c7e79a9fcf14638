#pragma once
// Every setting and piece of progress the game keeps in the save store, by name: one constant per
// key and one static property per stored setting, each giving its default while its key is absent.
// Reading never writes a key. The component itself holds nothing; everything is static.
#include "platform/engine/Component.h"

struct Vant_TripTotal;

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <string>
#include <string_view>

class Vant_EasySaveManager : public trayek::Component {
public:
    // Settings and progress. The UNLOCKED_ keys are prefixes: the catalogue index follows in decimal.
    static constexpr std::string_view STEER = "steer";
    static constexpr std::string_view REVERSE_CONTROL = "reverse";
    static constexpr std::string_view QUALITY = "quality";
    static constexpr std::string_view MUTE = "mute";
    static constexpr std::string_view NOTIFICATION = "notification";
    static constexpr std::string_view SPION = "spion";
    static constexpr std::string_view PLAYER_NAME = "playername";
    static constexpr std::string_view LIVERY = "buslivery";
    static constexpr std::string_view UNLOCKED_LIVERY = "livery-";
    static constexpr std::string_view VELG = "velg";
    static constexpr std::string_view UNLOCKED_VELG = "velg-";
    static constexpr std::string_view KLAKSON = "klakson";
    static constexpr std::string_view UNLOCKED_KLAKSON = "klakson-";
    static constexpr std::string_view HOONKA_1 = "hoonkaA";
    static constexpr std::string_view HOONKA_2 = "hoonkaB";
    static constexpr std::string_view UNLOCKED_HOONKA = "hoonka-";
    static constexpr std::string_view STROBO = "strobo";
    static constexpr std::string_view UNLOCKED_STROBO = "strobo-";
    static constexpr std::string_view BUMPER_FRONT = "fBumper";
    static constexpr std::string_view UNLOCKED_F_BUMPER = "fBumper-";
    static constexpr std::string_view BUMPER_REAR = "rBumper";
    static constexpr std::string_view UNLOCKED_R_BUMPER = "rBumper-";
    static constexpr std::string_view SDD = "sdd";
    static constexpr std::string_view SDD_UNLOCKED = "sddunlocked";
    static constexpr std::string_view SHD_UPGRADED = "shdupgraded";
    static constexpr std::string_view INCOME = "income";
    static constexpr std::string_view DISTANCE = "distance";
    static constexpr std::string_view PASSENGER = "passenger";
    static constexpr std::string_view PLAYTIMEHOUR = "playtimehour";
    static constexpr std::string_view PLAYTIMEMINUTE = "playtimeminute";
    static constexpr std::string_view PLAYTIMESECOND = "playtimesecond";
    static constexpr std::string_view MONEYSPENT = "moneyspent";

    // The saved drive: the bus's state at the last checkpoint. "lastposition" being present means
    // a saved drive exists; "lastdistance", "lastpassenger" and "lasthoonka" are written with it.
    static constexpr std::string_view LAST_POS = "lastposition";
    static constexpr std::string_view LAST_ROT = "lastrotation";
    static constexpr std::string_view LAST_DISTANCE = "lastdistance";
    static constexpr std::string_view LAST_FUEL = "lastfuel";
    static constexpr std::string_view LAST_PASSENGER = "lastpassenger";
    static constexpr std::string_view LAST_HOONKA = "lasthoonka";
    static constexpr std::string_view LAST_MAP = "lastmap";
    static constexpr std::string_view START_SESSION = "startsession";

    static int SteerInput();
    static void SetSteerInput(int value);
    static bool ReverseControl();
    static void SetReverseControl(bool value);
    static int Quality();
    static void SetQuality(int value);
    static bool Mute();
    static void SetMute(bool value);
    static bool Notification();
    static void SetNotification(bool value);
    static bool Spion();
    static void SetSpion(bool value);
    static std::string PlayerName();
    static void SetPlayerName(std::string_view value);

    static int Livery();
    static void SetLivery(int value);
    static bool IsLiveryUnlocked(int id);
    static void SetLiveryUnlocked(int id, bool value);
    static int Velg();
    static void SetVelg(int value);
    static bool IsVelgUnlocked(int id);
    static void SetVelgUnlocked(int id, bool value);
    static int Klakson();
    static void SetKlakson(int value);
    static bool IsKlaksonUnlocked(int id);
    static void SetKlaksonUnlocked(int id, bool value);
    static int HoonkaA();
    static void SetHoonkaA(int value);
    static int HoonkaB();
    static void SetHoonkaB(int value);
    static bool IsHoonkaUnlocked(int id);
    static void SetHoonkaUnlocked(int id, bool value);
    // The chosen strobe light, or -1 when none is chosen or the chosen one is not unlocked.
    static int USED_STROBO();
    static void SetUSED_STROBO(int value);
    static bool IsStroboUnlocked(int id);
    static void SetStroboUnlocked(int id, bool value);
    static int FRONT_BUMPER();  // -1: no front bumper
    static void SetFRONT_BUMPER(int value);
    static bool IsFBumperUnlocked(int id);
    static void SetFBumperUnlocked(int id, bool value);
    static int REAR_BUMPER();  // -1: no rear bumper
    static void SetREAR_BUMPER(int value);
    static bool IsRBumperUnlocked(int id);
    static void SetRBumperUnlocked(int id, bool value);

    // The body: the SDD double-decker when true, the SHD high-decker otherwise.
    static bool IsSDD();
    static void SetSDD(bool value);
    static bool SDD_Unlocked();
    static void SetSDD_Unlocked(bool value);
    static bool SHD_Upgraded();
    static void SetSHD_Upgraded(bool value);
    // The body the drive uses: the SDD only once it is owned, since the garage stores IsSDD
    // while the player merely previews it.
    static bool DrivesSDD();

    static int Income();
    static void SetIncome(int value);
    static float Distance();
    static void SetDistance(float value);
    static int Passenger();
    static void SetPassenger(int value);
    // A trip has ended: its reported distance, its passengers and its earnings (before any
    // doubling) go into the lifetime "distance", "passenger" and "income", which stop at the int
    // range; the saved drive's horn count "lasthoonka" starts again at 0.
    // In the same transaction the trip's earnings become the pending result "pendingtrip".
    static void RecordTrip(const Vant_TripTotal& trip);
    // The earnings of a trip whose result was not closed yet (doubled, once it was): written with
    // the trip's statistics, removed with its payout, so a kill on the result panel loses nothing.
    static constexpr std::string_view PENDING_TRIP = "pendingtrip";
    static bool PendingTrip(int& total);
    static void SetPendingTrip(int total);  // only while one is pending
    static void ClearPendingTrip();

    // Total play time. Adding stores the span's hours (0..23), minutes and seconds components each
    // onto its own key, with no carry; reading normalises them (80 minutes read as 1 h 20 min).
    static std::chrono::seconds PlayTime();
    static void AddPlayTime(std::chrono::seconds span);
    // Money spent in total; adding saturates at the int range instead of wrapping.
    static int MoneySpent();
    static void AddMoneySpent(int value);

    static glm::vec3 LastPosition();
    static void SetLastPosition(const glm::vec3& value);
    static glm::quat LastRotation();
    static void SetLastRotation(const glm::quat& value);
    static float Fuel();
    static void SetFuel(float value);
    static std::string LastMap();
    static void SetLastMap(std::string_view value);
    static std::string Start_Location();
    static void SetStart_Location(std::string_view value);
};
