#include "stops/Vant_NPCAnimation.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

REGISTER_COMPONENT(Vant_NPCAnimation, trayek::Component)
    .Field("clipName", &Vant_NPCAnimation::clipName)
    .Field("defaultClip", &Vant_NPCAnimation::defaultClip)
    .Operation("Play", &Vant_NPCAnimation::Play);

void Vant_NPCAnimation::Awake() { anim = GetComponent<trayek::Animator>(); }

void Vant_NPCAnimation::OnEnable() {
    // A figure without clips (a bare test figure) has nothing to play.
    if (!clipName.empty()) Play(defaultClip);
}

const std::string* Vant_NPCAnimation::Clip(int index, const char* call) {
    if (index < 0 || index >= static_cast<int>(clipName.size())) {
        trayek::Log::Error("Vant_NPCAnimation on \"{}\": {}({}) names no clip (clipName has {})",
                           gameObject().name, call, index, clipName.size());
        return nullptr;
    }
    // A parent's behaviour may ask for a clip as the figure is first shown, before this
    // component's own creation step has found its Animator.
    if (!anim) anim = GetComponent<trayek::Animator>();
    if (!anim) {
        trayek::Log::Error("Vant_NPCAnimation on \"{}\": no Animator to play \"{}\" on", gameObject().name,
                           clipName[static_cast<size_t>(index)]);
        return nullptr;
    }
    return &clipName[static_cast<size_t>(index)];
}

void Vant_NPCAnimation::Play(int index) {
    if (const std::string* clip = Clip(index, "Play")) anim->Play(*clip);
}

void Vant_NPCAnimation::CrossFade(int index, float duration) {
    if (const std::string* clip = Clip(index, "CrossFade")) anim->CrossFade(*clip, duration);
}
