#include "ui/Vant_GestureManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

#include <cmath>

trayek::Static<trayek::Event<glm::vec2>> Vant_GestureManager::OnBegin;
trayek::Static<trayek::Event<glm::vec2>> Vant_GestureManager::OnMoving;
trayek::Static<trayek::Event<glm::vec2>> Vant_GestureManager::OnEnd;

namespace {
trayek::Static<glm::vec2> pendingDrag(0.0f);
}

REGISTER_COMPONENT(Vant_GestureManager, trayek::Component)
    .Field("registered", &Vant_GestureManager::registered)
    .Operation("SetRegister", &Vant_GestureManager::SetRegister);

glm::vec2 Vant_GestureManager::Direction(glm::vec2 movement) {
    float length = std::sqrt(movement.x * movement.x + movement.y * movement.y);
    if (length <= 0.00001f) return glm::vec2(0.0f);
    return movement / length;
}

// Once a frame: the frame's drag replaces the last one, so nothing piles up while no gesture
// manager is there to read it (in the drive).
void Vant_GestureManager::Drag(glm::vec2 pixels) { pendingDrag = pixels; }

void Vant_GestureManager::Update() {
    // Gestures use y up, as the screen's coordinates do.
    glm::vec2 movement(pendingDrag.x, -pendingDrag.y);
    pendingDrag = glm::vec2(0.0f);
    bool moved = movement.x != 0 || movement.y != 0;
    if (moved && !dragging_) {
        dragging_ = true;
        OnBegin.Raise(glm::vec2(0.0f));
    }
    if (moved) {
        OnMoving.Raise(Direction(movement));
    } else if (dragging_) {
        dragging_ = false;
        OnEnd.Raise(glm::vec2(0.0f));
    }
}

void Vant_GestureManager::OnDisable() {
    // The events are static and shared: their listeners (the lobby camera, the driving camera)
    // unsubscribe themselves, so a manager going away must not drop them.
    dragging_ = false;
}
