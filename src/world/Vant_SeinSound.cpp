/*
 * Plays one of two fixed sounds through the audio manager; both methods are registered as
 * operations so they can be called by name.
 */
#include "world/Vant_SeinSound.h"

#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_SeinSound, trayek::Component)
    .Operation("Winker1", &Vant_SeinSound::Winker1)
    .Operation("Winker2", &Vant_SeinSound::Winker2);

void Vant_SeinSound::Winker1() { trayek::AudioManager::Play("Winker_1"); }
void Vant_SeinSound::Winker2() { trayek::AudioManager::Play("Winker_2"); }
