/*
 * Turns a distance into a gain from 0 to 1, with the limits put in order first so that neither
 * curve divides by zero.
 */
#include "platform/audio/AudioRolloff.h"

#include <algorithm>
#include <cmath>

namespace trayek {

float AudioRolloff(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    const float lo = std::max(minDistance, 0.01f);
    const float hi = std::max(maxDistance, lo);
    // A distance that is not finite counts as the farthest. With limits 2 and 10, distance 4 gives
    // 0.75 linear or 0.5 logarithmic.
    const float d = std::clamp(std::isfinite(distance) ? distance : hi, lo, hi);
    if (mode == AudioRolloffMode::Linear) return hi > lo ? 1.0f - (d - lo) / (hi - lo) : 1.0f;
    return lo / d;
}

float AudioSpatialGain(AudioRolloffMode mode, float spatialBlend, float distance, float minDistance,
                       float maxDistance) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) return 1.0f;
    return 1.0f - blend + blend * AudioRolloff(mode, distance, minDistance, maxDistance);
}

}  // namespace trayek
