/*
 * Restores the headless defaults on a static reset, dropping what was written about the device.
 */
#include "platform/render/SystemInfo.h"

#include "platform/engine/Engine.h"

namespace trayek {

TRAYEK_STATIC_RESET(SystemInfo) {
    SystemInfo::supportsShadows = true;
    SystemInfo::graphicsDeviceName = "headless";
    SystemInfo::graphicsMemorySize = 0;
}

}  // namespace trayek
