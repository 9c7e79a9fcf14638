#pragma once
// What `trayek` does with its command line: the help text, the content check, a window, the
// headless game, an offscreen screenshot or the renderer benchmark.
#include <string>
#include <vector>

namespace trayek {

class App {
public:
    // Returns the process exit code: 0 done, 1 the run failed, 2 a mistake in the arguments.
    static int Main(const std::vector<std::string>& args);
};

}  // namespace trayek
