#pragma once
// A small debugging aid of the driving scene: an on-screen frame-rate label, debug rays for the
// development views, and a log entry point with three levels that writes nothing. The rays of a
// frame are drawn as thin lines (line renderers on objects of its own, reused frame after frame)
// while isDebug is set.
#include "performance/Vant_eLogType.h"

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Text.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

class Vant_MiscManager : public trayek::Component {
public:
    trayek::Ref<trayek::Text> fpsLabel;
    bool isFPS = false;
    bool isDebug = false;
    float updateRate = 4;  // label updates per second; 0 or less keeps the label as it is

    int frameCount = 0;
    float dt = 0;
    float fps = 0;

    static trayek::Static<trayek::Ref<Vant_MiscManager>> _Instance;

    // A ray drawn for one frame, seen in the development views only.
    struct DebugRay {
        glm::vec3 start{0};
        glm::vec3 direction{0};
        trayek::Color color;
    };
    // The rays asked for since the manager's last frame end (when they were drawn).
    const std::vector<DebugRay>& rays() const { return rays_; }

    // Only while a manager exists and its isDebug is set.
    static void DrawRay(const glm::vec3& start, const glm::vec3& direction, const trayek::Color& color);
    static void DebugLog(std::string_view obj, Vant_eLogType type);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::vector<DebugRay> rays_;
    std::vector<trayek::Ref<trayek::LineRenderer>> lines_;  // the drawn rays, one line each
};
