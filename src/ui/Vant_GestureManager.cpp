#include "ui/Vant_GestureManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputState.h"

#include <cmath>

trayek::Event<glm::vec2> Vant_GestureManager::OnBegin;
trayek::Event<glm::vec2> Vant_GestureManager::OnMoving;
trayek::Event<glm::vec2> Vant_GestureManager::OnEnd;

TRAYEK_STATIC_RESET(Vant_GestureManager) {
    Vant_GestureManager::OnBegin.Clear();
    Vant_GestureManager::OnMoving.Clear();
    Vant_GestureManager::OnEnd.Clear();
}

REGISTER_COMPONENT(Vant_GestureManager, trayek::Component)
    .Field("registered", &Vant_GestureManager::registered)
    .Operation("SetRegister", &Vant_GestureManager::SetRegister);

glm::vec2 Vant_GestureManager::Direction(glm::vec2 movement) {
    float length = std::sqrt(movement.x * movement.x + movement.y * movement.y);
    if (length <= 0.00001f) return glm::vec2(0.0f);
    return movement / length;
}

void Vant_GestureManager::Update() {
    // The app hands the pointer's drag over the view in screen pixels, y down; gestures use y up,
    // as the screen's coordinates do.
    glm::vec2 look = trayek::InputState::Current().look;
    glm::vec2 movement(look.x, -look.y);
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
    dragging_ = false;
    OnBegin.Clear();
    OnMoving.Clear();
    OnEnd.Clear();
}
