/*
 * Runs sign-in, achievements, leaderboards and their two overlay screens on a local store. Sign-in
 * state and wanted screens are run-wide statics, so they outlast the component of one scene, and
 * static methods reach the current component through _Instance, which may be empty. SignIn posts
 * its answer to the service queue; OnSignIn then records it and, on success, reports the saved
 * totals, raises onLoggedIn and opens a wanted screen. Unlocks, increments and scores are stored
 * only while signed in.
 */
#include "services/GooglePlayGameServices.h"

#include "core/Vant_EasySaveManager.h"
#include "engagement/Vant_LocalizationManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/services/LocalServices.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "services/Vant_GPGSIds.h"

#include <algorithm>

using trayek::Log;
using trayek::PlayerPrefs;
using trayek::SaveStore;

namespace {
trayek::Static<std::vector<std::string>> gpgsUnlockRequests;
trayek::Static<std::vector<std::string>> gpgsIncrementRequests;
trayek::Static<bool> gpgsSignedIn;
trayek::Static<bool> gpgsSigningIn;
// A screen asked for while signed out opens once, after the next successful sign-in.
trayek::Static<bool> gpgsAchievementsWanted;
trayek::Static<bool> gpgsLeaderboardWanted;

// The local service keeps its state under the game's constant names; the identifiers the real
// service issues are settings and are never written down.
std::string StoreKey(std::string_view id) { return "GPGS_" + std::string(id); }

const std::vector<std::string_view>& Achievements() {
    // The list order is the row order on the achievements screen; an id left out here gets no row.
    static const std::vector<std::string_view> all = {
        Vant_GPGSIds::achievement_beginner_bus_driver,    Vant_GPGSIds::achievement_serious_bus_driver,
        Vant_GPGSIds::achievement_experienced_bus_driver, Vant_GPGSIds::achievement_newbie_driver,
        Vant_GPGSIds::achievement_senior_driver,          Vant_GPGSIds::achievement_elite_driver,
        Vant_GPGSIds::achievement_bus_enthusiast,         Vant_GPGSIds::achievement_bus_mania,
        Vant_GPGSIds::achievement_accessories_enthusiast, Vant_GPGSIds::achievement_accessories_mania,
        Vant_GPGSIds::achievement_hoonka_mania,           Vant_GPGSIds::achievement_big_spender};
    return all;
}

// "achievement_big_spender" -> "Big spender".
std::string Title(std::string_view id) {
    // Without an underscore find gives npos, and npos + 1 wraps to 0, so the whole id is kept.
    std::string_view rest = id.substr(id.find('_') + 1);
    std::string t(rest);
    std::replace(t.begin(), t.end(), '_', ' ');
    if (!t.empty()) t[0] = char(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}
}  // namespace

trayek::Static<trayek::Ref<GooglePlayGameServices>> GooglePlayGameServices::_Instance;
trayek::Static<trayek::Event<>> GooglePlayGameServices::onLoggedIn;

REGISTER_COMPONENT(GooglePlayGameServices, trayek::Component)
    .Field("debugLabel", &GooglePlayGameServices::debugLabel)
    .Field("achievementsScreen", &GooglePlayGameServices::achievementsScreen)
    .Field("achievementsText", &GooglePlayGameServices::achievementsText)
    .Field("localizedNames", &GooglePlayGameServices::localizedNames)
    .Field("leaderboardScreen", &GooglePlayGameServices::leaderboardScreen)
    .Field("leaderboardText", &GooglePlayGameServices::leaderboardText)
    .Operation("TrySignIn", &GooglePlayGameServices::TrySignIn)
    .Operation("ShowAchievements", &GooglePlayGameServices::ShowAchievements)
    .Operation("ShowLeaderboard", &GooglePlayGameServices::ShowLeaderboard)
    .Operation("CloseScreens", &GooglePlayGameServices::CloseScreens);

void GooglePlayGameServices::Awake() {
    // The newest instance serves: its screens belong to the scene on show.
    _Instance = this;
}

void GooglePlayGameServices::Start() {
    // NOGPGS stops only this automatic attempt; TrySignIn and the two Show methods call SignIn
    // without looking at it.
    if (!LoggedIn() && !PlayerPrefs::HasKey(NOGPGS)) SignIn();
}

bool GooglePlayGameServices::LoggedIn() { return gpgsSignedIn; }

void GooglePlayGameServices::SignIn() {
    if (gpgsSigningIn) return;
    gpgsSigningIn = true;
    // The lambda captures no component, so the scene may change before the answer comes; OnSignIn
    // looks up whichever instance is current by then.
    trayek::ServiceQueue::Post([] {
        gpgsSigningIn = false;
        OnSignIn(trayek::ServiceSettings::SignInSucceeds() && trayek::ServiceSettings::Reachable());
    });
}

void GooglePlayGameServices::OnSignIn(bool success) {
    GooglePlayGameServices* self = _Instance.Get();
    if (success) {
        // Set before the reports and the screens below, since ReportScore and both Show methods
        // test LoggedIn.
        gpgsSignedIn = true;
        Log::Info("Cloud Sign Up Authentication Success!!");
        PlayerPrefs::SetInt(YESGPGS, 1);
        if (PlayerPrefs::HasKey(NOGPGS)) PlayerPrefs::DeleteKey(NOGPGS);
        // Catches up on totals earned while signed out, when ReportScore stores nothing. Repeating
        // it at each sign-in does no harm, because a score at or below the stored best is not
        // written.
        ReportScore(Vant_GPGSIds::leaderboard_distance_leader, (long long)Vant_EasySaveManager::Distance());
        ReportScore(Vant_GPGSIds::leaderboard_income_leader, Vant_EasySaveManager::Income());
        ReportScore(Vant_GPGSIds::leaderboard_passengers_leader, Vant_EasySaveManager::Passenger());
        onLoggedIn.Raise();
        if (self) {
            self->DebugMessage("Successfully login.");
            // One-shot: each screen asked for while signed out opens once.
            if (std::exchange(static_cast<bool&>(gpgsAchievementsWanted), false)) self->ShowAchievements();
            // When both screens were asked for, the leaderboard stays on show, because OpenScreen
            // hides the achievements opened just before.
            if (std::exchange(static_cast<bool&>(gpgsLeaderboardWanted), false)) self->ShowLeaderboard();
        }
    } else {
        // A player who has signed in once keeps YESGPGS, so a later failure does not set NOGPGS
        // and Start goes on trying in later runs.
        if (!PlayerPrefs::HasKey(YESGPGS)) PlayerPrefs::SetInt(NOGPGS, 1);
        if (self) self->DebugMessage("Failed to login.");
    }
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("service", {{"signIn", success}});
}

void GooglePlayGameServices::UnlockAchievement(std::string_view id) {
    gpgsUnlockRequests.emplace_back(id);
    // Signed out, nothing is sent and nothing is kept for later.
    const bool ok = LoggedIn() && SaveStore::Save(StoreKey(id), 1);
    if (LoggedIn())
        if (GooglePlayGameServices* self = _Instance.Get())
            self->DebugMessage(ok ? "Achievement Unlocked." : "Failed to unlock achievement.");
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write(
            "service", {{"achievement", id}, {"unlock", true}, {"progress", Progress(id)}, {"sent", ok}});
}

void GooglePlayGameServices::IncrementAchievement(std::string_view id, int value) {
    gpgsIncrementRequests.push_back(std::string(id) + "+" + std::to_string(value));
    // The checks run left to right, so a signed-out call or a value of 0 or less writes nothing.
    // With 4 stored, a value of 3 saves 7, and the trace below reads 7 back as the progress.
    const bool sent = LoggedIn() && value > 0 && SaveStore::Save(StoreKey(id), Progress(id) + value);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write(
            "service",
            {{"achievement", id}, {"increment", value}, {"progress", Progress(id)}, {"sent", sent}});
}

void GooglePlayGameServices::ReportScore(std::string_view id, long long score) {
    // Means signed in, not that a new best was stored: with a best of 500, a score of 300 traces
    // sent as true and best still as 500.
    const bool sent = LoggedIn();
    if (sent && score > BestScore(id)) SaveStore::Save(StoreKey(id), std::to_string(score));
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write(
            "service", {{"leaderboard", id}, {"score", score}, {"best", BestScore(id)}, {"sent", sent}});
}

int GooglePlayGameServices::Progress(std::string_view id) { return SaveStore::Load<int>(StoreKey(id), 0); }

long long GooglePlayGameServices::BestScore(std::string_view id) {
    const std::string text = SaveStore::Load<std::string>(StoreKey(id), std::string("0"));
    // stoll throws on text that is no number or does not fit a long long; such an entry counts as
    // 0, so the next positive score replaces it.
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

const std::vector<std::string>& GooglePlayGameServices::UnlockRequests() { return gpgsUnlockRequests; }
const std::vector<std::string>& GooglePlayGameServices::IncrementRequests() { return gpgsIncrementRequests; }

void GooglePlayGameServices::ShowAchievements() {
    if (!LoggedIn()) {
        // Set before SignIn, and it also works when a sign-in is already under way: SignIn then
        // returns at once, and the pending answer opens the screen if it is a success.
        gpgsAchievementsWanted = true;
        SignIn();
        return;
    }
    OpenScreen(true);
    Log::Info("Cloud Achivments Are Displayed!!");
}

void GooglePlayGameServices::ShowLeaderboard() {
    if (!LoggedIn()) {
        gpgsLeaderboardWanted = true;
        SignIn();
        return;
    }
    OpenScreen(false);
}

void GooglePlayGameServices::OpenScreen(bool achievements) {
    std::string list;
    if (achievements) {
        for (std::string_view id : Achievements()) {
            const int p = Progress(id);
            list += Localized(Title(id)) + ": ";
            // This one is shown as a word, while the others show their count: in English, progress
            // 0 gives "Big spender: locked", and progress 7 on achievement_bus_mania gives "Bus
            // mania: 7".
            list += id == Vant_GPGSIds::achievement_big_spender ? Localized(p ? "unlocked" : "locked")
                                                                : std::to_string(p);
            list += "\n";
        }
    } else {
        for (std::string_view id :
             {Vant_GPGSIds::leaderboard_distance_leader, Vant_GPGSIds::leaderboard_passengers_leader,
              Vant_GPGSIds::leaderboard_income_leader})
            list += Localized(Title(id)) + ": " + std::to_string(BestScore(id)) + "\n";
    }
    if (trayek::Text* t = (achievements ? achievementsText : leaderboardText).Get()) t->text = list;
    if (trayek::GameObject* other = (achievements ? leaderboardScreen : achievementsScreen).Get())
        other->SetActive(false);
    if (trayek::GameObject* screen = (achievements ? achievementsScreen : leaderboardScreen).Get())
        screen->SetActive(true);
    shownScreen_ = achievements ? "Achievements" : "Leaderboard";
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("dialog", {{"open", shownScreen_}});
}

std::string GooglePlayGameServices::Localized(const std::string& english) const {
    const int language = Vant_LocalizationManager::Localization();
    if (language == 0) return english;
    // Testing i + 1 leaves out an unpaired last entry: with 5 strings only the pairs at 0 and 2
    // are read, and an empty list skips the loop.
    for (size_t i = 0; i + 1 < localizedNames.size(); i += 2)
        if (localizedNames[i] == english) return localizedNames[i + 1];
    return english;
}

void GooglePlayGameServices::CloseScreens() {
    for (trayek::GameObject* g : {achievementsScreen.Get(), leaderboardScreen.Get()})
        if (g) g->SetActive(false);
    // Traced only if OpenScreen had set a name; clearing it afterwards keeps a second call from
    // tracing another close.
    if (shownScreen_ && trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("dialog", {{"close", shownScreen_}});
    shownScreen_ = nullptr;
}

void GooglePlayGameServices::DebugMessage(const std::string& m) {
    trayek::Text* label = debugLabel.Get();
    if (!label) return;
    label->text += "\n" + m;
    // The label keeps its latest lines only, however long the run.
    size_t lines = std::count(label->text.begin(), label->text.end(), '\n');
    while (lines > size_t(kDebugLines)) {
        // With each message starting with a newline, the search from index 1 skips the first
        // newline and finds the second, so the erase drops the oldest line whole. A 13th message
        // thus removes the first and leaves 12.
        label->text.erase(0, label->text.find('\n', 1));
        --lines;
    }
}
