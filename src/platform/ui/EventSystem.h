#pragma once
// The scene's UI event dispatcher and its input module: the widget input of the app delivers
// pointer, key and gamepad events to the widgets of scenes that hold one. current is the first
// enabled dispatcher.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace trayek {

class EventSystem final : public Component {
public:
    static EventSystem* current();

    EventSystem() = default;
    EventSystem(const EventSystem&) = default;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Turns keyboard, mouse and gamepad input into UI events for the event system on its object.
class StandaloneInputModule final : public Component {
public:
    bool forceModuleActive = false;

    StandaloneInputModule() = default;
    StandaloneInputModule(const StandaloneInputModule&) = default;
};

}  // namespace trayek
