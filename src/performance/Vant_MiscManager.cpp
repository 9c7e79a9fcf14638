#include "performance/Vant_MiscManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Time.h"

#include <fmt/format.h>

trayek::Static<trayek::Ref<Vant_MiscManager>> Vant_MiscManager::_Instance;

REGISTER_COMPONENT(Vant_MiscManager, trayek::Component)
    .Field("fpsLabel", &Vant_MiscManager::fpsLabel)
    .Field("isFPS", &Vant_MiscManager::isFPS)
    .Field("isDebug", &Vant_MiscManager::isDebug)
    .Field("updateRate", &Vant_MiscManager::updateRate);

void Vant_MiscManager::Awake() { _Instance = this; }

void Vant_MiscManager::Update() {
    // The rays of the frame that was just drawn are gone.
    rays_.clear();
    if (!isFPS) return;
    ++frameCount;
    dt += trayek::Time::deltaTime();
    // A rate of 0 or less would divide by zero: the label then keeps its text.
    if (updateRate <= 0) return;
    const float period = 1.0f / updateRate;
    if (dt > period) {
        fps = float(frameCount) / dt;
        frameCount = 0;
        // The remainder carries over to the next label update.
        dt -= period;
        if (trayek::Text* label = fpsLabel.Get()) label->text = fmt::format("FPS: {:.2f}", fps);
    }
}

void Vant_MiscManager::DrawRay(const glm::vec3& start, const glm::vec3& direction,
                               const trayek::Color& color) {
    Vant_MiscManager* manager = _Instance.Get();
    if (!manager || !manager->isDebug) return;
    manager->rays_.push_back({start, direction, color});
}

void Vant_MiscManager::DebugLog(std::string_view obj, Vant_eLogType type) {
    (void)obj;
    (void)type;
}
