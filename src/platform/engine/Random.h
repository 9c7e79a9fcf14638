#pragma once
// The one seedable random source of the game. A run with the same seed is the same run.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trayek {

class Random {
public:
    static void InitState(uint64_t seed);
    // A whole number in [a, b); a == b gives a; a > b gives a value in (b, a].
    static int Range(int a, int b);
    // A real number in [a, b] (either order).
    static float Range(float a, float b);
    static float value();  // [0, 1]
    static uint64_t NextBits();

    // For tests that pin a rule at its edges: the next whole-number draws give these values in
    // order (each clamped into the range asked for) instead of drawing. A new engine's seed ends
    // the script.
    static void Script(std::vector<int> values);

private:
    static inline uint64_t state_ = 0x853c49e6748fea9bULL;
    static inline std::vector<int> script_;
    static inline size_t scriptNext_ = 0;
};

}  // namespace trayek
