#pragma once
// What an animator reports about the state it plays (or blends to): its name, how far it has run and
// its clip's length. normalizedTime counts whole runs: it grows past 1 while a loop repeats or a
// finished state holds its last pose, and falls below 0 when a state held at its start runs backwards.
#include <string>
#include <string_view>

namespace trayek {

struct AnimatorStateInfo {
    std::string name;  // empty when the animator has no controller
    std::string motion;
    float normalizedTime = 0;
    float length = 0;  // seconds
    float speed = 1;   // the state's own speed times its speed parameter
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace trayek
