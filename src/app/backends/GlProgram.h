#pragma once
// Shader programs for the renderer's passes: compiles a vertex and a fragment stage and links
// them, reporting the driver's log under the pass's name when either refuses.
#include "app/backends/GlApi.h"

#include <string>

namespace trayek::gl {

// The linked program, or 0 with `error` naming `what` and the stage that failed.
GLuint BuildProgram(const char* what, const char* vertexSource, const char* fragmentSource,
                    std::string& error);

}  // namespace trayek::gl
