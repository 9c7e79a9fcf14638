#pragma once
// Makes each person a little different from the others drawn from the same figure: as it comes
// into the street (a pooled passenger each time it is handed out) it draws its own height and
// build round its figure's, and keeps a seated figure's hips on the seat cushion whatever its
// height, so a tall passenger neither floats above the bus seat nor sinks into it.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Transform.h"

#include <cstdint>

class Vant_FigureBuild : public trayek::Component {
public:
    trayek::Ref<trayek::Transform> rig;          // the figure's scaled root
    trayek::Ref<trayek::Transform> hips;         // its animated hips
    float minHeight = 0.94f, maxHeight = 1.06f;  // times the figure's own height
    float minBuild = 0.92f, maxBuild = 1.1f;     // times its own girth
    // How high the figure's hips rest above its feet' point when it sits (the seat point), at its
    // own height: the animation's seated pose is made for that height.
    float seatHeight = 0.5f;

    float height() const { return height_; }
    float build() const { return build_; }
    // Gives the figure this height and build (times its own); what OnEnable does with a draw.
    void Apply(float height, float build);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    // The people's own sequence of draws, so that their looks never shift the draws of the traffic
    // and the stops that follow from the run's seed.
    static trayek::Static<uint32_t> drawn_;
    static float Draw(float a, float b);

    glm::vec3 baseScale_{1.0f};
    glm::vec3 basePosition_{0.0f};
    float restHips_ = 0;  // the hips' height in the rig at rest
    float height_ = 1, build_ = 1;
    bool ready_ = false;
};
