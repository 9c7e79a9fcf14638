/*
 * Turns the lobby camera around a pivot in two ways: drag events from the gesture manager rotate
 * it by hand, and the frame update circles it by itself. Both use the time since the last drag,
 * which a drag sets to zero and each update advances.
 */
#include "ui/Vant_LobbyCameraManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "ui/Vant_GestureManager.h"

REGISTER_COMPONENT(Vant_LobbyCameraManager, trayek::Component)
    .Field("rotationCenter", &Vant_LobbyCameraManager::rotationCenter)
    .Field("sensitivity", &Vant_LobbyCameraManager::sensitivity)
    .Field("isX", &Vant_LobbyCameraManager::isX)
    .Field("isY", &Vant_LobbyCameraManager::isY)
    .Field("circleSpeed", &Vant_LobbyCameraManager::circleSpeed)
    .Field("circleDelay", &Vant_LobbyCameraManager::circleDelay);

void Vant_LobbyCameraManager::OnEnable() {
    Vant_GestureManager::OnMoving.Add(this, &Vant_LobbyCameraManager::RotateArround);
}

// Must mirror OnEnable, so that drags stop reaching a disabled camera and enabling it again does
// not subscribe it twice.
void Vant_LobbyCameraManager::OnDisable() {
    Vant_GestureManager::OnMoving.Remove(this, &Vant_LobbyCameraManager::RotateArround);
}

void Vant_LobbyCameraManager::RotateArround(glm::vec2 delta) {
    trayek::Transform* center = rotationCenter.Get();
    if (!center) return;
    sinceDrag_ = 0;
    glm::vec3 pivot = center->position();
    if (isX) transform().RotateAround(pivot, glm::vec3(0, 1, 0), delta.x * sensitivity);
    if (isY) {
        // Never below the bus: an upward drag stops once the camera is down at the centre's height.
        if (delta.y > 0 && transform().position().y <= pivot.y) return;
        transform().RotateAround(pivot, transform().right(), -delta.y * sensitivity);
    }
}

void Vant_LobbyCameraManager::Update() {
    float dt = trayek::Time::deltaTime();
    sinceDrag_ += dt;
    trayek::Transform* center = rotationCenter.Get();
    // The counter starts far above the default delay, so circling need not wait for a first drag.
    if (!center || circleSpeed == 0 || sinceDrag_ < circleDelay) return;
    transform().RotateAround(center->position(), glm::vec3(0, 1, 0), circleSpeed * dt);
}
