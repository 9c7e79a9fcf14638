// The one JSON reading path: parsing, describing values for messages and reading numbers in range.
#include "FuzzSupport.h"
#include "platform/data/JsonFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::Quiet();
    nlohmann::json j;
    std::string why;
    if (!trayek::ParseJson(fuzz_support::Text(data, size), j, why)) return 0;
    (void)trayek::DescribeJson(j);
    // Every value of the top level, read as each kind of number a reader asks for.
    auto read = [&](const nlohmann::json& v) {
        int64_t i = 0;
        float f = 0;
        double d = 0;
        std::string w;
        (void)trayek::JsonInteger(v, 0, 31, i, w);
        (void)trayek::JsonInteger(v, INT64_MIN, INT64_MAX, i, w);
        (void)trayek::JsonFloat(v, f, w);
        (void)trayek::JsonDouble(v, d, w);
        (void)trayek::DescribeJson(v);
    };
    read(j);
    if (j.is_structured())
        for (const auto& v : j) read(v);
    (void)j.dump();
    return 0;
}
