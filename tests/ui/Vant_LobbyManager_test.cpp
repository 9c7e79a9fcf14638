// The lobby as the player meets it: first start, the menu screens and their interstitials, the
// weather buttons, the driver's name, the statistics, the saved-drive prompt and the camera.
#include "ui/Vant_LobbyManager.h"

#include "LobbyFixture.h"

#include "engagement/Vant_LocalizationManager.h"
#include "flow/AndroidBackButtonHandler.h"
#include "platform/input/InputState.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RichText.h"
#include "platform/ui/WidgetInput.h"
#include "ui/Vant_GestureManager.h"
#include "ui/Vant_LobbyCameraManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <tuple>

using namespace trayek;
using lobby_test::LobbyTest;

namespace {

// Opening with no stored values has to fill in the defaults. The "Dark" object of a choice is the
// shade over its button, so the chosen weather is the one whose shade is off: AutoDark is inactive
// while the other three stay active.
TEST_F(LobbyTest, AFirstStartShowsTheDefaultsAndStoresTheAutomaticWeather) {
    Open();
    EXPECT_EQ(PlayerPrefs::GetString("SELECTED_WHEATHER_CUSTOM"), "autoWheather");
    EXPECT_FALSE(Object("AutoDark").activeSelf());
    EXPECT_TRUE(Object("DayDark").activeSelf());
    EXPECT_TRUE(Object("NightDark").activeSelf());
    EXPECT_TRUE(Object("CloudDark").activeSelf());
    // Markup is stripped before comparing, so the check holds whatever tags the label puts around
    // the name.
    EXPECT_EQ(RichText::PlainText(Label("playerName2")), "- Driver Name -");
    EXPECT_EQ(Label("statisticDistance"), "0");
    EXPECT_EQ(Label("statisticIncome"), "0");
    EXPECT_EQ(Label("statisticPlaytime"), "00:00:00");
    EXPECT_EQ(Label("moneyLabel"), "10,000");
    EXPECT_TRUE(IsOn("qualityToggle1")) << "medium quality by default";
    EXPECT_TRUE(IsOn("steerToggle0"));
    EXPECT_TRUE(IsOn("languageToggle0"));
    EXPECT_TRUE(IsOn("positionToggle0")) << "the controls start swapped";
    EXPECT_FALSE(IsOn("positionToggle1"));
    EXPECT_TRUE(IsOn("notifToggle"));
    EXPECT_FALSE(Shown("hoonkaPromotion")) << "the companion app counts as installed";
    // Putting the toggles into their stored state must not sound like a row of presses. A count
    // above one means that loading a setting has started to run a click handler that used to stay
    // quiet.
    EXPECT_EQ(audio.PlaysOf("Button_OK").size(), 1u) << "only the steering method is applied again";
    EXPECT_EQ(audio.PlaysOf("Music_Lobby").size(), 1u);
    EXPECT_FALSE(Shown("playScreen"));
    EXPECT_FALSE(Shown("Garage"));
}

// Only the number of requests in five openings is checked, not the opening each one came from. A
// request on the third opening gives 1 in five; requests on the second and fourth give 2.
TEST_F(LobbyTest, MenuOpeningsAskForInterstitialsAtTheirOwnRhythm) {
    struct Case {
        const char* name;
        bool bottom;
        int expected;
    };
    for (const Case& c :
         {Case{"bottom: at the third", true, 1}, Case{"right: at the second and fourth", false, 2}}) {
        SCOPED_TRACE(c.name);
        // The two counters are static and outlive a lobby, so openings made by an earlier test
        // would shift the rhythm. They are cleared before the lobby is first opened and again for
        // the second case.
        Vant_LobbyManager::TBM = Vant_LobbyManager::TRM = 0;
        // The second case reuses the lobby from the first, so Open runs once for the whole test.
        if (!lobby) Open();
        // Read after Open, so that a request made while the lobby starts is not counted as a menu
        // opening.
        int before = interstitials;
        // The index changes on each call, 0 1 2 0 1 for the bottom bar and 0 1 0 1 0 for the right
        // one, so no call toggles the screen that the call before it opened.
        for (int i = 0; i < 5; ++i) c.bottom ? lobby->ToggleBottomMenu(i % 3) : lobby->ToggleRightMenu(i % 2);
        EXPECT_EQ(interstitials - before, c.expected);
    }
}

// A screen opened from the bottom bar has to give way to one opened from the right bar. If each
// bar remembered its own open screen, playScreen would still be showing under settingsScreen.
TEST_F(LobbyTest, BothMenuBarsShareTheOpenScreen) {
    Open();
    Click("PlayButton");
    EXPECT_TRUE(Shown("playScreen"));
    Click("right0");
    EXPECT_FALSE(Shown("playScreen"));
    EXPECT_TRUE(Shown("settingsScreen"));
    Click("settingsScreenClose");
    EXPECT_FALSE(Shown("settingsScreen"));
}

// The menu screens and the games service's screens reach the trace, in the order they come and go.
TEST_F(LobbyTest, TheMenuScreensReachTheTraceAsTheyOpenAndClose) {
    Open();
    // Drops what the start of the lobby traced, leaving only the lines caused by the clicks below.
    traced.clear();
    Click("PlayButton");
    Click("right0");
    Click("settingsScreenClose");
    Click("settingsScreenClose");  // already closed: nothing more to tell
    lobby->ShowAchievement();
    Click("gamesScreenClose");
    std::vector<std::string> dialogs;
    // Searching backwards from position 0 can only match at the very start, so this keeps the
    // lines that begin with "dialog " and skips those that merely contain it.
    for (const std::string& line : traced)
        if (line.rfind("dialog ", 0) == 0) dialogs.push_back(line);
    // The whole list is compared, so an extra line or a changed order fails too. The old screen
    // must report closed before the new one reports shown, and the games service's screens use
    // their own form, with open and close as keys.
    EXPECT_EQ(dialogs, (std::vector<std::string>{R"(dialog {"action":"shown","dialog":"playScreen"})",
                                                 R"(dialog {"action":"closed","dialog":"playScreen"})",
                                                 R"(dialog {"action":"shown","dialog":"settingsScreen"})",
                                                 R"(dialog {"action":"closed","dialog":"settingsScreen"})",
                                                 R"(dialog {"open":"Achievements"})",
                                                 R"(dialog {"close":"Achievements"})"}));
}

TEST_F(LobbyTest, TheCityButtonsLightOnlyTheChosenCity) {
    // The function passed to Open fills the store before the lobby reads it, which is how the
    // tests here stage a returning player.
    Open([] { PlayerPrefs::SetString("StartCity", "Bandung"); });
    // Looks at the object's own flag, because the play screen holding the city buttons has not
    // been opened yet.
    EXPECT_TRUE(Object("JakartaDark").activeSelf()) << "the stored city is lit when the lobby opens";
    EXPECT_FALSE(Object("BandungDark").activeSelf());
    Click("PlayButton");
    Click("cityJakarta");
    EXPECT_FALSE(Object("JakartaDark").activeSelf());
    EXPECT_TRUE(Shown("BandungDark"));
    EXPECT_EQ(Label("journey_destination"), "Jakarta");
}

// The stored words do not all match the buttons: weatherRain stores sunsetWheather and lights
// CloudDark. The spelling "Wheather" is part of the saved value, so correcting it in one place
// would orphan existing settings.
TEST_F(LobbyTest, EachWeatherButtonStoresItsPresetAndLightsOnlyItself) {
    Open();
    Click("PlayButton");
    struct Case {
        const char* button;
        const char* preset;
        const char* lit;
    };
    for (const Case& c :
         {Case{"weatherDay", "dayWheather", "DayDark"}, Case{"weatherNight", "nightWheather", "NightDark"},
          Case{"weatherRain", "sunsetWheather", "CloudDark"},
          Case{"weatherAuto", "autoWheather", "AutoDark"}}) {
        SCOPED_TRACE(c.button);
        Click(c.button);
        EXPECT_EQ(PlayerPrefs::GetString("SELECTED_WHEATHER_CUSTOM"), c.preset);
        // Four shades are checked after each click, which catches a previous choice left lit. The
        // std::string makes the comparison go by content; two const char pointers would be
        // compared by address.
        for (const char* dark : {"AutoDark", "DayDark", "NightDark", "CloudDark"})
            EXPECT_EQ(Object(dark).activeSelf(), std::string(dark) != c.lit) << dark;
    }
    // The loop ended on weatherAuto, so autoWheather and its unshaded button are the state that an
    // unknown name must leave alone.
    lobby->SelectWheatherFromCustom("stormWheather");
    EXPECT_EQ(PlayerPrefs::GetString("SELECTED_WHEATHER_CUSTOM"), "autoWheather")
        << "an unknown name changes nothing";
    EXPECT_FALSE(Object("AutoDark").activeSelf());
}

// PlayTimeText is static and works from the span alone, so no lobby is opened here.
TEST(LobbyPlayTime, ShowsHoursMinutesAndSecondsWithTheDaysInFront) {
    using namespace std::chrono;
    struct Case {
        seconds span;
        const char* text;
    };
    // The day count and its dot appear only from a full day on: 23:59:59 has none, 24 hours give
    // 1.00:00:00, and 26 hours split into 1 day and 2 hours, hence 1.02:05:03.
    for (const Case& c :
         {Case{seconds(0), "00:00:00"}, Case{seconds(59), "00:00:59"},
          Case{hours(26) + minutes(5) + seconds(3), "1.02:05:03"}, Case{hours(24), "1.00:00:00"},
          Case{hours(23) + minutes(59) + seconds(59), "23:59:59"}})
        EXPECT_EQ(Vant_LobbyManager::PlayTimeText(c.span), c.text) << c.span.count();
}

TEST_F(LobbyTest, TheStatisticsComeFromTheStore) {
    Open([] {
        Vant_EasySaveManager::SetDistance(12345.6f);
        Vant_EasySaveManager::SetIncome(2500000);
        Vant_EasySaveManager::SetPassenger(321);
        Vant_EasySaveManager::AddMoneySpent(150000);
        Vant_EasySaveManager::AddPlayTime(std::chrono::hours(3) + std::chrono::minutes(4) +
                                          std::chrono::seconds(5));
    });
    // The distance is rounded, not cut off: 12345.6 shows as 12,346, with a comma between
    // thousands.
    EXPECT_EQ(Label("statisticDistance"), "12,346");
    EXPECT_EQ(Label("statisticIncome"), "2,500,000");
    EXPECT_EQ(Label("statisticPassenger"), "321");
    EXPECT_EQ(Label("statisticSpent"), "150,000");
    EXPECT_EQ(Label("statisticPlaytime"), "03:04:05");
    // A purchase in the garage shows in the statistics opened afterwards, in the same visit.
    Vant_MoneyManager::_Instance->money = 1000000;
    // The money is set just before this so that the upgrade can be paid for; a refused purchase
    // would leave the amount spent at 150,000.
    Click("GarageButton");
    garage->UpgradeSHD();
    Click("right1");
    // The expected text is built from the price constant, so a new price does not break the test.
    // It holds only if opening the screen reads the store again, since the labels were already
    // filled once with the old sum.
    EXPECT_EQ(Label("statisticSpent"), NumberFormat::Format(150000 + Vant_LobbyManager::upgradeSHD, "N0"));
}

// A name is cut to 20 characters after line breaks and tabs are dropped, and its tags are kept as
// plain letters. In "<color=red>Budi</color>" the opening tag takes 11 characters and Budi 4,
// which leaves 5 for "</col".
TEST_F(LobbyTest, ATypedNameIsShortenedAndShownAsTypedWithoutStylingTheLabel) {
    Open();
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The accented name shows that the limit counts characters, not bytes: the kept part is 20
    // characters long but takes 31 bytes in UTF-8. The last case tries to end a literal section
    // early with its own closing tag, which must not let the bold tag after it take effect.
    for (const Case& c :
         {Case{"Budi", "Budi"}, Case{"<color=red>Budi</color>", "<color=red>Budi</col"},
          Case{"<b>Sari</b>", "<b>Sari</b>"}, Case{"Line\nbreak\ttab", "Linebreaktab"},
          Case{"Supir yang sangat panjang sekali", "Supir yang sangat pa"},
          Case{"\u00dcmit \u00c7elik \u00fc\u00f6\u00e4\u00df\u00e9\u00e1\u00f1\u00f5\u00e2\u00ea\u00ee",
               "\u00dcmit \u00c7elik \u00fc\u00f6\u00e4\u00df\u00e9\u00e1\u00f1\u00f5\u00e2"},
          Case{"a</noparse><b>x", "a</noparse><b>x"}}) {
        SCOPED_TRACE(c.typed);
        lobby->SavePlayerName(c.typed);
        EXPECT_EQ(Vant_EasySaveManager::PlayerName(), c.kept);
        const std::string& shown = Label("playerName2");
        // Parsing the label the way it is drawn shows whether a typed tag took effect: it would
        // split the text into several runs, turn it bold or vanish from the text.
        auto spans = RichText::Parse(shown, Color::white);
        // An assertion that stops the test, because the lines below read the first run.
        ASSERT_EQ(spans.size(), 1u) << "one run, in the label's own style";
        EXPECT_EQ(spans[0].text, c.kept);
        EXPECT_FALSE(spans[0].bold);
    }
}

// The request for an interstitial does not depend on there being a drive to resume. The first call
// finds none and still makes one request.
TEST_F(LobbyTest, CheckingForASavedDriveAlwaysAsksForAnInterstitialAndPromptsOnlyWithOne) {
    Open();
    int before = interstitials;
    lobby->CheckLastSession();
    EXPECT_EQ(interstitials - before, 1);
    EXPECT_FALSE(Shown("lastSession"));

    Vant_EasySaveManager::SetLastPosition({10, 0, 20});
    Vant_EasySaveManager::SetLastMap("Bandung");
    // With a position and a map stored, the same call also opens the prompt and moves the chosen
    // city to the drive's map, in the label and in the stored StartCity alike.
    lobby->CheckLastSession();
    EXPECT_TRUE(Shown("lastSession"));
    EXPECT_EQ(Label("journey_destination"), "Bandung");
    EXPECT_EQ(PlayerPrefs::GetString("StartCity"), "Bandung");
}

// Discarding removes only part of the saved drive. Clearing every key in one go would look tidier
// but would take away the four values checked last, which have to survive.
TEST_F(LobbyTest, DiscardingTheSavedDriveKeepsWhatTheNextDriveStillReads) {
    Open([] {
        Vant_EasySaveManager::SetLastPosition({1, 2, 3});
        // glm takes w first, so this is the identity rotation.
        Vant_EasySaveManager::SetLastRotation(glm::quat(1, 0, 0, 0));
        SaveStore::Save(Vant_EasySaveManager::LAST_DISTANCE, 4.0f);
        SaveStore::Save(Vant_EasySaveManager::LAST_PASSENGER, 5);
        SaveStore::Save(Vant_EasySaveManager::LAST_HOONKA, 6);
        Vant_EasySaveManager::SetFuel(30);
        Vant_EasySaveManager::SetLastMap("Bandung");
        Vant_EasySaveManager::SetStart_Location("Bandung");
    });
    // Opening the play screen is enough to bring up the prompt; CheckLastSession is not called by
    // hand here.
    Click("PlayButton");
    ASSERT_TRUE(Shown("lastSession"));
    Click("newTripButton");
    EXPECT_FALSE(Shown("lastSession"));
    for (auto key : {Vant_EasySaveManager::LAST_POS, Vant_EasySaveManager::LAST_ROT,
                     Vant_EasySaveManager::LAST_DISTANCE, Vant_EasySaveManager::LAST_PASSENGER})
        EXPECT_FALSE(SaveStore::KeyExists(key)) << key;
    for (auto key : {Vant_EasySaveManager::LAST_HOONKA, Vant_EasySaveManager::START_SESSION,
                     Vant_EasySaveManager::LAST_FUEL, Vant_EasySaveManager::LAST_MAP})
        EXPECT_TRUE(SaveStore::KeyExists(key)) << key;
}

TEST_F(LobbyTest, ChoosingAnotherCityAfterDismissingThePromptDiscardsTheSavedDrive) {
    Open([] {
        Vant_EasySaveManager::SetLastPosition({1, 2, 3});
        Vant_EasySaveManager::SetLastMap("Bandung");
    });
    Click("PlayButton");
    ASSERT_TRUE(Shown("lastSession"));
    // Hidden directly instead of through one of its buttons, so no answer is handled and the saved
    // drive is still in the store.
    Object("lastSession").SetActive(false);  // dismissed without an answer
    // The drive's own city comes first on purpose: once Jakarta has been chosen there is no saved
    // position left to keep.
    Click("cityBandung");
    EXPECT_TRUE(SaveStore::KeyExists(Vant_EasySaveManager::LAST_POS)) << "its own city keeps it";
    Click("cityJakarta");
    EXPECT_FALSE(SaveStore::KeyExists(Vant_EasySaveManager::LAST_POS));
    EXPECT_EQ(PlayerPrefs::GetString("StartCity"), "Jakarta");
    EXPECT_EQ(Label("journey_destination"), "Jakarta");
}

// A bad value falls back to index 0, which is not the same as the default for a missing one:
// quality starts at 1 when nothing is stored, but a stored 7 becomes 0.
TEST_F(LobbyTest, StoredSettingsOutsideTheirRangeFallBackToTheFirstChoice) {
    // Created before Open, since the warning about the quality is logged while the lobby loads its
    // settings.
    LogCapture log;
    Open([] {
        Vant_EasySaveManager::SetQuality(7);
        Vant_EasySaveManager::SetSteerInput(-2);
        PlayerPrefs::SetInt("Localization", 9);
    });
    EXPECT_TRUE(IsOn("qualityToggle0"));
    EXPECT_TRUE(IsOn("steerToggle0"));
    EXPECT_TRUE(IsOn("languageToggle0"));
    // From here on the store itself is checked: the corrected value is written back, so the bad
    // one does not return at the next start.
    EXPECT_EQ(Vant_EasySaveManager::SteerInput(), 0);
    EXPECT_EQ(Vant_EasySaveManager::Quality(), 0);
    // The fallback of 5 is returned if the key is missing, so the check passes only if a 0 was
    // really stored.
    EXPECT_EQ(PlayerPrefs::GetInt("Localization", 5), 0);
    EXPECT_TRUE(log.ContainsSubstring("the stored quality 7 is not one of 0..2"));
}

// The quality, steering, position and language toggles pressed here are not the ones lit on a
// first start, so each press is a real change and a handler that does nothing is noticed.
TEST_F(LobbyTest, SettingTogglesStoreTheirSettings) {
    Open();
    Click("right0");
    Object("qualityToggle2").GetComponent<Toggle>()->Click();
    Object("steerToggle1").GetComponent<Toggle>()->Click();
    Object("muteSound").GetComponent<Toggle>()->Click();
    Object("spionToggle").GetComponent<Toggle>()->Click();
    Object("positionToggle1").GetComponent<Toggle>()->Click();
    Object("languageToggle1").GetComponent<Toggle>()->Click();
    EXPECT_EQ(Vant_EasySaveManager::Quality(), 2);
    EXPECT_EQ(Vant_EasySaveManager::SteerInput(), 1);
    EXPECT_TRUE(Vant_EasySaveManager::Mute());
    EXPECT_TRUE(Vant_EasySaveManager::Spion());
    // The controls start swapped, with positionToggle0 on, so choosing the other position has to
    // turn the reversal off.
    EXPECT_FALSE(Vant_EasySaveManager::ReverseControl());
    EXPECT_EQ(PlayerPrefs::GetInt("Localization", 0), 1);
}

TEST_F(LobbyTest, TheCameraTurnsRoundTheBusWithADragAndNeverDipsBelowIt) {
    Open();
    auto* cam = Object("Main Camera").GetComponent<Vant_LobbyCameraManager>();
    ASSERT_NE(cam, nullptr);
    // Stops the camera's own circling, so that the drags alone move it.
    cam->circleSpeed = 0;
    Transform& t = cam->transform();
    glm::vec3 centre = cam->rotationCenter->position();
    glm::vec3 start = t.position();
    // Raised directly, so the handler runs at once and no frame has to pass before the position is
    // read.
    Vant_GestureManager::OnMoving.Raise({1, 0});
    // An unchanged distance and height together mean a turn about the vertical axis through the
    // centre; the check after them makes sure that it moved at all.
    EXPECT_NEAR(glm::distance(t.position(), centre), glm::distance(start, centre), 1e-3f) << "it circles";
    EXPECT_NEAR(t.position().y, start.y, 1e-3f);
    EXPECT_GT(glm::distance(t.position(), start), 0.05f);

    // Switches the drag from the sideways axis to the up and down one.
    cam->isX = false;
    cam->isY = true;
    // Half a unit below the centre, where the lower limit is already in force.
    t.SetPosition({centre.x + 10, centre.y - 0.5f, centre.z});
    // Read back instead of reusing the values just set, so the exact comparison below is not upset
    // by rounding inside the transform.
    glm::vec3 low = t.position();
    Vant_GestureManager::OnMoving.Raise({0, 1});
    EXPECT_EQ(t.position(), low) << "an upward drag does nothing at or below the centre";
    Vant_GestureManager::OnMoving.Raise({0, -1});
    EXPECT_NE(t.position(), low) << "a downward drag still turns it";
}

// Opens the panels one at a time and checks each visible element inside them against the edges of
// both screen sizes, so a failure names the element and the size.
TEST_F(LobbyTest, EveryScreenFitsAt1280x720And1920x1080) {
    Open();
    for (const char* screen : {"playScreen", "Garage", "profileScreen", "settingsScreen", "statisticsScreen",
                               "lastSession", "notEnough"}) {
        GameObject& panel = Object(screen);
        panel.SetActive(true);
        for (glm::vec2 size : {glm::vec2(1280, 720), glm::vec2(1920, 1080)}) {
            SCOPED_TRACE(std::string(screen) + " at " + std::to_string(int(size.x)));
            for (Transform* t : panel.GetComponentsInChildren<Transform>()) {
                // Hidden children are skipped; they take up no room until something shows them.
                if (!t->gameObject().activeInHierarchy()) continue;
                // The layout is worked out for the size passed in, so the window need not be
                // resized. Half a pixel of overhang is allowed for rounding.
                UIRect r = CanvasLayout::ComputeScreenRect(t->gameObject(), size);
                EXPECT_GE(r.x, -0.5f) << t->gameObject().name;
                EXPECT_GE(r.y, -0.5f) << t->gameObject().name;
                EXPECT_LE(r.x + r.width, size.x + 0.5f) << t->gameObject().name;
                EXPECT_LE(r.y + r.height, size.y + 0.5f) << t->gameObject().name;
            }
        }
        // Closed again so that the next panel is measured without this one open.
        panel.SetActive(false);
    }
}

TEST_F(LobbyTest, ThePanelShownOnTopTakesTheKeysAndEscClosesIt) {
    Open();
    Click("GarageButton");
    FocusScope* scope = WidgetInput::KeyScope();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->gameObject().name, "Garage");
    // Tries on a livery without buying it, so that closing has something to undo.
    garage->ChooseLivery(4);  // a preview
    // True means that a panel used the key. Press below relies on the same answer to decide
    // whether Esc goes on to the quit question.
    EXPECT_TRUE(WidgetInput::Back());
    EXPECT_FALSE(Shown("Garage"));
    EXPECT_EQ(garage->liveryMat->mainTexture, garage->livery[0]) << "closing restores the owned looks";
    // With the garage gone the keys return to the main canvas, and the highlight lands on
    // PlayButton, not on the GarageButton that opened the panel.
    EXPECT_EQ(WidgetInput::KeyScope()->gameObject().name, "Canvas");
    EXPECT_EQ(WidgetInput::FocusedWidget()->gameObject().name, "PlayButton");
}

// Esc (the pad's back button), then the frame's other keys, as the window feeds them.
void Press(LobbyTest& t, InputControl control) {
    // Kept between calls, as a window would keep it. A first frame with nothing held releases the
    // control from the last call; without it a second Back would look like a key still held down,
    // not a new press.
    static InputState in;
    std::array<float, kInputControlCount> v{};
    in.Advance(v);
    v[size_t(control)] = 1;
    in.Advance(v);
    // Widgets get the key first. Only a Back that none of them used reaches the back button
    // handler, so one press cannot close a panel and also ask about quitting.
    bool backTaken = false;
    WidgetInput::Navigate(in, &backTaken);
    if (control == InputControl::Back && !backTaken) AndroidBackButtonHandler::BackKeyDown();
    t.Step();
}

TEST_F(LobbyTest, QuittingFromTheMainScreenAsksFirstByKeyboardPadAndMouse) {
    Open();
    // Counts exact lines over the whole run so far, so each count is read right after the step it
    // belongs to. The trace calls this dialog Quit, while the object is named quitConfirm.
    auto quitTraced = [&](const char* action) {
        return std::count(traced.begin(), traced.end(),
                          std::string(R"(dialog {"action":")") + action + R"(","dialog":"Quit"})");
    };
    // No panel is open, so nothing takes the key and the handler puts up the question. The second
    // Back finds the question on top and closes it.
    Press(*this, InputControl::Back);
    EXPECT_FALSE(engine.quitRequested()) << "Esc on the main screen must not quit at once";
    EXPECT_TRUE(Shown("quitConfirm"));
    EXPECT_EQ(WidgetInput::KeyScope()->gameObject().name, "quitConfirm");
    EXPECT_EQ(quitTraced("shown"), 1);
    Press(*this, InputControl::Back);
    EXPECT_FALSE(Shown("quitConfirm")) << "Esc again keeps playing";
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_EQ(quitTraced("closed"), 1);
    // The mouse: the QUIT button asks, STAY closes.
    Click("right4");
    EXPECT_TRUE(Shown("quitConfirm"));
    Click("QuitStayButton");
    EXPECT_FALSE(Shown("quitConfirm"));
    EXPECT_FALSE(engine.quitRequested());
    // Asked again, Enter (the pad's A) presses the highlighted QUIT.
    Press(*this, InputControl::Back);
    ASSERT_TRUE(Shown("quitConfirm"));
    // No arrow key is pressed first, so this also proves that QUIT is the highlighted button when
    // the question opens.
    Press(*this, InputControl::Submit);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(quitTraced("quit"), 1) << ::testing::PrintToString(traced);
}

// The question stays open while the language changes, so its texts have to be replaced in place
// and not only when it is shown.
TEST_F(LobbyTest, TheQuitConfirmationSpeaksBothLanguages) {
    Open();
    Click("right4");
    for (const auto& [language, title, stay] :
         {std::tuple{0, "QUIT TRAYEK?", "STAY"}, std::tuple{1, "KELUAR DARI TRAYEK?", "TETAP MAIN"}}) {
        SCOPED_TRACE(language);
        auto* languages = Object("Localization").GetComponent<Vant_LocalizationManager>();
        if (language == 1)
            languages->SetBahasa(true);
        else
            languages->SetEnglish(true);
        Step();
        EXPECT_EQ(Label("quitConfirmTitle"), title);
        EXPECT_EQ(
            Object("QuitStayButton").transform().Find("Caption")->gameObject().GetComponent<Text>()->text,
            stay);
    }
}

// Here the language is chosen before each screen opens. The cases go from English to Bahasa and
// back, so text left over from the other language shows up in the title or the list.
TEST_F(LobbyTest, TheGamesServiceScreensSpeakThePlayersLanguage) {
    Open();
    auto* languages = Object("Localization").GetComponent<Vant_LocalizationManager>();
    struct Case {
        int language;
        bool achievements;
        std::vector<std::string> lines;  // lines the list shows
    } cases[] = {
        {0, true, {"Beginner bus driver: 0", "Big spender: locked"}},
        {1, true, {"Sopir bus pemula: 0", "Pembelanja besar: terkunci", "Maniak hoonka: 0"}},
        {1, false, {"Juara jarak: 0", "Juara penumpang: 0", "Juara pendapatan: 0"}},
        {0, false, {"Distance leader: 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "language " << c.language << (c.achievements ? ", achievements" : ""));
        if (c.language == 1)
            languages->SetBahasa(true);
        else
            languages->SetEnglish(true);
        Click(c.achievements ? "right2" : "right3");
        Step(3);
        ASSERT_TRUE(Shown("GamesScreen"));
        const std::string& list = Label("gamesScreenList");
        // The line break fixes the end of the line, so a count of 0 cannot match the start of a
        // longer text. Only the listed lines are looked for; others may stand beside them.
        for (const std::string& line : c.lines) EXPECT_NE(list.find(line + "\n"), std::string::npos) << list;
        EXPECT_EQ(Label("gamesScreenTitle"), c.language == 1 ? "Layanan game" : "Games service");
        Click("gamesScreenClose");
        Step();
    }
}

// The shown line names the map of the drive, the discarded one does not. A count of exactly 1 also
// catches a prompt raised twice by a single click on PlayButton.
TEST_F(LobbyTest, TheSavedDrivePromptReachesTheTrace) {
    Open([] {
        Vant_EasySaveManager::SetLastPosition({1, 2, 3});
        Vant_EasySaveManager::SetLastMap("Jakarta");
    });
    Click("PlayButton");
    Click("newTripButton");
    EXPECT_EQ(std::count(traced.begin(), traced.end(),
                         R"(dialog {"action":"shown","dialog":"LastSession","map":"Jakarta"})"),
              1)
        << ::testing::PrintToString(traced);
    EXPECT_EQ(
        std::count(traced.begin(), traced.end(), R"(dialog {"action":"discarded","dialog":"LastSession"})"),
        1);
}

TEST_F(LobbyTest, ADragOverTheViewTurnsTheCameraOneStepAFrame) {
    Open();
    auto* cam = Object("Main Camera").GetComponent<Vant_LobbyCameraManager>();
    cam->circleSpeed = 0;
    glm::vec3 centre = cam->rotationCenter->position(), start = cam->transform().position();
    // The camera's bearing round the centre in degrees, seen from above: 0 lies along +z and
    // height plays no part.
    auto angle = [&] {
        glm::vec3 d = cam->transform().position() - centre;
        return glm::degrees(std::atan2(d.x, d.z));
    };
    float before = angle();
    Vant_GestureManager::Drag({40, 3});  // one frame of a long drag
    Step();
    // One frame turns the camera by the sensitivity in degrees. Scaled to length one, the drag of
    // 40 by 3 has a sideways part of about 0.997, and the margin leaves room for that small loss.
    EXPECT_NEAR(std::fabs(angle() - before), cam->sensitivity, 0.05f)
        << "the direction counts, not the length";
    float after = angle();
    // No further drag is fed in, so a direction kept from the last frame would show up here as
    // more turning.
    Step(5);  // the drag has ended
    EXPECT_NEAR(angle(), after, 1e-4f);
    EXPECT_NEAR(glm::distance(cam->transform().position(), centre), glm::distance(start, centre), 1e-3f);
}

// Drags of 50 and of 2 give the same unit vector. One of 0.000005 counts as no movement and gives
// zero, which avoids dividing by a length close to nothing.
TEST(GestureDirection, KeepsOnlyTheDragsDirection) {
    EXPECT_EQ(Vant_GestureManager::Direction({50, 0}), glm::vec2(1, 0));
    EXPECT_EQ(Vant_GestureManager::Direction({2, 0}), glm::vec2(1, 0));
    EXPECT_EQ(Vant_GestureManager::Direction({0.000005f, 0}), glm::vec2(0, 0));
}

}  // namespace
