// The animator reader (content/animators/<name>.json): parameters, states and transitions,
// compiled as the game compiles them.
#include "FuzzSupport.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    trayek::Engine engine;
    const std::string file = fuzz_support::WriteScratch("animators/Fuzz.json", data, size);
    if (auto controller = trayek::AnimatorController::LoadFile(file)) {
        const int states = controller->defaultStateIndex();
        if (states >= 0) (void)controller->TransitionsFrom(states).size();
        (void)controller->AnyStateTransitions().size();
    }
    return 0;
}
