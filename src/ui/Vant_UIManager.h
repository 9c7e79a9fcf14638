#pragma once
// The HUD manager of a driving scene: the on-screen driving controls, the passenger count, the
// gear icon, the power button, the dashboard and the HUD's opacity, the in-game settings announced
// through static events, and the session dialogs (trip result, fine, empty fuel, toll, AI removal)
// with the entry points through which rewards are granted.
#include "platform/anim/Animator.h"
#include "platform/data/AssetRef.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/VehicleController.h"

#include <string>
#include <string_view>
#include <vector>

class Vant_UIManager : public trayek::Component {
public:
    using TreeEventHandler = trayek::Delegate<>;
    using QualityEventHandler = trayek::Delegate<int>;
    using ControlEventHandler = trayek::Delegate<bool>;
    using MuteEventHandler = trayek::Delegate<bool>;
    using TerminalEventHandler = trayek::Delegate<>;

    // HUD.
    trayek::Ref<trayek::Text> passengerLabel;
    trayek::Ref<trayek::Text> passengerLabel2;
    trayek::Ref<trayek::RectTransform> gear;  // the sign of its vertical scale: + drive, - reverse
    trayek::Ref<trayek::Text> gearText;
    trayek::Ref<trayek::GameObject> dashboardGO;
    trayek::Ref<trayek::GameObject> supirIndicatorGO;
    trayek::Ref<trayek::Image> doorBtnImg;
    trayek::AssetRef doorClose;  // shown while the door is open
    trayek::AssetRef doorOpen;   // shown while the door is shut
    trayek::Ref<trayek::Image> powerBtnImg;
    trayek::AssetRef powerOff;
    trayek::AssetRef powerOn;
    trayek::Ref<trayek::Animator> dashboardAnim;  // float "FloatMultiplier", state "DashboardUI"
    trayek::Ref<trayek::CanvasGroup> hudGroup;
    std::vector<trayek::Ref<trayek::Toggle>> highGraphicToggle;  // by quality 0, 1, 2
    std::vector<trayek::Ref<trayek::Toggle>> steerToggle;        // by steering method 0, 1, 2
    // [0] is on while the controls are swapped, [1] while they are not.
    std::vector<trayek::Ref<trayek::Toggle>> positionToggle;
    trayek::Ref<trayek::RectTransform> directionControl;
    trayek::Ref<trayek::RectTransform> gasControl;
    trayek::Ref<trayek::RectTransform> brakeControl;

    // Trip result dialog.
    trayek::Ref<trayek::GameObject> resultGO;
    trayek::Ref<trayek::Button> resultIklan;  // doubles the earnings through an ad
    trayek::Ref<trayek::Text> distanceResult;
    trayek::Ref<trayek::Text> distanceBonusResult;
    trayek::Ref<trayek::Text> passengerResult;
    trayek::Ref<trayek::Text> passengerBonusResult;
    trayek::Ref<trayek::Text> hoonkaResult;
    trayek::Ref<trayek::Text> hoonkaBonusResult;
    trayek::Ref<trayek::Text> totalLabel;

    // Fine, toll, empty-fuel and traffic-removal dialogs.
    trayek::Ref<trayek::GameObject> tilangGO;
    trayek::Ref<trayek::GameObject> tilangAds;  // the ad offer beside the fine and empty-fuel dialogs
    trayek::Ref<trayek::Text> tilangLabel;
    trayek::Ref<trayek::GameObject> tollPaymentGo;
    trayek::Ref<trayek::GameObject> tollAds;
    trayek::Ref<trayek::Text> tollLabel;
    trayek::Ref<trayek::GameObject> emptyFuelGo;
    trayek::Ref<trayek::Text> emptyFuelPriceLabel;
    trayek::Ref<trayek::GameObject> aiRemovalAd;
    trayek::Ref<trayek::Text> aiRemovalText;

    // Pause menu and in-game settings.
    trayek::Ref<trayek::GameObject> pauseGO;              // the pause menu
    trayek::Ref<trayek::GameObject> settingsGO;           // the settings panel opened from it
    std::vector<trayek::Ref<trayek::Toggle>> timeToggle;  // day, evening, night
    trayek::Ref<trayek::Toggle> muteToggle;
    trayek::Ref<trayek::Toggle> spionToggle;
    trayek::Ref<trayek::Toggle> notifToggle;

    // Preference keys of the fine and the toll, and their amounts while the keys are absent.
    static constexpr std::string_view DENDA_TILANG = "DendaTilang";
    static constexpr std::string_view BIAYA_TOLL = "BiayaToll";
    static constexpr int DEFAULT_DENDA_TILANG = 1000;
    static constexpr int DEFAULT_BIAYA_TOLL = 500;
    // The hours of the time-of-day settings.
    static constexpr float DAY_HOUR = 9, EVENING_HOUR = 17, NIGHT_HOUR = 20;

    static trayek::Static<trayek::Ref<Vant_UIManager>> Instance;
    static trayek::Static<trayek::Event<>> OnTreeToggle;
    static trayek::Static<trayek::Event<int>> OnQualitySet;
    static trayek::Static<trayek::Event<bool>> OnReverse;
    static trayek::Static<trayek::Event<bool>> OnMute;
    static trayek::Static<trayek::Event<>> OnContinue;
    // Set when a rewarded ad removed the queue ahead or a fuel pump's panel opened; cleared when
    // the traffic offer is hidden. The speed-checked zones read it.
    static trayek::Static<bool> Removed;

    // ---- Driving controls and settings (bound to the HUD's buttons and toggles) ------------
    // 0 the on-screen steering control, 1 the on-screen steering wheel, 2 tilting the device.
    void SelectSteerMethod(int index);
    // Paused, the game clock runs at 0.01 rather than stopping.
    void TogglePause(bool b);
    void ToggleSceneObject(trayek::GameObject* go);
    void ChangeScebe(int i);
    void ToggleBusDoor();
    void ToggleWiper();
    // A touch on the empty part of the screen began (true) or ended (false).
    void ToggleTouch(bool b);
    // Whether the player holds a touch that began on the empty part of the screen.
    static bool IsTouch();
    // Writes the bus's passenger count into both passenger labels.
    void UpdatePassengerLabel();
    // Flips the gear icon between drive and reverse; the gear lever reports each change once.
    static void ReverseGearIcon();
    void ToggleTree();
    // The power button's picture follows the engine.
    void TogglePowerButton();
    void ToggleDashboardUI();
    // Steps the HUD's opacity through 1, 0.5, 0.
    void ToggleHUDVisibility();
    void SetLowQuality(bool b);
    void SetMediumQuality(bool b);
    void SetHighQuality(bool b);
    void SetMute(bool b);
    void SetSpion(bool b);
    void SetNotif(bool b);
    // Puts the pedals on the right and the steering control on the left when true.
    void ToggleLeftRight(bool isReverse);

    // Sky hour of the time-of-day toggles; the flag is ignored, so switching a toggle off also
    // sets its hour (the toggles are exclusive: the one switched off goes first).
    void SetDay(bool D);
    void SetEvening(bool D);
    void SetNight(bool D);
    // Shows or hides the minimap (remembered across drives).
    void ToggleMinimap();
    // The hour the time-of-day settings set last, or -1 before any.
    static float SkyHour();
    // Pause menu: shows or hides it, pausing the game while it is shown.
    void TogglePauseMenu();
    void ShowSettings();
    void HideSettings();
    // Back from the pause menu to the lobby: the game clock runs at full speed again first.
    void LeaveMap();
    // The gear icon shows the vehicle's actual gear.
    void SyncGearIcon();

    // ---- Trip result -----------------------------------------------------------------------
    // Shows the trip's distance, passengers and horn answers with their bonuses and keeps their
    // sum, which closing pays out. The totals come from the bus (Vant_TripTotal); the lifetime
    // statistics are recorded by the bus and the save manager.
    void ShowResult();
    // Confirms the result: the money manager pays the total out, then the dialog closes and the
    // next trip starts.
    void CloseResult();
    // The trip's earnings as last shown.
    int Total() const { return total; }
    void DoubleResult();
    void double_reward();

    // ---- Fine -------------------------------------------------------------------------------
    void ShowTilang();
    // Pays the fine; on a refusal the dialog stays open beside the money panel.
    void BayarTilang();
    void traffic_reward();
    // Settles the fine without payment.
    void HideTilang();
    void petrolReward();

    // ---- Empty fuel -------------------------------------------------------------------------
    void ShowEmptyFuel();
    void BuyEmptyFuel();
    void fuel_reward();
    // Adds the emergency fuel, releases the bus and closes.
    void HideEmptyFuel();
    // 20 % above the fuel stations' price of 15 % of the tank.
    int EmergencyFuelPrice() const { return emptyFuelPrice; }

    // ---- Toll -------------------------------------------------------------------------------
    void ShowTollPayment();
    void BayarToll();
    void Toll_Reward();
    void HideTollPayment();
    void reward_toll();

    // ---- Traffic removal --------------------------------------------------------------------
    // The offer to remove the queue or the train ahead, with the offer zone's text.
    virtual void ShowAIRemoval(std::string text);
    // Also a listener of the hub's OnTrafficEnd, which passes the offer's text.
    virtual void HideAIRemoval(std::string text = {});
    // The offer's own buttons: ask for the ad again, or put the offer away.
    void RequestAIRemoval();
    void DismissAIRemoval();
    // The fixed reward kind of an offer text in either language: the train's when it names one.
    static std::string_view TrafficRewardKind(std::string_view text);

    // ---- Grants of rewarded ads (the ad orchestration calls them once per granted kind) ------
    // Each grants only while its dialog is open and returns whether it did.
    bool ResultReward();
    bool RewardDouble();
    bool RewardTraffic();
    bool RewardFuel();
    bool RewardToll();
    bool RemoveQueueReward();
    bool RemoveTrainReward();

    // Which session dialogs are open now.
    bool ResultOpen() const;
    bool TilangOpen() const;
    bool EmptyFuelOpen() const;
    bool TollOpen() const;
    bool AIRemovalOpen() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void SetQuality(int quality);
    void SetSkyHour(float hour);
    // The driving camera switched to its cabin or top view.
    void ShowDashboard();
    // Session-event listeners (the hub's events carry no argument).
    void OnTripEnded() { ShowResult(); }
    void GearChanged(int direction);
    void WatchGear(bool on);
    // Gives the bus back to the player after a fine or an empty tank.
    static void ReleaseBus();
    void HideFuelDialog(const char* how);
    // A dialog that asks for money (fine, toll): the big banner and the dialog's ad panel, the amount,
    // the dialog, and its line in the trace.
    void ShowCharge(const trayek::Ref<trayek::GameObject>& adsPanel, const trayek::Ref<trayek::Text>& label,
                    const trayek::Ref<trayek::GameObject>& dialog, const char* name, int amount);
    void CloseTilang(const char* how);
    void CloseToll(const char* how);

    int total = 0;
    bool doubled = false;    // the shown result was doubled by an ad
    bool resultPaid = true;  // the shown result's total has been credited
    int emptyFuelPrice = 0;
    trayek::Ref<trayek::VehicleController> gearVehicle_;
    bool isTouchEmptyArea = false;
    std::vector<float> hudVisibility = {1.0f, 0.5f, 0.0f};
    int visibilityIndex = 0;
};
