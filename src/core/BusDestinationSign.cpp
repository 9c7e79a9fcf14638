#include "core/BusDestinationSign.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "ui/Vant_RouteGuide.h"
#include "world/DotLettering.h"

REGISTER_COMPONENT(BusDestinationSign, trayek::Component)
    .Field("signs", &BusDestinationSign::signs)
    .Field("width", &BusDestinationSign::width)
    .Field("height", &BusDestinationSign::height)
    .Field("idleText", &BusDestinationSign::idleText)
    .Field("followRoute", &BusDestinationSign::followRoute)
    .Field("checkInterval", &BusDestinationSign::checkInterval);

trayek::Mesh& BusDestinationSign::Lettering() {
    if (!lettering_.mesh) {
        lettering_.mesh = std::make_shared<trayek::Mesh>();
        lettering_.mesh->name = "Destination Sign";
    }
    return *lettering_.mesh;
}

std::string BusDestinationSign::WantedText() const {
    const Vant_RouteGuide* guide = followRoute ? Vant_RouteGuide::ForBus() : nullptr;
    std::string name = guide ? guide->NextName() : std::string();
    return DotLettering::SignText(name.empty() ? idleText : name);
}

void BusDestinationSign::Show(const std::string& text) {
    const std::string shown = DotLettering::SignText(text);
    if (drawn_ && shown == shown_) return;
    shown_ = shown;
    drawn_ = true;
    DotLettering::Write(Lettering(), shown_, width, height);
    for (const trayek::Ref<trayek::MeshFilter>& s : signs)
        if (trayek::MeshFilter* f = s.Get(); f && f->mesh != lettering_.mesh) f->mesh = lettering_.mesh;
}

void BusDestinationSign::Start() { Show(WantedText()); }

void BusDestinationSign::Update() {
    sinceCheck_ += trayek::Time::deltaTime();
    if (sinceCheck_ < checkInterval) return;
    sinceCheck_ = 0;
    Show(WantedText());
}
