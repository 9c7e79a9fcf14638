#pragma once
// Checks the whole content folder the way the game reads it: every scene in scenes/, every
// template in templates/ (each loaded alone, in an engine of its own, with nothing woken) and
// maps.json, the audio list, the physics layers and the animators. `more`, when given, checks what
// only its caller knows (it adds the files it read to `files` and gives its error count); the
// summary line counts those too. Prints each error line and returns how many there were. Run with
// no engine running.
#include <functional>
#include <string>

namespace trayek {

int RunContentCheck(const std::string& contentDir, const std::function<int(int& files)>& more = {});

}  // namespace trayek
