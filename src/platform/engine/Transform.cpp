#include "platform/engine/Transform.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"

#include <algorithm>

namespace trayek {

void Transform::Touch() {
    ++movedCount_;
    ++version_;
    if (watch_)
        for (int i = 0; i < 3; ++i)
            if ((watch_ >> i) & 1u)
                if (MoveHook hook = hooks_[i]) hook(*this);
    for (Transform* c : children_) c->Touch();
}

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
    localRotation_ = glm::normalize(r);
    Touch();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Mathf::Euler(d)); }

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
glm::vec3 Transform::eulerAngles() const { return Mathf::EulerAngles(rotation()); }
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const glm::quat& r) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Mathf::Euler(d)); }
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

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = Mathf::Matrix(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    glm::vec3 local = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    glm::vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    glm::vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safe = [](float s) { return std::abs(s) < 1e-12f ? 0.0f : 1.0f / s; };
    return v * glm::vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    glm::vec3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(local) : local;
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    glm::vec3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    glm::vec3 r = glm::inverse(localRotation_) * inParent;
    auto safe = [](float s) { return std::abs(s) < 1e-12f ? 0.0f : 1.0f / s; };
    return r * glm::vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& euler, Space space) {
    glm::quat q = Mathf::Euler(euler);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = Mathf::AngleAxis(degrees, axis);
    glm::vec3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 d = worldPoint - position();
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Mathf::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::LookAtYaw(const glm::vec3& worldPoint) {
    glm::vec3 d = worldPoint - position();
    d.y = 0;
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Mathf::LookRotation(d, glm::vec3(0, 1, 0)));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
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
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) {
            Log::Error("\"{}\" cannot be parented under its own child \"{}\"", gameObject().name,
                       newParent->gameObject().name);
            return;
        }
    Engine& e = Engine::Current();
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        e.RootRemoved(gameObject());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        if (parent_->gameObject().sceneHandle_ != gameObject().sceneHandle_)
            e.MoveToScene(gameObject(), parent_->gameObject().sceneHandle_);
    } else {
        e.RootAdded(gameObject());
    }
    if (keepWorld) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            glm::vec3 ps = parent_->lossyScale();
            auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
            localScale_ = glm::vec3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    Touch();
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
    if (!parent_) {
        const Engine& e = Engine::Current();
        const auto* s = e.FindScene(gameObject().sceneHandle_);
        if (!s) return 0;
        auto it = std::find(s->roots.begin(), s->roots.end(), &gameObject());
        return it == s->roots.end() ? 0 : int(it - s->roots.begin());
    }
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* sib = parent_ ? &parent_->children_ : nullptr;
    if (!sib) {
        auto* s = Engine::Current().FindScene(gameObject().sceneHandle_);
        if (!s) return;
        auto& roots = s->roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &gameObject()), roots.end());
        index = std::clamp(index, 0, int(roots.size()));
        roots.insert(roots.begin() + index, &gameObject());
        return;
    }
    sib->erase(std::remove(sib->begin(), sib->end(), this), sib->end());
    index = std::clamp(index, 0, int(sib->size()));
    sib->insert(sib->begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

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
    return const_cast<Transform*>(t == this ? nullptr : t);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::DetachChildren() {
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids)
        if (c->parent_ == this) c->SetParent(nullptr, true);
}

}  // namespace trayek
