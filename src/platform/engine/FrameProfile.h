#pragma once
// Where a frame's CPU time goes, for the benchmarks: while `enabled`, the engine adds the time of
// its physics steps and of its end-of-frame systems (the render state), and the occlusion and
// level-of-detail passes add their own. Off, it costs one branch per frame.
#include <chrono>

namespace trayek {

struct FrameProfile {
    static inline bool enabled = false;
    static inline double frameMs = 0;      // whole frames
    static inline double physicsMs = 0;    // physics systems' steps (the bodies, colliders, wheels)
    static inline double renderMs = 0;     // end-of-frame systems: the render state and its visibility
    static inline double occlusionMs = 0;  // occlusion and level-of-detail passes
    static inline long frames = 0;

    static void Reset() { frameMs = physicsMs = renderMs = occlusionMs = 0, frames = 0; }
    static double Now() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace trayek
