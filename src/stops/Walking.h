#pragma once
// How the game's walkers (a passenger, the conductor, a member of a crowd, a policeman) move
// towards a goal.
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

// How near a walker must come to its goal, in metres, to stand there.
inline constexpr float kWalkArrived = 0.1f;

// One frame's step of a walker towards `goal` at `speed` m/s, turned to face it on the ground (a
// goal straight above or below keeps the heading); the walker's new position.
inline glm::vec3 WalkStep(trayek::Transform& self, const glm::vec3& goal, float speed) {
    glm::vec3 position = self.position();
    if (trayek::Mathf::SqrMagnitude(glm::vec3(goal.x - position.x, 0, goal.z - position.z)) > 1e-8f)
        self.LookAtYaw(goal);
    position = trayek::Mathf::MoveTowards(position, goal, speed * trayek::Time::deltaTime());
    self.SetPosition(position);
    return position;
}
