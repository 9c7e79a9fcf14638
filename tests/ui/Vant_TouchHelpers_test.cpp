// The small button helpers: a button's click sound plays once per click however often the button
// was shown and hidden; a picture cycles through its list on clicks (and an empty list does
// nothing); the transparent parts of a masked picture let touches through; switching the gesture
// manager off keeps the gesture events' listeners.
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WidgetInput.h"
#include "ui/Vant_AlphaButtonClickMask.h"
#include "ui/Vant_GestureManager.h"
#include "ui/Vant_UIButton.h"
#include "ui/Vant_UIToggleSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

struct TouchHelpersTest : ::testing::Test {
    Engine engine;
    SilentAudioBackend& audio = *AudioOutput::Silent();
    GameObject* canvas = nullptr;

    TouchHelpersTest() {
        SceneManager::CreateScene("Helpers");
        canvas = &GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>().referenceResolution = {1280, 720};
    }
    // A 200 x 100 button whose top-right corner is the screen's centre.
    GameObject& Button(const std::string& name) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetParent(&canvas->transform(), false);
        RectTransform& r = g.AddComponent<RectTransform>();
        r.SetAnchor({0.5f, 0.5f});
        r.pivot = {1, 1};
        r.sizeDelta = {200, 100};
        g.AddComponent<Image>();
        g.AddComponent<trayek::Button>();
        return g;
    }
};

TEST_F(TouchHelpersTest, AClickPlaysItsSoundOnceHoweverOftenTheButtonWasShown) {
    GameObject& b = Button("Ok");
    b.AddComponent<Vant_UIButton>().sfxID = "Button_OK";
    engine.RunFrames(1);
    for (int i = 0; i < 3; ++i) {
        b.SetActive(false);
        b.SetActive(true);
    }
    b.GetComponent<trayek::Button>()->Click();
    EXPECT_EQ(audio.PlaysOf("Button_OK").size(), 1u);
}

TEST_F(TouchHelpersTest, PicturesCycleOnClicksAndAnEmptyListDoesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> sprites;
        bool canToggle;
        std::vector<std::string> shown;  // after each of four clicks
    };
    const Case cases[] = {
        {"three pictures", {"a.png", "b.png", "c.png"}, true, {"b.png", "c.png", "a.png", "b.png"}},
        {"locked", {"a.png", "b.png"}, false, {"", "", "", ""}},
        {"no pictures", {}, true, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        GameObject& b = Button(c.name);
        auto& toggle = b.AddComponent<Vant_UIToggleSprite>();
        for (const std::string& s : c.sprites) toggle.sprites.emplace_back(s);
        toggle.canToggle = c.canToggle;
        engine.RunFrames(1);
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i) {
            b.GetComponent<trayek::Button>()->Click();
            shown.push_back(b.GetComponent<Image>()->sprite.path);
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

// A 2 x 1 picture: the left texel just under the threshold (25 of 255, 0.098), the right one just
// over it (28 of 255, 0.11).
bool TwoTexels(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba, std::string& error) {
    if (path != "ui/round.png") {
        error = "not found";
        return false;
    }
    w = 2;
    h = 1;
    rgba = {255, 255, 255, 25, 255, 255, 255, 28};
    return true;
}

TEST_F(TouchHelpersTest, TheTransparentPartsOfAMaskedPictureLetTouchesThrough) {
    Texture::SetPixelReader(&TwoTexels);
    GameObject& b = Button("Round");
    b.GetComponent<Image>()->sprite = AssetRef("ui/round.png");
    b.AddComponent<Vant_AlphaButtonClickMask>();
    LogCapture log;
    engine.RunFrames(1);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    // The button spans x 440..640 and y 360..460 of the screen; the left texel is its left half.
    EXPECT_EQ(WidgetInput::Pick(490, 410, 1280, 720), nullptr) << "alpha 0.098 is no hit";
    EXPECT_EQ(WidgetInput::Pick(590, 410, 1280, 720), &b) << "alpha 0.11 is";
    b.GetComponent<Vant_AlphaButtonClickMask>()->SetEnabled(false);
    EXPECT_EQ(WidgetInput::Pick(490, 410, 1280, 720), &b) << "unmasked, the whole rectangle is hit";

    GameObject& unreadable = Button("Unreadable");
    unreadable.GetComponent<Image>()->sprite = AssetRef("ui/missing.png");
    unreadable.AddComponent<Vant_AlphaButtonClickMask>();
    engine.RunFrames(1);
    EXPECT_TRUE(log.Contains("This script need an Image with a readbale Texture2D to work."));
    EXPECT_TRUE(log.ContainsSubstring("ui/missing.png"));
    Texture::SetPixelReader(nullptr);
}

TEST_F(TouchHelpersTest, SwitchingTheGestureManagerOffKeepsItsListeners) {
    GameObject& g = GameObject::Create("Gestures");
    g.AddComponent<Vant_GestureManager>();
    int moved = 0;
    Vant_GestureManager::OnMoving.Add(Delegate<glm::vec2>::Bind(this, 1, [&](glm::vec2) { ++moved; }));
    engine.RunFrames(1);
    g.SetActive(false);
    Vant_GestureManager::OnMoving.Raise({1, 0});
    EXPECT_EQ(moved, 1);
}

}  // namespace
