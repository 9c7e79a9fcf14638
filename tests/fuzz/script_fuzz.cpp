// The input script reader (--script FILE): timed controls, keys, clicks and the quit step.
#include "FuzzSupport.h"
#include "app/host/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    const std::string file = fuzz_support::WriteScratch("script.json", data, size);
    trayek::InputScript script;
    std::string error;
    if (trayek::InputScript::Load(file, script, error)) (void)script.steps().size();
    return 0;
}
