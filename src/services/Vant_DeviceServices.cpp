#include "services/Vant_DeviceServices.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {
trayek::Static<std::vector<std::string>> opened;
}

void Vant_DeviceServices::OpenURL(std::string_view address) {
    trayek::Log::Info("Opening {}", address);
    opened.emplace_back(address);
}

const std::vector<std::string>& Vant_DeviceServices::OpenedURLs() { return opened; }
