/*
 * Answers the shared horn event with a coroutine that waits and then plays a randomly drawn tune.
 * With a positive range, Update works the subscription by distance each frame; otherwise it is
 * left to callers of CanHoonka. Subscribing and unsubscribing both go through CanHoonka, so
 * listening_ and the event's handler list change together.
 */
#include "traffic/Vant_Artificial_Hoonka.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/glm.hpp>

REGISTER_COMPONENT(Vant_Artificial_Hoonka, trayek::Component)
    .Field("audio", &Vant_Artificial_Hoonka::audio)
    .Field("hoonka", &Vant_Artificial_Hoonka::hoonka)
    .Field("range", &Vant_Artificial_Hoonka::range)
    .Field("replyDelay", &Vant_Artificial_Hoonka::replyDelay)
    .Operation("CanHoonka", &Vant_Artificial_Hoonka::CanHoonka)
    .Operation("Hoonka", &Vant_Artificial_Hoonka::Hoonka);

void Vant_Artificial_Hoonka::Awake() {
    if (!audio) audio = trayek::Ref<trayek::AudioSource>(GetComponent<trayek::AudioSource>());
}

void Vant_Artificial_Hoonka::OnEnable() { replies_ = 0; }

void Vant_Artificial_Hoonka::OnDisable() { CanHoonka(false); }

void Vant_Artificial_Hoonka::CanHoonka(bool b) {
    // Update calls this every frame, so Add and Remove must run only when the state changes.
    if (b == listening_) return;
    listening_ = b;
    if (b)
        Vant_BusElementAssistant::OnHoonka.Add(this, &Vant_Artificial_Hoonka::Hoonka);
    else
        Vant_BusElementAssistant::OnHoonka.Remove(this, &Vant_Artificial_Hoonka::Hoonka);
}

void Vant_Artificial_Hoonka::Update() {
    if (range <= 0) return;
    trayek::VehicleController* player = Vant_BusElementAssistant::Vehicle();
    // No player vehicle counts as out of range, which ends the listening.
    const bool near =
        player && glm::distance(player->transform().position(), transform().position()) <= range;
    CanHoonka(near);
}

void Vant_Artificial_Hoonka::Hoonka() {
    if (!gameObject().activeInHierarchy()) return;
    StartCoroutine(Reply());
}

trayek::Routine Vant_Artificial_Hoonka::Reply() {
    // Each horn starts its own routine, so two horns within the delay give two replies, each with
    // its own draw.
    co_await trayek::Wait(replyDelay);
    if (hoonka.empty()) {
        trayek::Log::Error("Vant_Artificial_Hoonka on '{}': no horn tunes to reply with", gameObject().name);
        co_return;
    }
    trayek::AudioSource* source = audio.Get();
    if (!source) {
        trayek::Log::Error("Vant_Artificial_Hoonka on '{}': no audio source to reply with",
                           gameObject().name);
        co_return;
    }
    // The upper bound is exclusive: 3 tunes give index 0, 1 or 2. The empty check above must come
    // first.
    source->clip = hoonka[size_t(trayek::Random::Range(0, int(hoonka.size())))];
    source->Play();
    ++replies_;
    trayek::GameTrace::Write("hornReply", {{"bus", gameObject().name}, {"tune", source->clip}});
}
