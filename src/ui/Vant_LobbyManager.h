#pragma once
// The main menu: the driver's name and lifetime statistics, every setting, the city and the
// weather of the next drive, the prompt to continue or discard a saved drive, the menu screens and
// the garage's catalogue lists, the games service's screens, and the ads asked for at fixed
// moments. It also holds the garage's prices.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

class Vant_LobbyManager : public trayek::Component {
public:
    static constexpr int kNameLimit = 20;  // characters of a driver's name

    std::vector<trayek::Ref<trayek::GameObject>> bottomMenusScreen;
    std::vector<trayek::Ref<trayek::GameObject>> rightMenusScreen;
    std::vector<trayek::Ref<trayek::GameObject>> accList;
    trayek::Ref<trayek::GameObject> activatedScreen;
    trayek::Ref<trayek::GameObject> activatedAccList;
    trayek::Ref<trayek::GameObject> lastSessionScreen;
    trayek::Ref<trayek::GameObject> hoonkaPromotion;
    std::vector<trayek::Ref<trayek::Toggle>> highGraphicToggle;
    std::vector<trayek::Ref<trayek::Toggle>> steerToggle;
    std::vector<trayek::Ref<trayek::Toggle>> languageToggle;
    std::vector<trayek::Ref<trayek::Toggle>> positionToggle;
    trayek::Ref<trayek::Toggle> muteSound;
    trayek::Ref<trayek::Toggle> spionToggle;
    trayek::Ref<trayek::Toggle> notifToggle;
    trayek::Ref<trayek::InputField> playerName;
    trayek::Ref<trayek::Text> playerName2;
    trayek::Ref<trayek::Text> statisticIncome;
    trayek::Ref<trayek::Text> statisticPassenger;
    trayek::Ref<trayek::Text> statisticDistance;
    trayek::Ref<trayek::Text> statisticPlaytime;
    trayek::Ref<trayek::Text> statisticSpent;  // money spent in total
    trayek::Ref<trayek::GameObject> DayDark;
    trayek::Ref<trayek::GameObject> NightDark;
    trayek::Ref<trayek::GameObject> AutoDark;
    trayek::Ref<trayek::GameObject> CloudDark;
    trayek::Ref<trayek::Text> journey_destination;
    // Dimming overlays of the city buttons, each named after its city and "Dark" ("JakartaDark"):
    // all but the chosen city's are shown, as the weather buttons show theirs.
    std::vector<trayek::Ref<trayek::GameObject>> cityDark;
    trayek::Ref<trayek::GameObject> quitConfirm;  // "Quit the game?"; none: quitting asks nothing
    // The companion musical-horn app: its package identifier and store page.
    std::string hoonkaBundleId = "com.trayek.hoonka";
    std::string hoonkaStoreAddress = "https://play.google.com/store/apps/details?id=com.trayek.hoonka";
    std::string lobbyMusic;  // the audio item played while the lobby is open; none: silence

    static inline trayek::Static<int> TBM = 0;
    static inline trayek::Static<int> TRM = 0;
    static constexpr int stroboPrice = 1000000;
    static constexpr int upgradeSHD = 250000;
    static constexpr int sddPrice = 1000000;
    static constexpr int liveryPrice = 100000;
    static constexpr int velgPrice = 50000;
    static constexpr int bumperPrice = 50000;
    static constexpr int klaksonPrice = 20000;

    static constexpr const char* kWeatherKey = "SELECTED_WHEATHER_CUSTOM";
    static constexpr const char* kLanguageKey = "Localization";
    static constexpr int kLanguages = 2;

    static trayek::Static<trayek::Ref<Vant_LobbyManager>> Instance;

    void SelectSteerMethod(int index);
    void SetHighQuality(int i);
    void SetMute(bool b);
    void SetSpion(bool b);
    void SetNotification(bool b);
    void ToggleLeftRight(bool b);
    void SelectLanguage(int index);
    void SavePlayerName(const std::string& n);
    void SelectCity(const std::string& c);
    void CheckLastSession();
    void DeleteLastSession();
    void ContinueLastSession();
    void ToggleBottomMenu(int id);
    void ToggleRightMenu(int id);
    void ToggleAccList(int id);
    void DeactivateMenu();
    void SelectWheatherFromCustom(const std::string& getWheatherName);
    void HideHoonkaPromotion(bool b);
    void GoToHoonka();
    void ShowAchievement();
    void ShowLeaderboard();
    void show_Banner();
    void hide_Banner();
    void Show_Int();
    // Quitting from the lobby asks first: AskQuit shows the confirmation (or quits at once when the
    // scene has none), StayInGame closes it, ConfirmQuit quits.
    void AskQuit();
    void StayInGame();
    void ConfirmQuit();

    // A typed name as the game keeps it: at most kNameLimit characters, without control characters.
    static std::string CleanName(std::string_view typed);
    // "hh:mm:ss", preceded by the days and a point from a day on ("1.02:05:03").
    static std::string PlayTimeText(std::chrono::seconds span);
    // A stored setting index kept within 0..count-1 (0 when it is outside).
    static int ClampIndex(int value, int count, std::string_view what);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OpenScreen(const trayek::Ref<trayek::GameObject>& screen);
    // The lifetime statistics from the store into their labels.
    void FillStatistics();
    // Lights the button of city `c` and dims the others.
    void ShowCity(const std::string& c);
    // A menu bar's button: closes the open screen, opens screen `id` of the bar, and asks for an
    // interstitial every `interstitialEvery` openings of that bar.
    void ToggleMenu(trayek::Static<int>& opened, int interstitialEvery,
                    const std::vector<trayek::Ref<trayek::GameObject>>& screens, int id, const char* bar);
};
