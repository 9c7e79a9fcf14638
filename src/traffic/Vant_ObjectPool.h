#pragma once
// Reusable copies of templates (AI cars, passengers, the police officer): given back instead of
// destroyed, and handed out again oldest-returned first. A template is a template object, or any
// component on one (which names its object: both forms share one pool and the component form
// returns the copy's matching component). Copies are "live" from hand-out until given back, then
// "idle": inactive, parked under the pool's own object. The pool object is made in the active
// scene on first use and goes with that scene; the next use starts a fresh pool.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <concepts>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>

class Vant_ObjectPool : public trayek::Component {
public:
    static trayek::Static<trayek::Ref<Vant_ObjectPool>> _instance;

    // Gives the template an empty idle list, unless it has one.
    static void CreatePool(const trayek::GameObject& prefab);
    static void CreatePool(const trayek::Component& prefab) { CreatePool(prefab.gameObject()); }

    // A live, active copy of the template, placed by local position and rotation under `parent`
    // (world values without one). A pooled template reuses its oldest idle copy, else makes a new
    // one; a template that is not pooled gives a copy the pool does not keep (it is destroyed when
    // given back). The component form gives none, with an error line, if the copy lacks the
    // component (one that cannot be copied).
    static trayek::GameObject* Spawn(const trayek::GameObject& prefab,
                                     const glm::vec3& position = glm::vec3(0.0f),
                                     const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                     trayek::Transform* parent = nullptr);
    static trayek::GameObject* Spawn(const trayek::GameObject& prefab, const glm::vec3& position,
                                     trayek::Transform* parent) {
        return Spawn(prefab, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
    }
    template <std::derived_from<trayek::Component> T>
    static T* Spawn(const T& prefab, const glm::vec3& position = glm::vec3(0.0f),
                    const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                    trayek::Transform* parent = nullptr) {
        return static_cast<T*>(SpawnComponent(prefab, position, rotation, parent));
    }
    template <std::derived_from<trayek::Component> T>
    static T* Spawn(const T& prefab, const glm::vec3& position, trayek::Transform* parent) {
        return Spawn(prefab, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
    }

    // Gives a copy back (its object or any component of it). A copy the pool did not hand out is
    // destroyed; one that is already idle stays as it is; a template is left alone (error line). The copy's
    // pending delayed calls are cancelled: they belong to the life that ended and must not reach its next
    // one.
    static void Recycle(trayek::GameObject& instance);
    static void Recycle(trayek::Component& instance) { Recycle(instance.gameObject()); }

    // Idle copies of the template ready for reuse; 0 when it is not pooled.
    static int Count(const trayek::GameObject& prefab);
    static int Count(const trayek::Component& prefab) { return Count(prefab.gameObject()); }
    // Forgets every pool and every copy handed out; nothing is destroyed or deactivated.
    static void Clear();

    // The copy has been handed out by the pool and not given back.
    static bool IsLive(const trayek::GameObject& instance);
    // Which hand-out the live copy is in (distinct for every hand-out of any copy), 0 when the copy
    // is not live: tells a copy's current life from an earlier one.
    static uint64_t HandOut(const trayek::GameObject& instance);
    // Gives back every live copy of the template, in hand-out order (a recall of all AI cars).
    static void RecycleAll(const trayek::GameObject& prefab);
    // Live copies of the template that still exist; 0 when it is not pooled.
    static int LiveCount(const trayek::GameObject& prefab);

protected:
    void Awake() override;

private:
    struct LiveCopy {
        trayek::Ref<trayek::GameObject> instance;
        uint64_t prefab = 0;     // key of the template object
        uint64_t handedOut = 0;  // hand-out order
    };
    struct IdleCopy {
        trayek::Ref<trayek::GameObject> instance;
        uint64_t key = 0;  // key of the copy, kept for when it has been destroyed meanwhile
    };

    // The pool of the current scene, made when there is none.
    static Vant_ObjectPool& Instance();
    static trayek::Component* SpawnComponent(const trayek::Component& prefab, const glm::vec3& position,
                                             const glm::quat& rotation, trayek::Transform* parent);
    static trayek::GameObject* MakeCopy(const trayek::GameObject& prefab, const glm::vec3& position,
                                        const glm::quat& rotation, trayek::Transform* parent);
    void Record(trayek::GameObject& copy, uint64_t prefab);

    // Keys are handle identities (as Ref::Key), distinct for the whole run, also once gone.
    std::unordered_map<uint64_t, std::deque<IdleCopy>> objectLookup;  // template -> idle copies, oldest first
    std::unordered_map<uint64_t, LiveCopy> templateLookup;            // live copy -> its template
    std::unordered_set<uint64_t> idleLookup;                          // idle copies
    uint64_t handOuts = 0;
};
