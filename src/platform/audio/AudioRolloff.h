#pragma once
// How a sound heard from a place fades with its distance to the listener.
//   Logarithmic (the default): full volume within minDistance, then minDistance / distance (each
//     doubling of the distance halves it), held at its maxDistance value farther out.
//   Linear: full volume within minDistance, falling in a straight line to silence at maxDistance.
// A source's spatial blend mixes this gain with full volume: gain = 1 - blend + blend * rolloff.

namespace trayek {

enum class AudioRolloffMode { Logarithmic, Linear };

float AudioRolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);
float AudioSpatialGain(AudioRolloffMode mode, float spatialBlend, float distance, float minDistance,
                       float maxDistance);

}  // namespace trayek
