// The bindings reader: the content's defaults and the player's own copy in the profile folder.
#include "FuzzSupport.h"
#include "app/backends/InputBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    const std::string file = fuzz_support::WriteScratch("bindings.json", data, size);
    trayek::InputBindings b = trayek::InputBindings::BuiltIn();
    std::string error;
    (void)b.ApplyFile(file, error);
    // As a start-up reads it: the player's file over the defaults, falling back on a bad one.
    (void)trayek::InputBindings::Load(file, file);
    return 0;
}
