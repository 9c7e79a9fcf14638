#pragma once
// Checks the whole content folder the way the game reads it: every scene in scenes/, every
// template in templates/ (each loaded alone, in an engine of its own, with nothing woken) and
// maps.json. Prints each error line and returns how many there were. Run with no engine running.
#include <string>

namespace trayek {

int RunContentCheck(const std::string& contentDir);

}  // namespace trayek
