#pragma once
// The game's door to the device's own services: opening a web or store address. Until the device
// side is connected an address is written to the log and kept for the run.
#include <string>
#include <string_view>
#include <vector>

class Vant_DeviceServices {
public:
    static void OpenURL(std::string_view address);
    // Every address opened in this run, oldest first.
    static const std::vector<std::string>& OpenedURLs();
};
