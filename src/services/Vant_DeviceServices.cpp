/*
 * Records each address and folder it is asked to open, and passes folders on to a replaceable
 * launcher. The default launcher spawns the program and returns at once, keeping its process id so
 * that a later start can collect it.
 */
#include "services/Vant_DeviceServices.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {
trayek::Static<std::vector<std::string>> opened;
trayek::Static<std::vector<std::string>> openedFolders;

// Programs started and not yet collected.
std::vector<pid_t> children;

// Starts the program without waiting for it; its own children that ended are collected on the
// next start.
bool Spawn(const std::vector<std::string>& argv) {
    // With WNOHANG, waitpid gives 0 only for a child still running; an ended child or an error
    // drops the entry.
    std::erase_if(children, [](pid_t c) { return waitpid(c, nullptr, WNOHANG) != 0; });
    std::vector<char*> args;
    // The pointers borrow from `argv`, which outlives the call; the list must end in a null
    // pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        trayek::Log::Error("\"{}\" cannot be started: {}", argv[0], std::strerror(rc));
        return false;
    }
    children.push_back(pid);
    return true;
}

trayek::Static<Vant_DeviceServices::Launcher> launcher{Vant_DeviceServices::Launcher(&Spawn)};
}  // namespace

void Vant_DeviceServices::OpenURL(std::string_view address) {
    trayek::Log::Info("Opening {}", address);
    opened.emplace_back(address);
}

const std::vector<std::string>& Vant_DeviceServices::OpenedURLs() { return opened; }

bool Vant_DeviceServices::OpenFolder(const std::string& folder) {
    trayek::Log::Info("Opening the folder \"{}\"", folder);
    openedFolders.push_back(folder);
    const Launcher& start = launcher;
    // An empty launcher counts as a failed start.
    return start && start({"xdg-open", folder});
}

const std::vector<std::string>& Vant_DeviceServices::OpenedFolders() { return openedFolders; }

void Vant_DeviceServices::SetLauncher(Launcher l) { launcher = std::move(l); }
