// The physics layer matrix (content/physics.json).
#include "FuzzSupport.h"
#include "platform/physics/LayerCollisionMatrix.h"

// Loads the input as the matrix and reads the rows of layers 0 to 31; the final reset keeps one
// input's matrix from reaching the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    const std::string file = fuzz_support::WriteScratch("physics.json", data, size);
    (void)trayek::LayerCollisionMatrix::Load(file);
    for (int a = 0; a < 32; ++a) (void)trayek::LayerCollisionMatrix::Row(a);
    trayek::LayerCollisionMatrix::Reset();
    return 0;
}
