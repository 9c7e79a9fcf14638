/*
 * Stores local placement and derives world placement on demand. The local setters end in Touch,
 * which bumps the version of this transform and its subtree; the cached world rotation, scale and
 * matrix each remember the version they were computed at and are rebuilt on the next read when it
 * differs. World setters first convert through the parent to local values, then take the same
 * path. Code that writes a local field or parent_ directly must call Touch afterwards, or reads
 * keep returning the old world placement and the hooks stay silent.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"

#include <algorithm>

namespace trayek {

// Bit i of watch_ selects slot i of the shared table: a watch_ of 5 (1 + 4) calls hooks_[0] and
// hooks_[2]. An empty slot is skipped.
void Transform::CallHooks() {
    if (watch_)
        for (int i = 0; i < 3; ++i)
            if ((watch_ >> i) & 1u)
                if (MoveHook hook = hooks_[i]) hook(*this);
}

void Transform::Touch() {
    ++movedCount_;
    ++version_;
    // A leaf has no subtree to gather, so the common case allocates nothing.
    if (children_.empty()) {
        CallHooks();
        return;
    }
    // The whole subtree, parents before children in child order, gathered with a stack of its
    // own (a deep hierarchy cannot overflow the call stack). Every version is bumped before any
    // hook runs, so a hook reads the new world placement of any transform in the subtree.
    std::vector<Transform*> tree{this};
    // Children go on in reverse so that the first is popped first: children A and B give the stack
    // [B, A], and A's whole subtree is visited before B.
    std::vector<Transform*> stack(children_.rbegin(), children_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        ++movedCount_;
        ++t->version_;
        tree.push_back(t);
        stack.insert(stack.end(), t->children_.rbegin(), t->children_.rend());
    }
    for (Transform* t : tree) t->CallHooks();
}

// The table is static, so a hook serves all transforms and a second call for the same watcher
// replaces the first. kWatchOcclusion (4) equals 1 << 2 and lands in slot 2; a null hook switches
// its slot off.
void Transform::SetMoveHook(Watcher w, MoveHook hook) {
    for (int i = 0; i < 3; ++i)
        if (uint8_t(w) == (1u << i)) hooks_[i] = hook;
}

glm::vec3 Transform::localEulerAngles() const { return Mathf::EulerAngles(localRotation_); }
void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const glm::quat& r) {
    // Rounding makes products of rotations drift from unit length, and world rotations multiply
    // these values down the chain.
    localRotation_ = glm::normalize(r);
    Touch();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Mathf::Euler(d)); }

// The local position is expressed in the parent's space, so this transform's own rotation and
// scale play no part. The walk to the root is repeated on each call; nothing is cached.
glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
// The world rotation and scale are products down the chain, kept per transform. A stale value is
// recomputed from the nearest known one above, filling in those between on the way down (no
// recursion: a deep chain cannot overflow the call stack).
glm::quat Transform::rotation() const {
    // A root's world rotation is its local one and its cache fields stay unused here, which is why
    // the tests below treat a transform without a parent as already known.
    if (!parent_) return localRotation_;
    if (worldRotationVersion_ == version_) return worldRotation_;
    const Transform* p = parent_;
    if (!p->parent_ || p->worldRotationVersion_ == p->version_) {
        worldRotation_ = p->rotation() * localRotation_;
    } else {
        std::vector<const Transform*> stale;
        // Stops at the root or at the first ancestor with a fresh value, so the rotation() call
        // after it returns in one step. With a root, a, b and this one all uncomputed, stale is
        // [b, a] and the reverse loop fills a, then b.
        for (; p->parent_ && p->worldRotationVersion_ != p->version_; p = p->parent_) stale.push_back(p);
        glm::quat r = p->rotation();
        for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
            r = r * (*it)->localRotation_;
            (*it)->worldRotation_ = r;
            (*it)->worldRotationVersion_ = (*it)->version_;
        }
        worldRotation_ = r * localRotation_;
    }
    worldRotationVersion_ = version_;
    return worldRotation_;
}
glm::vec3 Transform::eulerAngles() const { return Mathf::EulerAngles(rotation()); }
// Works like rotation(), with a version of its own so that reading one does not compute the other.
// The product is per component and ignores rotations between levels: (2, 1, 1) above (3, 1, 1)
// gives (6, 1, 1) however the child is turned.
glm::vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    if (worldScaleVersion_ == version_) return worldScale_;
    const Transform* p = parent_;
    if (!p->parent_ || p->worldScaleVersion_ == p->version_) {
        worldScale_ = p->lossyScale() * localScale_;
    } else {
        std::vector<const Transform*> stale;
        for (; p->parent_ && p->worldScaleVersion_ != p->version_; p = p->parent_) stale.push_back(p);
        glm::vec3 s = p->lossyScale();
        for (auto it = stale.rbegin(); it != stale.rend(); ++it) {
            s = s * (*it)->localScale_;
            (*it)->worldScale_ = s;
            (*it)->worldScaleVersion_ = (*it)->version_;
        }
        worldScale_ = s * localScale_;
    }
    worldScaleVersion_ = version_;
    return worldScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const glm::quat& r) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Mathf::Euler(d)); }
// Both local values are written before the single Touch, so hooks run once and see the final
// placement rather than a half-moved one.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(r);
    }
    Touch();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(const glm::vec3& d) { SetRotation(Mathf::LookRotation(d, glm::vec3(0, 1, 0))); }

// Cached like the world rotation: a stale matrix is rebuilt from the nearest known one above,
// those between filled in on the way down. Each is parent * local, the product the walk to the
// root gives.
glm::mat4 Transform::localToWorldMatrix() const {
    if (worldMatrixVersion_ == version_) return worldMatrix_;
    // Reads the parent's worldMatrix_ directly, so the parent must be up to date first; the
    // reverse loop below sees to that. Unlike rotation and scale, a root caches its matrix too.
    auto fill = [](const Transform& t) {
        const glm::mat4 local = Mathf::Matrix(t.localPosition_, t.localRotation_, t.localScale_);
        t.worldMatrix_ = t.parent_ ? t.parent_->worldMatrix_ * local : local;
        t.worldMatrixVersion_ = t.version_;
    };
    const Transform* p = parent_;
    if (p && p->worldMatrixVersion_ != p->version_) {
        std::vector<const Transform*> stale;
        for (; p && p->worldMatrixVersion_ != p->version_; p = p->parent_) stale.push_back(p);
        for (auto it = stale.rbegin(); it != stale.rend(); ++it) fill(**it);
    }
    fill(*this);
    return worldMatrix_;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

namespace {

// Calls `f` on each transform from the root down to `self`, without recursion (a deep chain
// cannot overflow the call stack) and without allocating for chains of ordinary depth.
template <class F>
void FromTheRootDown(const Transform* self, F&& f) {
    constexpr int kInline = 32;
    const Transform* near[kInline];
    int n = 0;
    const Transform* t = self;
    // Fills from self upwards, so counting n back down visits the root first. A chain of exactly
    // 32 still fits the array; a 33rd transform sends the walk to the vector.
    for (; t && n < kInline; t = t->parent()) near[n++] = t;
    if (!t) {
        while (n > 0) f(*near[--n]);
        return;
    }
    std::vector<const Transform*> chain(near, near + n);
    for (; t; t = t->parent()) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f(**it);
}

// An axis scaled to almost nothing gets the factor 0 instead of a huge or infinite one, so the
// inverse transforms return 0 along it.
glm::vec3 InverseScale(const glm::vec3& s) {
    auto safe = [](float v) { return std::abs(v) < 1e-12f ? 0.0f : 1.0f / v; };
    return glm::vec3(safe(s.x), safe(s.y), safe(s.z));
}

}  // namespace

// Each level, from this one up to the root, scales, then rotates, then shifts. Without rotation,
// an x of 1 under scale 2 and position 1 becomes 3, and a parent at x 10 with scale 1 makes it 13.
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    glm::vec3 v = p;
    for (const Transform* t = this; t; t = t->parent_)
        v = t->localRotation_ * (t->localScale_ * v) + t->localPosition_;
    return v;
}
// Undoes TransformPoint level by level, so it must begin at the root, whose step was applied last.
// In the example there, 13 - 10 = 3, then (3 - 1) * 0.5 = 1.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    glm::vec3 v = p;
    FromTheRootDown(this, [&v](const Transform& t) {
        v = (glm::inverse(t.localRotation_) * (v - t.localPosition_)) * InverseScale(t.localScale_);
    });
    return v;
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    glm::vec3 r = v;
    // The same steps as TransformPoint without the shifts, since a vector has no position.
    for (const Transform* t = this; t; t = t->parent_) r = t->localRotation_ * (t->localScale_ * r);
    return r;
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    glm::vec3 r = v;
    FromTheRootDown(this, [&r](const Transform& t) {
        r = (glm::inverse(t.localRotation_) * r) * InverseScale(t.localScale_);
    });
    return r;
}

glm::vec3 Transform::FromWorldPoint(const glm::vec3& p) const {
    // The inverse of the cached affine matrix: its 3x3 part inverted, the translation undone.
    const glm::mat4& m = localToWorldMatrix();
    const glm::mat3 a(m);
    const float det = glm::determinant(a);
    // A uniform scale of 1e-7 has a determinant near 1e-21 and takes the walk, which can still
    // invert it because InverseScale gives up only below 1e-12. The negated comparison sends a NaN
    // determinant there as well.
    if (!(std::abs(det) > 1e-18f)) return InverseTransformPoint(p);  // a flat scale: the walk's rule
    return glm::inverse(a) * (p - glm::vec3(m[3]));
}

// For Space::Self the delta is rotated but not scaled, so a delta of length 1 is one world unit
// long even when the object is scaled.
void Transform::Translate(const glm::vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying q on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const glm::vec3& euler, Space space) {
    glm::quat q = Mathf::Euler(euler);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

// The offset from the point and the object's rotation turn by the same q, so the object keeps the
// same side towards the point.
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = Mathf::AngleAxis(degrees, axis);
    glm::vec3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 d = worldPoint - position();
    // The test is on the squared length: closer than 1e-6 there is no usable direction, and the
    // rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Mathf::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::LookAtYaw(const glm::vec3& worldPoint) {
    glm::vec3 d = worldPoint - position();
    // Flattened before the length test, so a point straight above or below also leaves the
    // rotation alone.
    d.y = 0;
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Mathf::LookRotation(d, glm::vec3(0, 1, 0)));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    // Returning here keeps the sibling order and runs no hooks.
    if (newParent == parent_) return;
    // A tree being destroyed keeps its shape: what is in it goes, and nothing joins it.
    if (gameObject().destroyPass_) {
        Log::Error("\"{}\" is being destroyed; it cannot be re-parented", gameObject().name);
        return;
    }
    if (newParent && newParent->gameObject().destroyPass_) {
        Log::Error("\"{}\" cannot be parented under \"{}\", which is being destroyed", gameObject().name,
                   newParent->gameObject().name);
        return;
    }
    // Only an object with children can be above the new parent.
    for (Transform* t = children_.empty() ? (newParent == this ? this : nullptr) : newParent; t;
         t = t->parent_)
        if (t == this) {
            Log::Error("\"{}\" cannot be parented under its own child \"{}\"", gameObject().name,
                       newParent->gameObject().name);
            return;
        }
    Engine& e = Engine::Current();
    // The world placement to keep, from the cached world values (no walk up the chain); without
    // keepWorld nothing reads it.
    const glm::vec3 wp = !keepWorld ? glm::vec3(0.0f)
                         : parent_  ? glm::vec3(localToWorldMatrix()[3])
                                    : localPosition_;
    // These must be read before the links change, because they are worked out through the old
    // parent_.
    const glm::quat wr = keepWorld ? rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 ws = keepWorld ? lossyScale() : glm::vec3(0.0f);

    // Roots are listed by their scene instead of in a parent's children_, so leaving and joining
    // each have two forms.
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        e.RootRemoved(gameObject());
    }
    parent_ = newParent;
    if (parent_) {
        // The newcomer becomes the last sibling.
        parent_->children_.push_back(this);
        if (parent_->gameObject().sceneHandle_ != gameObject().sceneHandle_)
            e.MoveToScene(gameObject(), parent_->gameObject().sceneHandle_);
    } else {
        e.RootAdded(gameObject());
    }
    if (keepWorld) {
        if (parent_) {
            localPosition_ = parent_->FromWorldPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            glm::vec3 ps = parent_->lossyScale();
            // Local scale is world scale over the parent's: 2 under a parent of 4 becomes 0.5.
            // When the parent's is nearly 0 the world value is kept, as dividing would give a huge
            // or infinite scale.
            auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
            localScale_ = glm::vec3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed without keepWorld too: the local values are unchanged but the parent is not, so
    // cached world values here and below are out of date. It follows the relinking because hooks
    // read the new placement.
    Touch();
    // A root has no parent that could switch it off, so it counts as being under an active one.
    gameObject().RefreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Child {} of \"{}\" does not exist ({} children)", index, gameObject().name, childCount());
        return nullptr;
    }
    return children_[size_t(index)];
}

int Transform::GetSiblingIndex() const {
    // The order of roots is that of the scene's list; a missing scene or entry reads as index 0.
    if (!parent_) {
        auto* s = Engine::Current().FindScene(gameObject().sceneHandle_);
        if (!s) return 0;
        const auto& roots = s->Roots();
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        return it == roots.end() ? 0 : int(it - roots.begin());
    }
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Removal comes before the clamp, so the index counts the other siblings only: moving A to 2 in
// [A, B, C] leaves [B, C], and inserting at 2 gives [B, C, A]. Out-of-range values go to the
// nearest end. Placement does not change, so there is no Touch.
void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* sib = parent_ ? &parent_->children_ : nullptr;
    if (!sib) {
        auto* s = Engine::Current().FindScene(gameObject().sceneHandle_);
        if (!s) return;
        auto& roots = s->Roots();
        roots.erase(std::remove(roots.begin(), roots.end(), &gameObject()), roots.end());
        index = std::clamp(index, 0, int(roots.size()));
        roots.insert(roots.begin() + index, &gameObject());
        return;
    }
    sib->erase(std::remove(sib->begin(), sib->end(), this), sib->end());
    index = std::clamp(index, 0, int(sib->size()));
    sib->insert(sib->begin() + index, this);
}

// Far above a real child count, so the clamp turns it into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes one path part per round: "a/b" looks for a among the children, then b among a's. The first
// match in child order wins, without trying a later sibling of the same name if the rest of the
// path fails. A part with no match makes t null and ends the loop.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // t is still this only when the path was empty, which counts as not found.
    return const_cast<Transform*>(t == this ? nullptr : t);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::DetachChildren() {
    // A copy, because SetParent erases from children_ while the loop runs. The parent check skips
    // a child that a hook run by an earlier detachment has already moved elsewhere.
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids)
        if (c->parent_ == this) c->SetParent(nullptr, true);
}

}  // namespace trayek
