#pragma once
// Engine-wide shader switches: the global level of detail (shaders whose level is above it fall
// back to simpler ones; the adaptive quality lowers it on slow devices) and the warm-up request
// that lets the app compile its shaders during a loading screen.
namespace trayek {

class Shader {
public:
    static constexpr int kNoLimit = 2147483647;

    static int globalMaximumLOD() { return globalMaximumLOD_; }
    static void SetGlobalMaximumLOD(int lod) { globalMaximumLOD_ = lod; }

    // Asks the app to compile every shader now; the app takes the request when it next draws.
    static void WarmupAllShaders() { ++warmupRequests_; }
    static bool TakeWarmupRequest() {
        if (warmupRequests_ == 0) return false;
        warmupRequests_ = 0;
        return true;
    }

private:
    static inline int globalMaximumLOD_ = kNoLimit;
    static inline int warmupRequests_ = 0;
};

}  // namespace trayek
