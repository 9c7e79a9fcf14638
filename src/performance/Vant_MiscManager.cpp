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

void Vant_MiscManager::LateUpdate() {
    // The rays of this frame (asked for in its physics steps and frame calls) are drawn until the
    // next frame end; lines left over are switched off.
    const size_t shown = isDebug ? rays_.size() : 0;
    while (lines_.size() < shown) {
        trayek::GameObject& g = trayek::GameObject::Create("Debug Ray", gameObject().scene());
        g.transform().SetParent(&transform(), false);
        auto& line = g.AddComponent<trayek::LineRenderer>();
        line.startWidth = line.endWidth = 0.06f;
        line.SetPositionCount(2);
        line.SetSharedMaterial(std::make_shared<trayek::Material>());
        lines_.push_back(&line);
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
        trayek::LineRenderer* line = lines_[i].Get();
        if (!line) continue;
        if (i >= shown) {
            line->SetEnabled(false);
            continue;
        }
        const DebugRay& ray = rays_[i];
        line->SetPosition(0, ray.start);
        line->SetPosition(1, ray.start + ray.direction);
        line->startColor = line->endColor = ray.color;
        line->SetEnabled(true);
    }
    rays_.clear();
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
