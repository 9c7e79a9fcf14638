/*
 * Defines the function pointers of the header's list, null at first, and fills them in list order
 * from the current GL context.
 */
#include "app/backends/GlApi.h"

#include <SDL.h>

namespace trayek::gl {

#define TRAYEK_GL_DEFINE(type, name, symbol) type name = nullptr;
TRAYEK_GL_FUNCTIONS(TRAYEK_GL_DEFINE)
#undef TRAYEK_GL_DEFINE

bool Load(const char** missing) {
// The return leaves Load itself, so pointers listed after the missing one keep their earlier
// value.
#define TRAYEK_GL_LOAD(type, name, symbol)                         \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#symbol)); \
    if (!name) {                                                   \
        if (missing) *missing = #symbol;                           \
        return false;                                              \
    }
    TRAYEK_GL_FUNCTIONS(TRAYEK_GL_LOAD)
#undef TRAYEK_GL_LOAD
    return true;
}

}  // namespace trayek::gl
