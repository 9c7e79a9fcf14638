/*
 * Looks up the guide's next name at intervals and rewrites one mesh, shared by the listed signs,
 * when the resulting text differs from the one last drawn.
 */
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

std::string BusDestinationSign::WantedText() const {
    const Vant_RouteGuide* guide = followRoute ? Vant_RouteGuide::ForBus() : nullptr;
    std::string name = guide ? guide->NextName() : std::string();
    // A missing guide and an empty name both fall back to idleText.
    return DotLettering::SignText(name.empty() ? idleText : name);
}

void BusDestinationSign::Show(const std::string& text) {
    const std::string shown = DotLettering::SignText(text);
    // drawn_ lets the first call through even when the text is empty and so equals the initial
    // shown_.
    if (drawn_ && shown == shown_) return;
    shown_ = shown;
    drawn_ = true;
    DotLettering::Write(lettering_.Get("Destination Sign"), shown_, width, height);
    // The signs share one mesh, so a sign that already holds it needs no new assignment after a
    // rewrite.
    for (const trayek::Ref<trayek::MeshFilter>& s : signs)
        if (trayek::MeshFilter* f = s.Get(); f && f->mesh != lettering_.shared())
            f->mesh = lettering_.shared();
}

void BusDestinationSign::Start() { Show(WantedText()); }

void BusDestinationSign::Update() {
    sinceCheck_ += trayek::Time::deltaTime();
    if (sinceCheck_ < checkInterval) return;
    // The overshoot is dropped, so two looks are at least checkInterval apart.
    sinceCheck_ = 0;
    Show(WantedText());
}
