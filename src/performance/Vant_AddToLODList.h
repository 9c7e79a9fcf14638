#pragma once
// Enters its object in the scene's level-of-detail manager before its first frame, and takes it
// out again when it is destroyed.
#include "performance/Vant_LODData.h"

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/glm.hpp>

class Vant_DynamicLOD;

class Vant_AddToLODList : public trayek::Component {
public:
    // Scene settings of the record: the two lower-detail meshes and the distances.
    std::shared_ptr<trayek::Mesh> lod1;
    std::shared_ptr<trayek::Mesh> lod2;
    float lodDistance1 = 0;
    float lodDistance2 = 0;

    Vant_LODData lodData;
    trayek::Ref<Vant_DynamicLOD> DLOD;

    // Where the renderer stands and how big its box is, kept while neither its placement nor its
    // mesh changes, so a pass over a city of still objects costs one distance each.
    struct Placement {
        glm::vec3 position{0.0f};
        int volume = 0;
        uint64_t transformVersion = 0;
        const trayek::Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        bool valid = false;
    };
    Placement placement;

protected:
    void Start() override;
    void OnDestroy() override;
};
