#pragma once
// Questions asked of the physics world (rays, line tests, sphere overlaps and sweeps against
// layer masks) and the layer collision matrix. Queries see fixed colliders and bodies where the
// last physics step left them, plus colliders added since; call SyncTransforms() first to see
// objects moved by code since the last step. A ray or sweep ignores colliders that contain its
// starting point.
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/RaycastHit.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace trayek {

class Collider;
class Rigidbody;

// One collider touching a body after a physics step (Physics::GetContacts).
struct ContactPoint {
    Collider* other = nullptr;
    float impulse = 0;      // N·s
    glm::vec3 point{0.0f};  // world, where the push was centred
    glm::vec3 normal{0.0f};
};

// Whether a query reports trigger volumes.
enum class QueryTriggers { Ignore, Collide };

class Physics {
public:
    // Closest hit along the ray within maxDistance. `direction` need not be unit length.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, uint32_t layerMask = LayerMask::Everything,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = Mathf::Infinity, uint32_t layerMask = LayerMask::Everything,
                        QueryTriggers triggers = QueryTriggers::Collide);
    // Closest hit on the segment from start to end.
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                         uint32_t layerMask = LayerMask::Everything,
                         QueryTriggers triggers = QueryTriggers::Collide);
    static bool Linecast(const glm::vec3& start, const glm::vec3& end,
                         uint32_t layerMask = LayerMask::Everything,
                         QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider along the ray (one hit each), nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Mathf::Infinity,
                                              uint32_t layerMask = LayerMask::Everything,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    static int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& out,
                          float maxDistance = Mathf::Infinity, uint32_t layerMask = LayerMask::Everything,
                          QueryTriggers triggers = QueryTriggers::Collide);
    // Colliders that touch or lie inside the sphere, in no particular order.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                uint32_t layerMask = LayerMask::Everything,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                             uint32_t layerMask = LayerMask::Everything,
                             QueryTriggers triggers = QueryTriggers::Collide);
    static bool CheckSphere(const glm::vec3& center, float radius, uint32_t layerMask = LayerMask::Everything,
                            QueryTriggers triggers = QueryTriggers::Collide);
    // A sphere swept along the ray: the first collider it would touch. hit.point is on that
    // collider's surface.
    static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, uint32_t layerMask = LayerMask::Everything,
                           QueryTriggers triggers = QueryTriggers::Collide);

    // What pressed on `body` in the last physics step, one entry per collider it touched (its
    // wheels' contact with the road is not among them, nor are triggers): the total push in
    // newton-seconds the solver gave the two apart, where they touched, and the normal pointing
    // from the other collider toward the body. Returns the number of entries written to `out`.
    static int GetContacts(const Rigidbody& body, std::vector<ContactPoint>& out);

    // Brings fixed colliders and kinematic bodies moved by code since the last step into the
    // query world now (the physics step does this anyway).
    static void SyncTransforms();

    // The layer collision matrix: pairs of layers whose colliders neither touch nor trigger.
    // Fresh engines start from the game's content file (physics.json).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The mask of layers that `layer` meets.
    static uint32_t GetLayerCollisionMask(int layer);
    // Replaces the matrix with the one in a settings file:
    //   {"version": 1, "ignore": [["Passenger", "Vehicle"], ["Passenger", "Player"]]}
    // Layers are named (or given as numbers 0..31). An error names the file and the entry; on a
    // bad file the matrix is left with every layer meeting every layer.
    static bool LoadLayerCollisionMatrix(const std::string& path);
    static std::string DefaultSettingsPath();

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
};

}  // namespace trayek
