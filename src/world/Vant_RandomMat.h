#pragma once
// Gives its renderers one material picked at random each time it becomes active (varied props).
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <memory>
#include <vector>

class Vant_RandomMat : public trayek::Component {
public:
    std::vector<std::shared_ptr<trayek::Material>> mats;
    std::vector<trayek::Ref<trayek::MeshRenderer>> rend;

protected:
    void OnEnable() override;
};
