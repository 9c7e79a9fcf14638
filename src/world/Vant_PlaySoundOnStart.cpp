/*
 * Plays the sound named by audioID at the position the object has when Start runs; an empty ID
 * plays nothing.
 */
#include "world/Vant_PlaySoundOnStart.h"

#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Transform.h"

REGISTER_COMPONENT(Vant_PlaySoundOnStart, trayek::Component)
    .Field("audioID", &Vant_PlaySoundOnStart::audioID);

void Vant_PlaySoundOnStart::Start() {
    if (!audioID.empty()) trayek::AudioManager::PlayAt(audioID, transform().position());
}
