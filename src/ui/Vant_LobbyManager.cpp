/*
 * Runs the lobby's main screen: it shows stored settings, statistics, start city and weather,
 * stores what the player changes, and swaps menu screens so that opening one closes the last.
 * Awake publishes the instance, OnEnable refills the widgets from storage at each showing, and
 * Start restores the weather and decides on the promotion. Most settings go through
 * Vant_EasySaveManager, while language, weather and city are kept directly in PlayerPrefs. A saved
 * drive is tied to its city, so the city choice and the saved-session methods depend on each
 * other.
 */
#include "ui/Vant_LobbyManager.h"

#include "core/Vant_EasySaveManager.h"
#include "flow/SceneNames.h"
#include "flow/Vant_LoadingManager.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RefSetters.h"
#include "platform/ui/RichText.h"
#include "services/AdOrchestration.h"
#include "services/GooglePlayGameServices.h"
#include "services/Vant_CheckAppInstalled.h"
#include "services/Vant_DeviceServices.h"

#include <cmath>
#include <cstdio>

using trayek::GameObject;
using trayek::Log;
using trayek::PlayerPrefs;
using trayek::Ref;
using trayek::SaveStore;

trayek::Static<trayek::Ref<Vant_LobbyManager>> Vant_LobbyManager::Instance;

// Fields and operations are registered under strings, so renaming a C++ member does not change the
// name it is known by here.
REGISTER_COMPONENT(Vant_LobbyManager, trayek::Component)
    .Field("bottomMenusScreen", &Vant_LobbyManager::bottomMenusScreen)
    .Field("rightMenusScreen", &Vant_LobbyManager::rightMenusScreen)
    .Field("accList", &Vant_LobbyManager::accList)
    .Field("activatedScreen", &Vant_LobbyManager::activatedScreen)
    .Field("activatedAccList", &Vant_LobbyManager::activatedAccList)
    .Field("lastSessionScreen", &Vant_LobbyManager::lastSessionScreen)
    .Field("hoonkaPromotion", &Vant_LobbyManager::hoonkaPromotion)
    .Field("highGraphicToggle", &Vant_LobbyManager::highGraphicToggle)
    .Field("steerToggle", &Vant_LobbyManager::steerToggle)
    .Field("languageToggle", &Vant_LobbyManager::languageToggle)
    .Field("positionToggle", &Vant_LobbyManager::positionToggle)
    .Field("muteSound", &Vant_LobbyManager::muteSound)
    .Field("spionToggle", &Vant_LobbyManager::spionToggle)
    .Field("notifToggle", &Vant_LobbyManager::notifToggle)
    .Field("playerName", &Vant_LobbyManager::playerName)
    .Field("playerName2", &Vant_LobbyManager::playerName2)
    .Field("statisticIncome", &Vant_LobbyManager::statisticIncome)
    .Field("statisticPassenger", &Vant_LobbyManager::statisticPassenger)
    .Field("statisticDistance", &Vant_LobbyManager::statisticDistance)
    .Field("statisticPlaytime", &Vant_LobbyManager::statisticPlaytime)
    .Field("statisticSpent", &Vant_LobbyManager::statisticSpent)
    .Field("DayDark", &Vant_LobbyManager::DayDark)
    .Field("NightDark", &Vant_LobbyManager::NightDark)
    .Field("AutoDark", &Vant_LobbyManager::AutoDark)
    .Field("CloudDark", &Vant_LobbyManager::CloudDark)
    .Field("journey_destination", &Vant_LobbyManager::journey_destination)
    .Field("cityDark", &Vant_LobbyManager::cityDark)
    .Field("quitConfirm", &Vant_LobbyManager::quitConfirm)
    .Field("hoonkaBundleId", &Vant_LobbyManager::hoonkaBundleId)
    .Field("hoonkaStoreAddress", &Vant_LobbyManager::hoonkaStoreAddress)
    .Field("lobbyMusic", &Vant_LobbyManager::lobbyMusic)
    .Operation("SelectSteerMethod", &Vant_LobbyManager::SelectSteerMethod)
    .Operation("SetHighQuality", &Vant_LobbyManager::SetHighQuality)
    .Operation("SetMute", &Vant_LobbyManager::SetMute)
    .Operation("SetSpion", &Vant_LobbyManager::SetSpion)
    .Operation("SetNotification", &Vant_LobbyManager::SetNotification)
    .Operation("ToggleLeftRight", &Vant_LobbyManager::ToggleLeftRight)
    .Operation("SelectLanguage", &Vant_LobbyManager::SelectLanguage)
    .Operation("SavePlayerName", &Vant_LobbyManager::SavePlayerName)
    .Operation("SelectCity", &Vant_LobbyManager::SelectCity)
    .Operation("CheckLastSession", &Vant_LobbyManager::CheckLastSession)
    .Operation("DeleteLastSession", &Vant_LobbyManager::DeleteLastSession)
    .Operation("ContinueLastSession", &Vant_LobbyManager::ContinueLastSession)
    .Operation("ToggleBottomMenu", &Vant_LobbyManager::ToggleBottomMenu)
    .Operation("ToggleRightMenu", &Vant_LobbyManager::ToggleRightMenu)
    .Operation("ToggleAccList", &Vant_LobbyManager::ToggleAccList)
    .Operation("DeactivateMenu", &Vant_LobbyManager::DeactivateMenu)
    .Operation("SelectWheatherFromCustom", &Vant_LobbyManager::SelectWheatherFromCustom)
    .Operation("HideHoonkaPromotion", &Vant_LobbyManager::HideHoonkaPromotion)
    .Operation("GoToHoonka", &Vant_LobbyManager::GoToHoonka)
    .Operation("ShowAchievement", &Vant_LobbyManager::ShowAchievement)
    .Operation("ShowLeaderboard", &Vant_LobbyManager::ShowLeaderboard)
    .Operation("show_Banner", &Vant_LobbyManager::show_Banner)
    .Operation("hide_Banner", &Vant_LobbyManager::hide_Banner)
    .Operation("Show_Int", &Vant_LobbyManager::Show_Int)
    .Operation("AskQuit", &Vant_LobbyManager::AskQuit)
    .Operation("StayInGame", &Vant_LobbyManager::StayInGame)
    .Operation("ConfirmQuit", &Vant_LobbyManager::ConfirmQuit);

namespace {

// The toggles show the stored settings without running their actions again: showing the lobby
// must not click through every setting (and its sound) once more.
void SetToggle(const Ref<trayek::Toggle>& toggle, bool on) {
    if (trayek::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
}

// Switches on the toggle at the index and does not touch the others. An index beyond the list is
// ignored, so a scene with fewer toggles than choices still works.
void ShowChoice(const std::vector<Ref<trayek::Toggle>>& toggles, int index) {
    if (index >= 0 && index < int(toggles.size())) SetToggle(toggles[size_t(index)], true);
}

}  // namespace

// ---- Helpers ----------------------------------------------------------------------------------

std::string Vant_LobbyManager::CleanName(std::string_view typed) {
    // The limit counts characters, not bytes, and whole UTF-8 sequences are copied so that a cut
    // never splits one. For "A", a tab and "é", the tab is dropped without being counted, and the
    // result is two characters in three bytes.
    std::string out;
    int characters = 0;
    for (size_t i = 0; i < typed.size() && characters < kNameLimit;) {
        unsigned char lead = static_cast<unsigned char>(typed[i]);
        // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 0x6, so two bytes;
        // 0xE2 >> 4 is 0xE, so three; 0xF0 >> 3 is 0x1E, so four. Any other byte counts as one,
        // which keeps the loop moving forward.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xe  ? 3
                        : (lead >> 3) == 0x1e ? 4
                                              : 1;
        // A last sequence that the text ends in the middle of is dropped instead of being kept as
        // half a character.
        if (i + length > typed.size()) break;
        // Line breaks, tabs and other control characters would break the labels' one-line layout.
        if (length == 1 && (lead < 0x20 || lead == 0x7f)) {
            ++i;
            continue;
        }
        out.append(typed.substr(i, length));
        ++characters;
        i += length;
    }
    return out;
}

// A negative span counts as zero, and the day part appears only from one full day on: 3725 seconds
// give 01:02:05, and 93784 seconds give 1.02:03:04.
std::string Vant_LobbyManager::PlayTimeText(std::chrono::seconds span) {
    long long total = std::max<long long>(span.count(), 0);
    long long days = total / 86400, hours = total / 3600 % 24, minutes = total / 60 % 60,
              seconds = total % 60;
    // Even the largest 64-bit second count has only 15 digits of days, so the text with its time
    // part and terminator fits well within 48 bytes.
    char text[48];
    if (days > 0)
        std::snprintf(text, sizeof text, "%lld.%02lld:%02lld:%02lld", days, hours, minutes, seconds);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    return text;
}

// An index out of range becomes 0, not the nearest valid one: with a count of 3, both -1 and 7
// return 0. The last argument only names the setting in the log.
int Vant_LobbyManager::ClampIndex(int value, int count, std::string_view what) {
    if (value >= 0 && value < count) return value;
    Log::Error("Vant_LobbyManager: the stored {} {} is not one of 0..{}; using 0", what, value, count - 1);
    return 0;
}

// ---- Life cycle -------------------------------------------------------------------------------

void Vant_LobbyManager::Awake() { Instance = this; }

void Vant_LobbyManager::Start() {
    // The promotion needs three things: the app is not installed, the player has not hidden it,
    // and START is not stored. START is saved only when the promotion is shown, so a start with
    // the app installed does not use up that one showing.
    if (!Vant_CheckAppInstalled::IsAppInstalled(hoonkaBundleId) && !SaveStore::KeyExists("HidePromotion") &&
        !SaveStore::KeyExists("START")) {
        SaveStore::Save("START", true);
        trayek::SetActive(hoonkaPromotion, true);
    }
    bool swapped = Vant_EasySaveManager::ReverseControl();
    // The two toggles show one flag as opposites: the first is on when the controls are swapped,
    // the second when they are not.
    if (positionToggle.size() > 0) SetToggle(positionToggle[0], swapped);
    if (positionToggle.size() > 1) SetToggle(positionToggle[1], !swapped);
    if (Vant_LoadingManager* loading = Vant_LoadingManager::Instance.Get())
        if (loading->gameObject().activeInHierarchy() && trayek::SceneManager::IsLoaded(SceneNames::kSplash))
            trayek::SceneManager::UnloadSceneAsync(SceneNames::kSplash);
    if (!lobbyMusic.empty()) trayek::AudioManager::PlayMusic(lobbyMusic);
    // Without a stored weather the automatic mode is written first, so the read below finds a
    // known name. Passing that name through the selection method sets the lobby's weather objects
    // just as a player's choice does.
    if (!PlayerPrefs::HasKey(kWeatherKey)) PlayerPrefs::SetString(kWeatherKey, "autoWheather");
    SelectWheatherFromCustom(PlayerPrefs::GetString(kWeatherKey));
}

void Vant_LobbyManager::OnEnable() {
    std::string name = Vant_EasySaveManager::PlayerName();
    // The field gets the plain name for editing, while the label needs it escaped so that markup
    // characters appear as ordinary text.
    if (trayek::InputField* field = playerName.Get()) field->SetTextWithoutNotify(name);
    if (trayek::Text* label = playerName2.Get()) label->text = trayek::RichText::Escape(name);

    // A stored index outside its range is shown and stored again as the first choice.
    int quality = ClampIndex(Vant_EasySaveManager::Quality(), 3, "quality");
    // Written back only when the index had to be corrected, so showing the lobby with a valid
    // setting stores nothing.
    if (quality != Vant_EasySaveManager::Quality()) Vant_EasySaveManager::SetQuality(quality);
    ShowChoice(highGraphicToggle, quality);
    int language = ClampIndex(PlayerPrefs::GetInt(kLanguageKey, 0), kLanguages, "language");
    if (language != PlayerPrefs::GetInt(kLanguageKey, 0)) PlayerPrefs::SetInt(kLanguageKey, language);
    ShowChoice(languageToggle, language);
    bool mute = Vant_EasySaveManager::Mute();
    SetToggle(muteSound, mute);
    SetToggle(spionToggle, Vant_EasySaveManager::Spion());
    SetToggle(notifToggle, Vant_EasySaveManager::Notification());
    // The flag is applied to the audio here because setting the toggle without notification does
    // not run SetMute.
    trayek::AudioManager::SetMute(mute);

    FillStatistics();

    int steer = ClampIndex(Vant_EasySaveManager::SteerInput(), 3, "steering method");
    ShowChoice(steerToggle, steer);
    SelectSteerMethod(steer);

    // The fallback city is only displayed; StartCity is written when SelectCity runs.
    std::string city = PlayerPrefs::GetString("StartCity", "Jakarta");
    if (trayek::Text* t = journey_destination.Get()) t->text = city;
    ShowCity(city);
}

// Objects are matched by name, the city followed by "Dark", and the chosen city's object is the
// one switched off: for Jakarta, JakartaDark is hidden and the rest are shown. A city string that
// differs from the object's name in spelling or case leaves them all on.
void Vant_LobbyManager::ShowCity(const std::string& c) {
    for (const Ref<GameObject>& dark : cityDark)
        if (GameObject* g = dark.Get()) g->SetActive(g->name != c + "Dark");
}

// The totals are read afresh at each call, and a label that is not set is skipped without
// affecting the others.
void Vant_LobbyManager::FillStatistics() {
    // Distance is rounded to a whole number before formatting, so 1234.6 is shown as 1235 with the
    // format's grouping.
    if (trayek::Text* t = statisticDistance.Get())
        t->text = trayek::NumberFormat::Format(std::round(Vant_EasySaveManager::Distance()), "N0");
    if (trayek::Text* t = statisticIncome.Get())
        t->text = trayek::NumberFormat::Format(Vant_EasySaveManager::Income(), "N0");
    if (trayek::Text* t = statisticPassenger.Get())
        t->text = trayek::NumberFormat::Format(Vant_EasySaveManager::Passenger(), "N0");
    if (trayek::Text* t = statisticSpent.Get())
        t->text = trayek::NumberFormat::Format(Vant_EasySaveManager::MoneySpent(), "N0");
    if (trayek::Text* t = statisticPlaytime.Get()) t->text = PlayTimeText(Vant_EasySaveManager::PlayTime());
}

void Vant_LobbyManager::OnDisable() {
    // The lobby's tune ends with the lobby.
    if (!lobbyMusic.empty()) trayek::AudioManager::StopMusic();
}

// ---- Settings ---------------------------------------------------------------------------------

void Vant_LobbyManager::SelectSteerMethod(int index) {
    // The lobby has no bus to steer: the drive applies the stored method.
    Vant_EasySaveManager::SetSteerInput(ClampIndex(index, 3, "steering method"));
    trayek::AudioManager::Play("Button_OK");
}

// Takes an index from 0 to 2, not an on/off flag; any other value is logged and stored as 0.
void Vant_LobbyManager::SetHighQuality(int i) {
    trayek::AudioManager::Play("Button_OK");
    Vant_EasySaveManager::SetQuality(ClampIndex(i, 3, "quality"));
}

// The new mute state is set before the click sound is requested, so the click already falls under
// it.
void Vant_LobbyManager::SetMute(bool b) {
    trayek::AudioManager::SetMute(b);
    Vant_EasySaveManager::SetMute(b);
    trayek::AudioManager::Play("Button_OK");
}

void Vant_LobbyManager::SetSpion(bool b) { Vant_EasySaveManager::SetSpion(b); }
void Vant_LobbyManager::SetNotification(bool b) { Vant_EasySaveManager::SetNotification(b); }
// True means swapped controls, the same sense in which Start fills the first position toggle.
void Vant_LobbyManager::ToggleLeftRight(bool b) { Vant_EasySaveManager::SetReverseControl(b); }

void Vant_LobbyManager::SelectLanguage(int index) {
    PlayerPrefs::SetInt(kLanguageKey, ClampIndex(index, kLanguages, "language"));
}

void Vant_LobbyManager::SavePlayerName(const std::string& n) {
    // Kept short and shown escaped, so a typed name cannot overflow or restyle the labels.
    std::string name = CleanName(n);
    Vant_EasySaveManager::SetPlayerName(name);
    if (trayek::Text* label = playerName2.Get()) label->text = trayek::RichText::Escape(name);
    // If cleaning changed the text, the field is corrected to match what was stored. The change is
    // made without notification so that it cannot set off another save.
    if (trayek::InputField* field = playerName.Get())
        if (field->text() != name) field->SetTextWithoutNotify(name);
}

// ---- City, weather and the saved drive --------------------------------------------------------

void Vant_LobbyManager::SelectCity(const std::string& c) {
    Log::Info("{}", c);
    if (trayek::Text* t = journey_destination.Get()) t->text = c;
    ShowCity(c);
    PlayerPrefs::SetString("StartCity", c);
    // A saved drive belongs to its map: starting in another city must not put the bus at the old
    // map's coordinates, so choosing another city discards it.
    if (SaveStore::KeyExists(Vant_EasySaveManager::LAST_POS) && c != Vant_EasySaveManager::LastMap()) {
        Log::Info("The saved drive in \"{}\" is discarded for \"{}\"", Vant_EasySaveManager::LastMap(), c);
        DeleteLastSession();
        // The offer to continue is closed as well, since the drive it would resume has just been
        // deleted.
        trayek::SetActive(lastSessionScreen, false);
    }
    show_Banner();
}

// The interstitial is requested first, whether or not there is a saved drive to offer.
void Vant_LobbyManager::CheckLastSession() {
    Show_Int();
    if (!SaveStore::KeyExists(Vant_EasySaveManager::LAST_POS)) return;
    // Makes the saved drive's map the start city before the offer opens, so that continuing uses
    // the map its coordinates belong to. Because the city equals the last map, SelectCity does not
    // discard the drive here.
    SelectCity(Vant_EasySaveManager::LastMap());
    trayek::SetActive(lastSessionScreen, true);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write(
            "dialog",
            {{"dialog", "LastSession"}, {"action", "shown"}, {"map", Vant_EasySaveManager::LastMap()}});
}

void Vant_LobbyManager::DeleteLastSession() {
    // The four keys describe one drive and are removed together, so no old distance or passenger
    // value outlives its position. A new key for the saved drive would have to be added to this
    // list.
    for (std::string_view key : {Vant_EasySaveManager::LAST_POS, Vant_EasySaveManager::LAST_ROT,
                                 Vant_EasySaveManager::LAST_DISTANCE, Vant_EasySaveManager::LAST_PASSENGER})
        SaveStore::DeleteKey(key);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("dialog", {{"dialog", "LastSession"}, {"action", "discarded"}});
}

void Vant_LobbyManager::ContinueLastSession() {
    // Nothing to do: the map manager continues whenever a saved drive exists.
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("dialog", {{"dialog", "LastSession"}, {"action", "continued"}});
}

// Only a name found in the table is stored and shown; any other leaves both the stored weather and
// the objects as they were. The names keep the spelling "Wheather", which callers and stored
// values must match exactly.
void Vant_LobbyManager::SelectWheatherFromCustom(const std::string& getWheatherName) {
    struct Mode {
        const char* name;
        bool autoDark, dayDark, nightDark, cloudDark;
    };
    // Each row has exactly one false, for the chosen mode's own object, which is hidden while the
    // other three are shown. For example, dayWheather hides DayDark, and sunsetWheather hides
    // CloudDark.
    static constexpr Mode kModes[] = {{"autoWheather", false, true, true, true},
                                      {"dayWheather", true, false, true, true},
                                      {"nightWheather", true, true, false, true},
                                      {"sunsetWheather", true, true, true, false}};
    for (const Mode& m : kModes) {
        if (getWheatherName != m.name) continue;
        PlayerPrefs::SetString(kWeatherKey, getWheatherName);
        trayek::SetActive(AutoDark, m.autoDark);
        trayek::SetActive(DayDark, m.dayDark);
        trayek::SetActive(NightDark, m.nightDark);
        trayek::SetActive(CloudDark, m.cloudDark);
        return;
    }
}

// ---- Quitting ---------------------------------------------------------------------------------

namespace {
void TraceQuit(const char* action) {
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("dialog", {{"dialog", "Quit"}, {"action", action}});
}
}  // namespace

void Vant_LobbyManager::AskQuit() {
    GameObject* panel = quitConfirm.Get();
    // With no confirmation panel in the scene there is nothing to ask with, so the request quits
    // directly.
    if (!panel) {
        ConfirmQuit();
        return;
    }
    // Asking again while the panel is open does nothing, so each opening is traced once.
    if (panel->activeSelf()) return;
    panel->SetActive(true);
    TraceQuit("shown");
}

void Vant_LobbyManager::StayInGame() {
    GameObject* panel = quitConfirm.Get();
    // Staying counts only while the panel is open, so no "closed" entry is traced without a panel
    // to close.
    if (!panel || !panel->activeSelf()) return;
    panel->SetActive(false);
    TraceQuit("closed");
}

void Vant_LobbyManager::ConfirmQuit() {
    // Traced before the request, so the entry is written before the engine is told to stop.
    TraceQuit("quit");
    trayek::Engine::Current().RequestQuit();
}

// ---- Screens ----------------------------------------------------------------------------------

namespace {
// The lobby's menu screens reach the trace as its dialogs do, by their objects' names.
void TraceScreen(const Ref<GameObject>& screen, const char* action) {
    if (!trayek::GameTrace::Enabled()) return;
    if (GameObject* g = screen.Get())
        trayek::GameTrace::Write("dialog", {{"dialog", g->name}, {"action", action}});
}

// Accepts an empty reference or a screen already hidden, so callers can pass the remembered screen
// without checking it, and a closing is traced only when something really closed.
void HideScreen(const Ref<GameObject>& screen) {
    GameObject* g = screen.Get();
    if (!g || !g->activeSelf()) return;
    g->SetActive(false);
    TraceScreen(screen, "closed");
}
}  // namespace

void Vant_LobbyManager::OpenScreen(const Ref<GameObject>& screen) {
    // What the garage spent since the lobby was shown counts too.
    FillStatistics();
    // Remembered so that the next menu call or DeactivateMenu knows what to close. Both menu bars
    // share this reference, so opening a right menu also closes a bottom one.
    activatedScreen = screen;
    trayek::SetActive(screen, true);
    TraceScreen(screen, "shown");
}

void Vant_LobbyManager::ToggleMenu(trayek::Static<int>& opened, int interstitialEvery,
                                   const std::vector<Ref<GameObject>>& screens, int id, const char* bar) {
    // Every call counts, even one whose id turns out to be invalid, because the counter advances
    // before the range check.
    ++opened;
    HideScreen(activatedScreen);
    // The counter returns to zero once it reaches the limit, so with a limit of 3 the third, sixth
    // and ninth calls request an interstitial.
    if (opened == interstitialEvery) {
        Show_Int();
        opened = 0;
    }
    // The previous screen is already hidden by now, so a bad id leaves no menu open, and the
    // reference is cleared to match.
    if (id < 0 || id >= int(screens.size())) {
        Log::Error("Vant_LobbyManager: no {} menu screen {}", bar, id);
        activatedScreen = nullptr;
        return;
    }
    OpenScreen(screens[size_t(id)]);
}

// Each bar has its own counter: the bottom one requests an interstitial on every third call, the
// right one on every second.
void Vant_LobbyManager::ToggleBottomMenu(int id) { ToggleMenu(TBM, 3, bottomMenusScreen, id, "bottom"); }

void Vant_LobbyManager::ToggleRightMenu(int id) { ToggleMenu(TRM, 2, rightMenusScreen, id, "right"); }

// Catalogue lists are remembered apart from the menu screens, so changing the list leaves the open
// screen alone. Passing the id of the list already shown hides it and shows it again; it does not
// close it.
void Vant_LobbyManager::ToggleAccList(int id) {
    trayek::SetActive(activatedAccList, false);
    if (id < 0 || id >= int(accList.size())) {
        Log::Error("Vant_LobbyManager: no catalogue list {}", id);
        activatedAccList = nullptr;
        return;
    }
    activatedAccList = accList[size_t(id)];
    trayek::SetActive(activatedAccList, true);
}

// The reference is kept after closing; a second call finds the screen inactive and does nothing.
void Vant_LobbyManager::DeactivateMenu() { HideScreen(activatedScreen); }

// ---- Services ---------------------------------------------------------------------------------

void Vant_LobbyManager::HideHoonkaPromotion(bool b) {
    // Start tests only whether the key exists, not its value, so allowing the promotion again
    // means deleting the key. Storing false would still hide it.
    if (b)
        SaveStore::Save("HidePromotion", true);
    else
        SaveStore::DeleteKey("HidePromotion");
}

void Vant_LobbyManager::GoToHoonka() { Vant_DeviceServices::OpenURL(hoonkaStoreAddress); }

// Without a game services instance the request is silently dropped; the leaderboard below behaves
// the same way.
void Vant_LobbyManager::ShowAchievement() {
    if (GooglePlayGameServices* s = GooglePlayGameServices::_Instance.Get()) s->ShowAchievements();
}

void Vant_LobbyManager::ShowLeaderboard() {
    if (GooglePlayGameServices* s = GooglePlayGameServices::_Instance.Get()) s->ShowLeaderboard();
}

// The three advert calls look up the current orchestration each time and keep no reference to it.
void Vant_LobbyManager::show_Banner() { AdOrchestration::Current().ShowBigBanner(); }
void Vant_LobbyManager::hide_Banner() { AdOrchestration::Current().HideBigBanner(); }
void Vant_LobbyManager::Show_Int() { AdOrchestration::Current().ShowInterstitial(); }
