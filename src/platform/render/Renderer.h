#pragma once
// What every drawn thing shares: the materials it draws with, its shadow settings, whether any
// camera sees it this frame, and its box in the world. Game code may hold any renderer through
// this base (the occlusion system hides and shows them; level of detail reads their boxes).
//
// sharedMaterials are drawn as they are, shared with everything else that holds them; material()
// gives this renderer a copy of its own first, so changing it changes only this renderer.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/RenderList.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace trayek {

// ShadowsOnly: drawn into shadows but not seen (the occlusion system hides things this way).
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;  // scene key "materials"
    bool receiveShadows = true;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    int sortingOrder = 0;  // among transparent renderers of one queue: lower first

    // Raised when the first camera starts seeing it, and when the last one stops (or it is
    // switched off while seen).
    Event<> OnBecameVisible;
    Event<> OnBecameInvisible;

    enum class Kind { Mesh, SkinnedMesh, Line, Trail };
    Kind kind() const { return kind_; }

    // The first material slot (none when there is no slot).
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // Same as SetSharedMaterial: the renderer draws `m`; a later material() copies it.
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // This renderer's own copy of the first material, made on first use; none without a slot.
    std::shared_ptr<Material> material();
    // Own copies of every slot.
    const std::vector<std::shared_ptr<Material>>& materials();

    // Seen by at least one enabled camera at the end of the last frame.
    bool isVisible() const { return own_.visible; }
    bool isPartOfStaticBatch() const { return own_.batched; }
    GameObject* staticBatchRoot() const { return own_.batchRoot.Get(); }

    // The world box of what is drawn; a point at the object's position when nothing is.
    virtual Bounds bounds() const;
    // The object's placement, cached until its transform changes.
    const glm::mat4& localToWorldMatrix() const;

    // Render world and static batching.
    void SetVisibleState(bool visible) { own_.visible = visible; }
    void MarkStaticBatched(GameObject* root);
    RenderSlot& allSlot() { return own_.allSlot; }
    RenderSlot& kindSlot() { return own_.kindSlot; }
    RenderSlot& movingSlot() { return own_.movingSlot; }
    // Where the static index keeps it: block, cell and place in the cell (-1: not indexed).
    struct GridPlace {
        int block = -1, cell = -1, index = -1;
    };
    GridPlace& gridPlace() { return own_.grid; }
    // The render world's mark of the last visibility update that looked at it.
    uint64_t& visitMark() { return own_.visit; }

protected:
    explicit Renderer(Kind kind) : kind_(kind) {}
    Renderer(const Renderer&) = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    // State of this instance that a copy does not take.
    struct Own {
        Own() = default;
        Own(const Own&) {}
        Own& operator=(const Own&) { return *this; }
        std::vector<std::weak_ptr<Material>> instances;  // materials this renderer copied for itself
        Ref<GameObject> batchRoot;
        bool batched = false;
        bool visible = false;
        RenderSlot allSlot, kindSlot, movingSlot;
        GridPlace grid;
        uint64_t visit = 0;
        mutable glm::mat4 matrix{1.0f};
        mutable uint64_t matrixVersion = 0;
        mutable bool matrixValid = false;
    };
    bool OwnsInstance(const Material* m) const;
    void Adopt(const std::shared_ptr<Material>& m);

    Kind kind_;
    Own own_;
};

}  // namespace trayek
