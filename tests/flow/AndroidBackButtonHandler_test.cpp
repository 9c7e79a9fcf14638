// The back key: it presses the registered button only while that button can be used, once per
// press however many handlers stand in the scenes, never after a shown panel took the press, and
// a panel's registration is given back to the screen's default.
#include "flow/AndroidBackButtonHandler.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/InputState.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/WidgetInput.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

struct BackKeyTest : ::testing::Test {
    Engine engine;

    Button& MakeButton(const char* name, int& clicks) {
        GameObject& g = GameObject::Create(name);
        Button& b = g.AddComponent<Button>();
        b.onClick.AddListener(Delegate<>::Bind(&b, 1, [&clicks] { ++clicks; }));
        return b;
    }

    AndroidBackButtonHandler& MakeHandler(const char* name, Button& defaultButton) {
        GameObject& g = GameObject::Create(name);
        g.SetActive(false);
        AndroidBackButtonHandler& h = g.AddComponent<AndroidBackButtonHandler>();
        h.defaultButton = Ref<Button>(&defaultButton);
        g.SetActive(true);
        return h;
    }

    // One frame in which the back key went down, through the same path the game host takes.
    void PressBack() {
        InputState in;
        std::array<float, kInputControlCount> values{};
        in.Advance(values);
        values[size_t(InputControl::Back)] = 1;
        in.Advance(values);
        bool taken = false;
        WidgetInput::Navigate(in, &taken);
        if (!taken) AndroidBackButtonHandler::BackKeyDown();
        engine.Step(0.02f);
    }
};

TEST_F(BackKeyTest, TheRegisteredButtonIsPressedOnlyWhileItCanBeUsed) {
    struct Case {
        const char* name;
        bool hidden, disabled, notInteractable;
        int clicks;
    } cases[] = {
        {"shown and usable", false, false, false, 1},
        {"hidden", true, false, false, 0},
        {"disabled", false, true, false, 0},
        {"not interactable", false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int clicks = 0;
        Button& b = MakeButton("Pause", clicks);
        MakeHandler("BackKey", b);
        b.gameObject().SetActive(!c.hidden);
        b.SetEnabled(!c.disabled);
        b.interactable = !c.notInteractable;
        PressBack();
        EXPECT_EQ(clicks, c.clicks);
        // The press is not kept for later.
        b.gameObject().SetActive(true);
        b.SetEnabled(true);
        b.interactable = true;
        engine.Step(0.02f);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(BackKeyTest, OnePressOneClickWhateverTheNumberOfHandlers) {
    int clicks = 0;
    Button& b = MakeButton("Pause", clicks);
    MakeHandler("BackKey A", b);
    MakeHandler("BackKey B", b);
    PressBack();
    EXPECT_EQ(clicks, 1);
    // Called twice in one frame (two screens' handlers): still one press.
    AndroidBackButtonHandler::BackKeyDown();
    AndroidBackButtonHandler::BackKeyDown();
    EXPECT_EQ(clicks, 2);
}

TEST_F(BackKeyTest, APanelThatTakesThePressLeavesTheScreenButtonAlone) {
    int pauses = 0, closes = 0;
    Button& pause = MakeButton("Pause", pauses);
    MakeHandler("BackKey", pause);
    GameObject& panel = GameObject::Create("Dialog");
    FocusScope& scope = panel.AddComponent<FocusScope>();
    Button& close = MakeButton("Close", closes);
    close.transform().SetParent(&panel.transform());
    scope.backButton = Ref<Selectable>(&close);
    // Closing the panel must not also press the screen's button in the same frame.
    close.onClick.AddListener(Delegate<>::Bind(&close, 2, [&panel] { panel.SetActive(false); }));
    PressBack();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(pauses, 0);
    PressBack();
    EXPECT_EQ(pauses, 1) << "with the panel gone the next press reaches the screen";
}

TEST_F(BackKeyTest, ARegistrationIsGivenBackAndABankedButtonOfAGoneSceneIsNone) {
    struct Case {
        const char* handlerName;
        const char* line;
    } cases[] = {{"Result", "ResetButton Return"},
                 {"Toll Payment", "ResetButton Return"},
                 {"Lobby", "ResetButton Return else"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handlerName);
        int pauses = 0, noes = 0;
        Button& pause = MakeButton("Pause", pauses);
        AndroidBackButtonHandler& h = MakeHandler(c.handlerName, pause);
        Button& no = MakeButton("No", noes);
        h.RegisterActionButton(&no);
        PressBack();
        EXPECT_EQ(noes, 1);
        LogCapture log;
        h.ResetButton();
        EXPECT_TRUE(log.Contains(c.line));
        PressBack();
        EXPECT_EQ(pauses, 1);
    }
    int clicks = 0;
    Scene other = SceneManager::CreateScene("Other");
    GameObject& g = GameObject::Create("Gone", other);
    Button& gone = g.AddComponent<Button>();
    gone.onClick.AddListener(Delegate<>::Bind(&gone, 1, [&clicks] { ++clicks; }));
    AndroidBackButtonHandler::ActionButton = Ref<Button>(&gone);
    SceneManager::UnloadSceneAsync(other);
    engine.RunFrames(3, 0.02f);
    EXPECT_EQ(AndroidBackButtonHandler::ActionButton.Get(), nullptr);
    PressBack();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
