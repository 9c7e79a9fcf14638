#pragma once
// Turns a drag into static gesture events: the lobby camera turns with `OnMoving`. A drag is the
// pointer held and moved over the 3D view (the widgets keep the presses they take), or a finger
// moved across the touch area while `registered`. `OnMoving` carries only the drag's direction,
// scaled to length 1, never its length: a listener moves a fixed step per frame of dragging.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/StaticState.h"

#include <glm/glm.hpp>

class Vant_GestureManager : public trayek::Component {
public:
    bool registered = false;

    static trayek::Static<trayek::Event<glm::vec2>> OnBegin;   // a drag starts
    static trayek::Static<trayek::Event<glm::vec2>> OnMoving;  // the drag's direction this frame
    static trayek::Static<trayek::Event<glm::vec2>> OnEnd;     // the drag stops

    void SetRegister(bool b) { registered = b; }

    // A movement of length 0.00001 or less gives (0, 0); any other is scaled to length 1.
    static glm::vec2 Direction(glm::vec2 movement);
    // The app hands over each frame's drag over the view, once a frame, in screen pixels with y down.
    static void Drag(glm::vec2 pixels);

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool dragging_ = false;
};
