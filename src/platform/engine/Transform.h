#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, the
// world placement they give, and the ordered children. Left-handed, y up, +z forward.
#include "platform/engine/Component.h"

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace trayek {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() { noFrameCalls_ = 7; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const;
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void SetForward(const glm::vec3& direction);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    // Turns only about the vertical axis to face the point (people and signs stay upright).
    void LookAtYaw(const glm::vec3& worldPoint);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // keepWorld: the world placement stays and the local values are recomputed; otherwise the
    // local values stay and the world placement follows the new parent.
    void SetParent(Transform* newParent, bool keepWorld = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Find(std::string_view childName) const;  // direct child, or a "a/b/c" path
    bool IsChildOf(const Transform& other) const;       // self counts
    void DetachChildren();

    // Bumped on every change of this transform's placement, for caches of world placement.
    uint64_t Version() const { return version_; }
    // Bumped whenever any transform's placement changes: equal readings mean nothing moved in
    // between. It only grows, across engines too.
    static uint64_t MovedCount() { return movedCount_; }

    // Systems that keep still objects out of their per-frame walks (the render world's index,
    // the physics world's resting colliders, the occlusion system's cached boxes) watch the
    // transforms of those objects: a watched transform that moves, directly or through a parent,
    // calls the hook of each watcher that set its bit. Bits are never cleared by the transform;
    // a hook that finds nothing of its own to do simply returns.
    enum Watcher : uint8_t { kWatchRender = 1, kWatchPhysics = 2, kWatchOcclusion = 4 };
    using MoveHook = void (*)(Transform& moved);
    void Watch(Watcher w) { watch_ |= uint8_t(w); }
    bool Watched(Watcher w) const { return (watch_ & uint8_t(w)) != 0; }
    static void SetMoveHook(Watcher w, MoveHook hook);

private:
    friend class GameObject;
    friend class Engine;
    void Touch();
    void CallHooks();  // the hooks of the watchers of this transform
    // InverseTransformPoint from the cached world matrix: one step however deep the chain.
    glm::vec3 FromWorldPoint(const glm::vec3& p) const;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
    uint8_t watch_ = 0;
    // The world rotation and scale as last computed, valid while version_ is what it was then
    // (a change here or above bumps it): a read costs one step, not a walk to the root, once the
    // parent's are known. The values are those the walk gives, to the bit.
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable uint64_t worldRotationVersion_ = UINT64_MAX;
    mutable uint64_t worldScaleVersion_ = UINT64_MAX;
    // The local-to-world matrix likewise: the product down the chain, kept per transform.
    mutable glm::mat4 worldMatrix_{1.0f};
    mutable uint64_t worldMatrixVersion_ = UINT64_MAX;
    static inline uint64_t movedCount_ = 0;
    static inline MoveHook hooks_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace trayek
