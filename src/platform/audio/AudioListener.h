#pragma once
// The ears of the scene, a component on the camera: spatial sounds fade with their distance to the
// most recently enabled active listener. The master volume and the global pause apply to every sound.
#include "platform/engine/Component.h"

namespace trayek {

class AudioListener : public Component {
public:
    static AudioListener* Current();

    static float volume() { return volume_; }
    static void SetVolume(float volume);  // 0..1, applied to playing sounds at once
    static bool pause() { return pause_; }
    static void SetPause(bool paused);  // every voice holds where it is

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct AudioListenerStatics;
    static inline float volume_ = 1;
    static inline bool pause_ = false;
};

}  // namespace trayek
