// The presenter's pointer path: a click at the place where a button is drawn calls its
// operation, on a high-density window too (window points are not screen pixels there); hidden and
// non-interactable buttons, and clicks beside a button, call nothing.
#include "app/backends/WidgetPresenter.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace trayek {
namespace {

struct PresenterTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Widgets");
    GameObject* canvas = nullptr;
    WidgetPresenter presenter;

    PresenterTest() {
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>().referenceResolution = {1280, 720};
    }

    // A button anchored at the canvas's lower-left corner that counts its clicks.
    Button& MakeButton(const char* name, glm::vec2 corner, int& clicks) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetParent(&canvas->transform(), false);
        auto& rt = g.AddComponent<RectTransform>();
        rt.SetAnchor({0, 0});
        rt.pivot = {0, 0};
        rt.anchoredPosition = corner;
        rt.sizeDelta = {200, 80};
        g.AddComponent<Image>();
        Button& b = g.AddComponent<Button>();
        b.onClick.AddListener(Delegate<>::Bind(&clicks, 1, [&clicks] { ++clicks; }));
        return b;
    }

    // Where the presenter draws an object, as a window point at its centre.
    glm::vec2 CentreOf(const GameObject& g) {
        for (const DrawItem& item : presenter.Layout())
            if (item.object == &g) return item.rect.center() / presenter.pointScale();
        ADD_FAILURE() << g.name << " is not drawn";
        return glm::vec2(-1.0f);
    }
};

TEST_F(PresenterTest, ClickAtTheButtonsPlaceCallsIt) {
    struct Case {
        const char* name;
        glm::vec2 pixels, points;
    };
    const Case cases[] = {
        {"reference size", {1280, 720}, {1280, 720}},
        {"high density", {2560, 1440}, {1280, 720}},
        {"wider window", {1920, 800}, {1920, 800}},
    };
    int clicks = 0;
    Button& button = MakeButton("Play", {100, 100}, clicks);
    for (const Case& c : cases) {
        presenter.SetScreen(c.pixels, c.points);
        int before = clicks;
        glm::vec2 at = CentreOf(button.gameObject());
        EXPECT_TRUE(presenter.IsOverWidget(at)) << c.name;
        EXPECT_TRUE(presenter.Click(at)) << c.name;
        EXPECT_EQ(clicks, before + 1) << c.name;
        // Beside the button: nothing.
        EXPECT_FALSE(presenter.Click(at + glm::vec2(0, -200) / presenter.pointScale())) << c.name;
        EXPECT_EQ(clicks, before + 1) << c.name;
    }
}

TEST_F(PresenterTest, HiddenAndLockedButtonsDoNothing) {
    presenter.SetScreen({1280, 720}, {1280, 720});
    int hiddenClicks = 0, lockedClicks = 0;
    Button& hidden = MakeButton("Hidden", {100, 100}, hiddenClicks);
    Button& locked = MakeButton("Locked", {400, 100}, lockedClicks);
    glm::vec2 hiddenAt = CentreOf(hidden.gameObject()), lockedAt = CentreOf(locked.gameObject());
    hidden.gameObject().SetActive(false);
    locked.interactable = false;
    presenter.Click(hiddenAt);
    presenter.Click(lockedAt);
    EXPECT_EQ(hiddenClicks, 0);
    EXPECT_EQ(lockedClicks, 0);
    EXPECT_FALSE(presenter.IsOverWidget(hiddenAt));
}

TEST_F(PresenterTest, MouseEventsClickAndAreKeptFromTheGame) {
    presenter.SetScreen({1280, 720}, {1280, 720});
    int clicks = 0;
    Button& button = MakeButton("Play", {100, 100}, clicks);
    glm::vec2 at = CentreOf(button.gameObject());
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
    EXPECT_TRUE(presenter.HandleEvent(e)) << "a press on a widget is the widgets'";
    e.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(presenter.HandleEvent(e));
    EXPECT_EQ(clicks, 1);
    // A press on open ground is left to the game, and clicks nothing.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 1000;
    e.button.y = 100;
    EXPECT_FALSE(presenter.HandleEvent(e));
    e.type = SDL_MOUSEBUTTONUP;
    EXPECT_FALSE(presenter.HandleEvent(e)) << "and so is its release";
    EXPECT_EQ(clicks, 1);
    // A press that slides off the button before the release is no click.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = int(at.x);
    e.button.y = int(at.y);
    presenter.HandleEvent(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 1000;
    e.motion.y = 100;
    presenter.HandleEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = 1000;
    e.button.y = 100;
    presenter.HandleEvent(e);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace trayek
