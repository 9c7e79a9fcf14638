#pragma once
// A canvas and widgets built in code, and a component that records the scene actions it gets.
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trayek::ui_test {

// The target of scene actions in these tests: each call appends "Operation(argument)".
class UiTest_Recorder : public Component {
public:
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit()"); }
    void SetFlag(bool b) { calls.push_back(std::string("SetFlag(") + (b ? "true" : "false") + ")"); }
    void SetLevel(int i) { calls.push_back("SetLevel(" + std::to_string(i) + ")"); }
    void SetAmount(float f) { calls.push_back("SetAmount(" + std::to_string(f) + ")"); }
    void SetName(const std::string& s) { calls.push_back("SetName(" + s + ")"); }
};

// A scene action on `target` with an optional fixed argument.
inline PersistentCall Action(Component& target, std::string op, Value argument = {}) {
    return PersistentCall{Ref<Object>(&target), std::move(op), std::move(argument)};
}

struct WidgetTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("UiTest");
    static constexpr float W = 1280, H = 720;

    // A 1280 x 720 reference canvas (on a screen of that size, one pixel per reference pixel).
    GameObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject& g = GameObject::Create(name, scene);
        g.AddComponent<RectTransform>();
        g.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return g;
    }
    // A widget with a fixed-size rectangle whose lower-left corner sits at `corner` (reference
    // pixels from the parent's lower-left corner).
    GameObject& MakeWidget(const std::string& name, GameObject& parent, glm::vec2 corner, glm::vec2 size) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetParent(&parent.transform(), false);
        auto& rt = g.AddComponent<RectTransform>();
        rt.SetAnchor({0, 0});
        rt.pivot = {0, 0};
        rt.anchoredPosition = corner;
        rt.sizeDelta = size;
        return g;
    }
    // The same with an image that catches hits.
    GameObject& MakeImage(const std::string& name, GameObject& parent, glm::vec2 corner, glm::vec2 size) {
        GameObject& g = MakeWidget(name, parent, corner, size);
        g.AddComponent<Image>();
        return g;
    }
    UiTest_Recorder& MakeRecorder() {
        return GameObject::Create("Recorder", scene).AddComponent<UiTest_Recorder>();
    }
};

}  // namespace trayek::ui_test
