#pragma once
// The share button: takes a picture of the next drawn frame, writes it as a PNG into the player's
// pictures folder (the profile folder where there is none), shows where, and hands it on. A
// desktop has no share sheet, so the folder is opened with the desktop's own opener.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"

#include <ctime>
#include <filesystem>
#include <string>

class Vant_ShareImage : public trayek::Component {
public:
    static constexpr const char* kType = "image/png";

    trayek::Ref<trayek::Text> pathLabel;  // shows where the picture went, or why it failed
    // The store link of the game, a setting.
    std::string storeLink = "https://play.google.com/store/apps/details?id=com.trayek.bus";

    static constexpr float kPathShownFor = 6.0f;

    void shareImage();
    void HidePath();
    bool processing() const { return isProcessing; }

    // The picture's name for a local time: "YYYY-MM-DD-HHMMSS.png".
    static std::string FileName(const std::tm& local);
    // The player's pictures folder (XDG's), or an empty path when there is none.
    static std::filesystem::path PicturesFolder();
    // The text the share carries.
    std::string SharedText() const;

protected:
    void Awake() override;
    // A share cut short (the button hidden) must not keep the button from working again.
    void OnDisable() override { isProcessing = false; }

private:
    trayek::Routine Share();
    void Show(const std::string& text);

    bool isProcessing = false;
    std::string shareText = "Realistic bus driving with simple control, so much FUN!!\n";
    std::string gameLink;
    std::string subject = "Play Now!";
};
