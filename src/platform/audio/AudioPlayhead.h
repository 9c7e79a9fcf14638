#pragma once
// Where a voice stands in its clip, kept on the audio clock (unscaled time): the seconds reached at
// the last change of pace and the clock at that moment. A pause, a resume or a new pitch rebases
// it, so the seconds run on at the new pace from where they were.
#include "platform/engine/Time.h"

#include <algorithm>

namespace trayek {

struct AudioPlayhead {
    double offset = 0;      // seconds into the clip at the last change of pace
    double clockStart = 0;  // audio clock at that moment

    // Seconds into the clip now; it only moves while the voice runs, at `pitch` times the clock.
    double Seconds(bool running, float pitch) const {
        if (!running) return offset;
        return offset + (Time::unscaledTimeAsDouble() - clockStart) * std::max(0.0f, pitch);
    }
    // Call before the pace changes: keeps the seconds reached at the old pace.
    void Rebase(bool running, float pitch) {
        offset = Seconds(running, pitch);
        clockStart = Time::unscaledTimeAsDouble();
    }
    // The clip starts from its beginning now.
    void Start() {
        offset = 0;
        clockStart = Time::unscaledTimeAsDouble();
    }
};

}  // namespace trayek
