#pragma once
// What the device can do, as the app finds it when it opens its window. Headless runs keep the
// defaults: shadows supported, no device name.
#include <string>

namespace trayek {

class SystemInfo {
public:
    static inline bool supportsShadows = true;
    static inline std::string graphicsDeviceName = "headless";
    static inline int graphicsMemorySize = 0;  // megabytes; 0 when unknown
};

}  // namespace trayek
