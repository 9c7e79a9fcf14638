/*
 * Keeps one shared 64-bit state that seeding sets and each draw advances, so the same seed and
 * order of calls repeat the same values; only whole-number ranges look at the script first.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <utility>

namespace trayek {

// splitmix64 seeding, xorshift64* stream: small, fast and the same on every platform.
void Random::InitState(uint64_t seed) {
    script_.clear();
    scriptNext_ = 0;
    uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    state_ = z ^ (z >> 31);
    // A state of 0 would stay 0 through the shifts and xors, and each draw would then be 0.
    if (state_ == 0) state_ = 0x853c49e6748fea9bULL;
}

uint64_t Random::NextBits() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545f4914f6cdd1dULL;
}

void Random::Script(std::vector<int> values) {
    script_ = std::move(values);
    scriptNext_ = 0;
}

int Random::Range(int a, int b) {
    // Equal bounds use up neither a scripted value nor a draw.
    if (a == b) return a;
    if (scriptNext_ < script_.size()) {
        const int v = script_[scriptNext_++];
        return a < b ? std::clamp(v, a, b - 1) : std::clamp(v, b + 1, a);
    }
    if (a < b) {
        uint64_t span = uint64_t(int64_t(b) - int64_t(a));
        return int(int64_t(a) + int64_t(NextBits() % span));
    }
    // Range(5, 2) has a span of 3 and gives 3, 4 or 5.
    uint64_t span = uint64_t(int64_t(a) - int64_t(b));
    return int(int64_t(b) + 1 + int64_t(NextBits() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 gives both ends.
    return float(NextBits() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

}  // namespace trayek
