// The desktop sound backend gives way to the silent one when there is no real audio device.
#include "app/backends/MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace trayek {
namespace {

TEST(MixerAudioBackend, DummyDriverIsNoDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudioBackend mixer;
    std::string why;
    EXPECT_FALSE(mixer.Open(why));
    EXPECT_EQ(why, "the audio driver is \"dummy\"");
    // Unopened, it plays nothing and says so.
    IAudioBackend::Request r;
    r.clip = "audio/bus-door.wav";
    EXPECT_EQ(mixer.Play(r), 0u);
    EXPECT_FALSE(mixer.IsPlaying(1));
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace trayek
