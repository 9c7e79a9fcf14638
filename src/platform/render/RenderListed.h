#pragma once
// A component that stands in the render world's list of its kind (lights, cameras, projectors,
// flares) while it is enabled, so the renderer walks only the live ones.
#include "platform/engine/Component.h"
#include "platform/render/RenderList.h"

namespace trayek {

template <typename T>
class RenderListed : public Component {
protected:
    // Kinds that override these call them too.
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderSlot slot_;
};

}  // namespace trayek
