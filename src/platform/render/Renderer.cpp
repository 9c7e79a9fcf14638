/*
 * Looks after a renderer's materials, its cached placement matrix and its entry in the render
 * world. Asking for material() or materials() replaces a shared slot with a copy, and weak
 * pointers in own_ remember the copies made here, so later calls return the same one. Enabling
 * lists the renderer; disabling takes it out.
 */
#include "platform/render/Renderer.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>

namespace trayek {

REGISTER_ENUM(ShadowCastingMode, {{"Off", ShadowCastingMode::Off},
                                  {"On", ShadowCastingMode::On},
                                  {"TwoSided", ShadowCastingMode::TwoSided},
                                  {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});

REGISTER_COMPONENT(Renderer, Component)
    .Field("materials", &Renderer::sharedMaterials)
    .Field("receiveShadows", &Renderer::receiveShadows)
    .Field("shadowCastingMode", &Renderer::shadowCastingMode)
    .Field("sortingOrder", &Renderer::sortingOrder);

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials.front() = std::move(m);
}

bool Renderer::OwnsInstance(const Material* m) const {
    // Locks each entry instead of comparing bare addresses, since a new material could sit at the
    // address of a freed copy.
    for (const auto& w : own_.instances)
        if (auto p = w.lock(); p && p.get() == m) return true;
    return false;
}

void Renderer::Adopt(const std::shared_ptr<Material>& m) {
    auto& list = own_.instances;
    // Dropping dead entries first keeps the list from growing when materials are replaced again
    // and again.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
               list.end());
    list.push_back(m);
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    std::shared_ptr<Material>& slot = sharedMaterials.front();
    // An empty slot gets a default material, which is then copied too, because it is not recorded
    // as owned.
    if (!slot) slot = std::make_shared<Material>();
    if (!OwnsInstance(slot.get())) {
        slot = Material::Instantiate(*slot);
        Adopt(slot);
    }
    return slot;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (std::shared_ptr<Material>& slot : sharedMaterials) {
        if (!slot) slot = std::make_shared<Material>();
        // A copied renderer shares these materials but starts with no recorded instances, so it
        // makes its own copies here.
        if (!OwnsInstance(slot.get())) {
            slot = Material::Instantiate(*slot);
            Adopt(slot);
        }
    }
    return sharedMaterials;
}

Bounds Renderer::bounds() const { return Bounds(transform().position(), glm::vec3(0.0f)); }

const glm::mat4& Renderer::localToWorldMatrix() const {
    const Transform& t = transform();
    // The valid flag covers the first call, when the stored version 0 could equal the transform's.
    if (!own_.matrixValid || own_.matrixVersion != t.Version()) {
        own_.matrix = t.localToWorldMatrix();
        own_.matrixVersion = t.Version();
        own_.matrixValid = true;
    }
    return own_.matrix;
}

void Renderer::MarkStaticBatched(GameObject* root) {
    own_.batched = true;
    own_.batchRoot = Ref<GameObject>(root);
}

void Renderer::OnEnable() { RenderWorld::Get().Add(*this); }

void Renderer::OnDisable() {
    // Leaves the lists and clears the flag before raising, so a listener finds the renderer
    // already gone and isVisible() false.
    RenderWorld::Get().Remove(*this);
    if (own_.visible) {
        own_.visible = false;
        OnBecameInvisible.Raise();
    }
}

}  // namespace trayek
