#include "engagement/Vant_ShareImage.h"

#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/render/ScreenCapture.h"
#include "services/Vant_DeviceServices.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <memory>

using namespace trayek;
namespace fs = std::filesystem;

REGISTER_COMPONENT(Vant_ShareImage, trayek::Component)
    .Field("pathLabel", &Vant_ShareImage::pathLabel)
    .Field("storeLink", &Vant_ShareImage::storeLink)
    .Operation("shareImage", &Vant_ShareImage::shareImage)
    .Operation("HidePath", &Vant_ShareImage::HidePath);

void Vant_ShareImage::Awake() { gameLink = "Download now " + storeLink; }

std::string Vant_ShareImage::FileName(const std::tm& t) {
    return fmt::format("{:04}-{:02}-{:02}-{:02}{:02}{:02}.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                       t.tm_hour, t.tm_min, t.tm_sec);
}

namespace {

// A screen capture under way: filled in by the capture's callback.
struct CaptureWait {
    ScreenCaptureResult result;
    bool finished = false;
};

std::shared_ptr<CaptureWait> StartCapture(Component& owner, const std::string& file) {
    auto wait = std::make_shared<CaptureWait>();
    ScreenCapture::CaptureScreenshot(
        file, ScreenCaptureCallback::Bind(&owner, 1, [wait](const ScreenCaptureResult& r) {
            wait->result = r;
            wait->finished = true;
        }));
    return wait;
}
fs::path Home() {
    const char* h = std::getenv("HOME");
    return h && *h ? fs::path(h) : fs::path();
}

// The value of XDG_PICTURES_DIR in the user-dirs file: "$HOME/Pictures" or an absolute path.
fs::path FromUserDirs() {
    fs::path config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c && fs::path(c).is_absolute())
        config = c;
    else if (!Home().empty())
        config = Home() / ".config";
    else
        return {};
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            if (Home().empty()) return {};
            value = Home().string() + value.substr(5);
        }
        fs::path p(value);
        // The user-dirs file names the home folder itself when pictures have no folder of their own.
        if (p.is_absolute() && p != Home()) return p;
    }
    return {};
}
}  // namespace

fs::path Vant_ShareImage::PicturesFolder() {
    fs::path p;
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env && fs::path(env).is_absolute())
        p = env;
    else
        p = FromUserDirs();
    std::error_code ec;
    if (p.empty() || !fs::is_directory(p, ec)) return {};
    return p;
}

std::string Vant_ShareImage::SharedText() const { return shareText + gameLink; }

void Vant_ShareImage::Show(const std::string& text) {
    if (Text* label = pathLabel.Get()) {
        label->text = text;
        label->gameObject().SetActive(true);
        CancelInvoke("HidePath");
        Invoke("HidePath", kPathShownFor);
    }
}

void Vant_ShareImage::HidePath() {
    if (Text* label = pathLabel.Get()) label->gameObject().SetActive(false);
}

void Vant_ShareImage::shareImage() {
    if (isProcessing) return;
    // Set before anything waits, so a second press in the same frame finds the share under way.
    isProcessing = true;
    AudioManager::Play("Camera_Click");
    StartCoroutine(Share());
}

Routine Vant_ShareImage::Share() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const fs::path folder = PicturesFolder();
    // Without a pictures folder a bare name goes into the profile folder.
    const fs::path file = folder.empty() ? fs::path(FileName(local)) : folder / FileName(local);
    // The request is made outside this routine and the wait looks through a plain pointer: a
    // temporary holding a shared pointer inside a routine's statement was destroyed twice by the
    // compiler (the sanitizer build caught the early free), so the routine keeps none.
    const std::shared_ptr<CaptureWait> wait = StartCapture(*this, file.string());
    const CaptureWait* waiting = wait.get();
    co_await Until([waiting] { return waiting->finished; });
    const ScreenCaptureResult* result = &wait->result;
    if (!result->ok) {
        Log::Error("Vant_ShareImage on \"{}\": the picture was not taken: {}", gameObject().name,
                   result->error);
        Show("The picture could not be saved");
        isProcessing = false;
        co_return;
    }
    Show(result->path);
    GameTrace::Write("share", {{"path", result->path}, {"type", kType}, {"subject", subject}});
    Log::Info("Picture saved to \"{}\"", result->path);
    const fs::path shown = fs::path(result->path).parent_path();
    if (!Vant_DeviceServices::OpenFolder(shown.string()))
        Log::Error("Vant_ShareImage on \"{}\": the folder \"{}\" could not be opened", gameObject().name,
                   shown.string());
    isProcessing = false;
}
