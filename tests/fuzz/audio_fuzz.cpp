// The audio list (content/audio/audio.json): items, categories and their clips.
#include "FuzzSupport.h"
#include "platform/audio/AudioList.h"

// Puts the input in a scratch file because the list reader takes a path, then looks up one item
// and one category whatever errors the load reported.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    const std::string file = fuzz_support::WriteScratch("audio/audio.json", data, size);
    std::vector<std::string> errors;
    const trayek::AudioList list = trayek::AudioList::LoadFile(file, errors);
    (void)list.FindItem("Get_Money");
    (void)list.FindCategory("Horn");
    return 0;
}
