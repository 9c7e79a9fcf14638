#include "traffic/Vant_HoonkaGroup.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/vehicle/VehicleController.h"

#include <cmath>

REGISTER_COMPONENT(Vant_HoonkaGroup, Vant_PlayerDetector)
    .Field("isActive", &Vant_HoonkaGroup::isActive)
    .Field("giveBonus", &Vant_HoonkaGroup::giveBonus)
    .Field("audio", &Vant_HoonkaGroup::audio)
    .Field("figures", &Vant_HoonkaGroup::figures)
    .Field("lookAt", &Vant_HoonkaGroup::lookAt)
    .Field("cheerTime", &Vant_HoonkaGroup::cheerTime)
    .Operation("Activate", &Vant_HoonkaGroup::Activate)
    .Operation("HearHoonka", &Vant_HoonkaGroup::HearHoonka)
    .Operation("Boo", &Vant_HoonkaGroup::Boo);

void Vant_HoonkaGroup::Awake() {
    if (!audio) audio = trayek::Ref<trayek::AudioSource>(GetComponent<trayek::AudioSource>());
    rest_.clear();
    for (const auto& f : figures) rest_.push_back(f ? f->localPosition() : glm::vec3(0.0f));
}

void Vant_HoonkaGroup::OnEnable() {
    isActive = false;
    giveBonus = false;
    cheer_ = 0;
    call_ = 0;
    Vant_BusElementAssistant::OnHoonka.Add(this, &Vant_HoonkaGroup::HearHoonka);
}

void Vant_HoonkaGroup::OnDisable() {
    Vant_BusElementAssistant::OnHoonka.Remove(this, &Vant_HoonkaGroup::HearHoonka);
    if (trayek::AudioSource* a = audio.Get()) a->Stop();
    SetCalling(false);
    SetCheering(false);
    PlaceFigures(0, 0, 0, 0);
    calm_ = true;
}

void Vant_HoonkaGroup::Activate() {
    // A group that has rewarded this trip's player stays quiet.
    if (giveBonus) return;
    isActive = true;
    if (trayek::AudioSource* a = audio.Get()) a->Play();
    call_ = 0;
    SetCalling(true);
}

void Vant_HoonkaGroup::Boo() {
    if (!isActive) return;
    if (trayek::AudioSource* a = audio.Get()) a->Stop();
    isActive = false;
    SetCalling(false);
}

void Vant_HoonkaGroup::HearHoonka() {
    if (!isActive || giveBonus) return;
    giveBonus = true;
    trayek::AudioManager::Play("Bocah_Cheer");
    Vant_BusElementAssistant::IncreaseHoonkaScore(1);
    trayek::GameTrace::Write(
        "hornAnswer", {{"group", gameObject().name}, {"score", Vant_BusElementAssistant::HoonkaCount()}});
    isActive = false;
    if (trayek::AudioSource* a = audio.Get()) a->Stop();
    cheer_ = cheerTime;
    SetCalling(false);
    SetCheering(true);
}

void Vant_HoonkaGroup::SetCheering(bool on) {
    // Figures with a cheering pose raise their arms and wave while the group hops them.
    for (const auto& f : figures)
        if (trayek::Transform* t = f.Get())
            if (auto* a = t->gameObject().GetComponent<trayek::Animator>(); a && a->HasParameter("cheer"))
                a->SetBool("cheer", on);
}

void Vant_HoonkaGroup::SetCalling(bool on) {
    // Figures with a calling pose wave one arm over their heads while the group bobs them.
    for (const auto& f : figures)
        if (trayek::Transform* t = f.Get())
            if (auto* a = t->gameObject().GetComponent<trayek::Animator>(); a && a->HasParameter("call"))
                a->SetBool("call", on);
}

// Each figure on its own beat: `hop` m up at the top of a hop, swaying `sway` degrees.
void Vant_HoonkaGroup::PlaceFigures(float hop, float sway, float beat, float swayBeat) {
    for (size_t i = 0; i < figures.size() && i < rest_.size(); ++i) {
        trayek::Transform* f = figures[i].Get();
        if (!f) continue;
        const float phase = beat + float(i) * 1.3f;
        f->SetLocalPosition(rest_[i] + glm::vec3(0, std::fabs(std::sin(phase)) * hop, 0));
        f->SetLocalRotation(trayek::Mathf::Euler(0, 0, std::sin(swayBeat + float(i) * 0.65f) * sway));
    }
}

void Vant_HoonkaGroup::Update() {
    if (trayek::VehicleController* player = Vant_BusElementAssistant::Vehicle()) {
        trayek::Transform& turn = lookAt ? *lookAt.Get() : transform();
        glm::vec3 to = player->transform().position() - turn.position();
        to.y = 0;
        if (glm::dot(to, to) > 1e-4f) turn.SetRotation(trayek::Mathf::LookRotation(glm::normalize(to)));
    }
    if (cheer_ > 0) {
        cheer_ = std::max(0.0f, cheer_ - trayek::Time::deltaTime());
        if (cheer_ <= 0) SetCheering(false);
        // Each figure hops on its own beat and waves by swaying from side to side; the last step
        // puts them back at rest.
        const float t = cheerTime - cheer_;
        if (cheer_ > 0)
            PlaceFigures(0.45f, 12.0f, t * 7.0f, t * 3.5f);
        else
            PlaceFigures(0, 0, 0, 0);
        calm_ = cheer_ <= 0;
    } else if (calling()) {
        // Calling: smaller, quicker bobs on the toes, leaning to the waving arm.
        call_ += trayek::Time::deltaTime();
        PlaceFigures(0.12f, 6.0f, call_ * 5.0f, call_ * 2.5f);
        calm_ = false;
    } else if (!calm_) {
        PlaceFigures(0, 0, 0, 0);
        calm_ = true;
    }
}
