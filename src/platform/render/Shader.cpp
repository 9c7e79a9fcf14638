/*
 * Lifts the level-of-detail limit and drops any waiting warm-up request on a static reset.
 */
#include "platform/render/Shader.h"

#include "platform/engine/Engine.h"

namespace trayek {

TRAYEK_STATIC_RESET(Shader) {
    Shader::SetGlobalMaximumLOD(Shader::kNoLimit);
    Shader::TakeWarmupRequest();
}

}  // namespace trayek
