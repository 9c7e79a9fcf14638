/*
 * Asks the audio manager to play the music named by audioID; an empty ID plays nothing.
 */
#include "world/Vant_PlayMusicOnStart.h"

#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_PlayMusicOnStart, trayek::Component)
    .Field("audioID", &Vant_PlayMusicOnStart::audioID);

void Vant_PlayMusicOnStart::Start() {
    if (!audioID.empty()) trayek::AudioManager::PlayMusic(audioID);
}
