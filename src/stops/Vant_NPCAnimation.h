#pragma once
// The clip player of every walking figure (passengers, the conductor, the police officer): names
// the animator's states by index and plays the figure's default clip whenever it becomes active.
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

class Vant_NPCAnimation : public trayek::Component {
public:
    std::vector<std::string> clipName;
    int defaultClip = 0;
    trayek::Ref<trayek::Animator> anim;  // on the same object

    // Plays clipName[index] at once.
    void Play(int index);
    // Blends to clipName[index] over `duration` seconds.
    void CrossFade(int index, float duration);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    // The clip's state name, or none with an error line when the index or the animator is missing.
    const std::string* Clip(int index, const char* call);
};
