#pragma once
// The game's door to the device's own services: opening a web or store address. Until the device
// side is connected an address is written to the log and kept for the run.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Vant_DeviceServices {
public:
    static void OpenURL(std::string_view address);
    // Every address opened in this run, oldest first.
    static const std::vector<std::string>& OpenedURLs();

    // Shows a folder in the desktop's file manager through its opener ("xdg-open"), started with
    // an argument vector: no shell ever reads the path. False when it cannot be started.
    static bool OpenFolder(const std::string& folder);
    static const std::vector<std::string>& OpenedFolders();
    // What starts a program from its argument vector; tests put their own in.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncher(Launcher launcher);
};
