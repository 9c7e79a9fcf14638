// The two languages: a change is stored and reaches every active label and the tip shown, a
// label hidden during the change catches up when shown, the toggles' "off" does nothing, and
// indices or texts out of range fall back to English.
#include "engagement/Vant_LocalizationManager.h"

#include "engagement/Vant_LocalizedText.h"
#include "engagement/Vant_TipsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// The members are built in this order, so the store stands before the engine, and the manager
// component is made in the constructor body once both exist. The tests hold plain pointers and
// references into objects made through GameObject::Create and delete none of them.
struct LanguageTest : ::testing::Test {
    test_support::MemoryStore store;
    Engine engine;
    Vant_LocalizationManager* manager = nullptr;

    LanguageTest() { manager = &GameObject::Create("Localization").AddComponent<Vant_LocalizationManager>(); }

    // The label stays inactive until its texts are in place. Switching it on is what writes the
    // text for the current language, with no engine step needed, so a test can read the result
    // straight after this returns.
    Text& Label(const char* name, std::vector<std::string> texts) {
        GameObject& g = GameObject::Create(name);
        g.SetActive(false);
        Text& t = g.AddComponent<Text>();
        g.AddComponent<Vant_LocalizedText>().localizedText = std::move(texts);
        g.SetActive(true);
        return t;
    }
};

TEST_F(LanguageTest, AChangeIsStoredAndReachesLabelsShownAndHidden) {
    EXPECT_EQ(Vant_LocalizationManager::Localization(), 0) << "a fresh install speaks English";
    Text& shown = Label("Pay", {"Pay", "Bayar"});
    Text& hidden = Label("Close", {"Close", "Tutup"});
    EXPECT_EQ(shown.text, "Pay");
    hidden.gameObject().SetActive(false);
    // The start value of -1 is no language index, so a 1 seen later can only have come from the
    // listener.
    int announced = -1;
    Vant_LocalizationManager::onLocalizationChanged.Add(
        Delegate<int>::Bind(this, 1, [&announced](int i) { announced = i; }));

    manager->SetBahasa(true);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Localization"), 1);
    EXPECT_EQ(shown.text, "Bayar");
    EXPECT_EQ(hidden.text, "Close") << "an inactive label is not written";
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(hidden.text, "Tutup") << "and catches up when shown";
}

TEST_F(LanguageTest, TheTogglesAndTheSwitchChangeOnlyWhatTheySay) {
    Text& label = Label("Fuel", {"Fuel", "Bensin"});
    // The start is chosen so that a wrong reading shows. "English switched off" starts at 1,
    // because treating it as "on" would give 0. Index 7 also starts at 1, because from 0 a call
    // that was ignored would look the same as the fallback to English.
    struct Case {
        const char* name;
        void (*act)(Vant_LocalizationManager&);
        int start, expected;
    } cases[] = {
        {"the Indonesian toggle switched off", [](Vant_LocalizationManager& m) { m.SetBahasa(false); }, 0, 0},
        {"the English toggle switched off", [](Vant_LocalizationManager& m) { m.SetEnglish(false); }, 1, 1},
        {"the English toggle switched on", [](Vant_LocalizationManager& m) { m.SetEnglish(true); }, 1, 0},
        {"toggling from 0", [](Vant_LocalizationManager& m) { m.ToggleLocalization(); }, 0, 1},
        {"toggling from 1", [](Vant_LocalizationManager& m) { m.ToggleLocalization(); }, 1, 0},
        {"an index out of range", [](Vant_LocalizationManager& m) { m.SetLocalization(7); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one manager and one label, so the language is set anew here and the row
        // before leaves no trace.
        manager->SetLocalization(c.start);
        c.act(*manager);
        EXPECT_EQ(Vant_LocalizationManager::Localization(), c.expected);
        EXPECT_EQ(label.text, c.expected == 0 ? "Fuel" : "Bensin");
    }
}

TEST_F(LanguageTest, OutOfRangeIndicesAndMissingTextsFallBackToEnglish) {
    // Written straight to the preferences, past SetLocalization, so the range check has to happen
    // on reading as well: 5 is stored, 0 is read.
    PlayerPrefs::SetInt("Localization", 5);
    EXPECT_EQ(Vant_LocalizationManager::Localization(), 0) << "a stored index out of range";
    LogCapture log;
    Text& onlyEnglish = Label("Toll", {"Toll"});
    // This asks for text 1 of a list that holds only text 0, so the label takes text 0 and an
    // error is logged.
    manager->SetBahasa(true);
    EXPECT_EQ(onlyEnglish.text, "Toll");
    EXPECT_FALSE(log.Errors().empty()) << "the missing text is named";
    // With an empty list even the English fallback has nothing to give. The text is set by hand
    // after the label is switched on, so the check below shows that a language change leaves it
    // alone.
    Text& none = Label("Empty", {});
    none.text = "as set";
    manager->SetEnglish(true);
    EXPECT_EQ(none.text, "as set");
}

struct TipsTest : LanguageTest {
    // The label sits on the panel, not on the tips object, so text and panel appear together. Both
    // come back through the reference parameters. The lists and references are filled in before
    // the object is switched on, and the panel starts hidden so a test can see when it opens.
    Vant_TipsManager& Tips(std::vector<std::string> eng, std::vector<std::string> indo, Text*& label,
                           GameObject*& panel) {
        GameObject& g = GameObject::Create("Tips");
        g.SetActive(false);
        panel = &GameObject::Create("Tip Panel");
        panel->SetActive(false);
        label = &panel->AddComponent<Text>();
        Vant_TipsManager& t = g.AddComponent<Vant_TipsManager>();
        t.tipsEng = std::move(eng);
        t.tipsIndo = std::move(indo);
        t.tipsLabel = Ref<Text>(label);
        t.tipsGO = Ref<GameObject>(panel);
        g.SetActive(true);
        return t;
    }
};

TEST_F(TipsTest, ATipShowsHalfASecondInAndFollowsTheLanguage) {
    Text* label = nullptr;
    GameObject* panel = nullptr;
    manager->SetBahasa(true);
    Tips({"Brake before the stop."}, {"Mengerem sebelum halte."}, label, panel);
    manager->SetEnglish(true);  // before any tip is picked: nothing to show, nothing indexed
    EXPECT_FALSE(panel->activeSelf());
    // Twenty steps of 0.02 s end at 0.4 s, short of the half second. The next run goes on to 0.6 s
    // and passes it. With one tip in each list the random pick can only be that tip.
    engine.Run(0.4f, 0.02f);
    EXPECT_FALSE(panel->activeSelf());
    engine.Run(0.2f, 0.02f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(label->text, "Tips: Brake before the stop.");
    // The tip shown is rewritten at once in the other language, without a new pick or an engine
    // step.
    manager->SetBahasa(true);
    EXPECT_EQ(label->text, "Tips: Mengerem sebelum halte.");
}

TEST_F(TipsTest, NoTipTwiceInARowAndBadListsAreGuarded) {
    Text* label = nullptr;
    GameObject* panel = nullptr;
    Vant_TipsManager& tips = Tips({"a", "b", "c"}, {"x", "y", "z"}, label, panel);
    int last = -1;
    // Picking freely among three tips would repeat one about every third time, so 60 rounds leave
    // practically no chance of passing by luck.
    for (int i = 0; i < 60; ++i) {
        tips.RandomTips();
        ASSERT_NE(tips.currentId, last);
        ASSERT_GE(tips.currentId, 0);
        ASSERT_LT(tips.currentId, 3);
        last = tips.currentId;
    }
    // A single tip cannot avoid repeating itself, so RandomTips has to settle for 0 instead of
    // looking for another. With one English and three Indonesian tips the index must fit the
    // shorter list, so it stays at 0 although 2 would fit the longer one.
    struct Case {
        const char* name;
        std::vector<std::string> eng, indo;
        int maxId;  // -1: nothing can be shown
    } cases[] = {
        {"one tip each", {"a"}, {"x"}, 0},
        {"empty lists", {}, {}, -1},
        {"more Indonesian than English", {"a"}, {"x", "y", "z"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tips.tipsEng = c.eng;
        tips.tipsIndo = c.indo;
        // Back to "nothing picked", since the index left by the row before could lie past the end
        // of the new lists.
        tips.currentId = -1;
        for (int i = 0; i < 5; ++i) tips.RandomTips();
        EXPECT_LE(tips.currentId, c.maxId);
        manager->ToggleLocalization();  // a language change must not index past either list
    }
}

}  // namespace
