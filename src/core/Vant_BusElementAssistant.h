#pragma once
// The player's bus: the component on its root that the rest of the game reaches through its
// static accessors. Its trip side burns fuel and counts distance from the vehicle's speed, keeps
// the passengers, musical-horn answers and bonuses of the trip, places the bus when a drive begins
// or continues, lets the passengers off at a terminal and stores the drive when it leaves. Its cabin
// side is the door with its camera and brake hold, the lights, indicators, wiper, horns, strobe,
// the AI-traffic switch and the bought appearance.
#include "core/Vant_TripTotal.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneEvent.h"
#include "platform/engine/StaticState.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Projector.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

class Vant_IntereriorChair;
class Vant_PassengerBehaviour;
class Vant_StroboController;
class Vant_UIToggleSprite;
class Vant_Waypoint;

class Vant_BusElementAssistant : public trayek::Component {
public:
    // ---- Trip --------------------------------------------------------------------------------
    trayek::Ref<trayek::VehicleController> vehicle;  // on the same object
    trayek::Ref<Vant_IntereriorChair> chairs;        // among the child objects
    float totalDistance = 0;                         // km of the current trip
    float maxFuel = 65;
    float fuel = 0;           // from the store before the first frame; may end a step below 0
    int passengerFee = 1000;  // replaced by the body's fare whenever the bus becomes active
    int bonusDistance = 0;    // money per unit of reported distance
    int hoonkaCount = 0;      // musical-horn answers this trip
    trayek::Ref<trayek::Image> fuelImg;
    trayek::Ref<trayek::Image> fuelImg2;
    trayek::Ref<trayek::Text> totalChairLabel;
    trayek::Ref<trayek::Text> totalChairLabel2;
    // Walking points at the door: 0 where boarding passengers head first, 2 where leaving ones start.
    std::vector<trayek::Ref<Vant_Waypoint>> stair;
    trayek::Ref<Vant_Waypoint> driverSeat;
    trayek::Ref<trayek::DrivingCamera> cam;
    trayek::Ref<trayek::GameObject> uiCanvas;       // the HUD, shown once the bus is placed
    trayek::Ref<trayek::GameObject> supirGO;        // the driver figure in the cab
    trayek::Ref<trayek::GameObject> sceneTilangGO;  // the fine set piece placed beside the bus

    // ---- Cabin -------------------------------------------------------------------------------
    trayek::Ref<trayek::GameObject> doorButton;  // the HUD's door button
    trayek::Ref<trayek::Animator> doorAnim;      // float "speed", state "Door"
    bool doorState = false;                      // the door is open
    int camID = 0;                               // the view to return to after the door view
    trayek::Ref<trayek::Animator> wiperAnim;     // bool "BoolOn"
    trayek::Ref<trayek::GameObject> lights;
    trayek::Ref<trayek::Projector> lightLeft;
    trayek::Ref<trayek::Projector> lightRight;
    int lightIndex = 0;  // 0 off, 1 low beam, 2 high beam
    std::shared_ptr<trayek::Material> lampMaterial;
    trayek::Ref<trayek::GameObject> lightFlare1;
    trayek::Ref<trayek::GameObject> lightFlare2;
    trayek::Ref<trayek::GameObject> sideMirror;
    trayek::Ref<trayek::GameObject> seinKiri;
    trayek::Ref<trayek::GameObject> seinKanan;
    trayek::Ref<trayek::GameObject> binarSeinKiri;
    trayek::Ref<trayek::GameObject> binarSeinKanan;
    bool emergency = false;
    trayek::Ref<trayek::GameObject> strobo;
    trayek::Ref<Vant_StroboController> stroboController;
    trayek::Ref<Vant_UIToggleSprite> stroboToggle;
    trayek::Ref<trayek::GameObject> spawnerAdd;
    trayek::Ref<trayek::GameObject> spawnerRemove;
    trayek::Ref<trayek::Text> spawnerLabel;
    trayek::Ref<trayek::GameObject> bodySHD;
    std::shared_ptr<trayek::Material> liveryMaterial;
    std::shared_ptr<trayek::Material> kacaMaterial;
    std::vector<std::shared_ptr<trayek::Texture>> livery;
    std::shared_ptr<trayek::Material> velgMaterial;
    std::vector<glm::vec2> velgOffset;  // texture offset per rim on the shared sheet
    trayek::Ref<trayek::MeshFilter> frontBumperMeshFilter;
    trayek::Ref<trayek::MeshFilter> rearBumperMeshFilter;
    std::vector<std::shared_ptr<trayek::Mesh>> bumperFront;
    std::vector<std::shared_ptr<trayek::Mesh>> bumperRear;

    // The player's bus of the current scene; none when there is none.
    static trayek::Static<trayek::Ref<Vant_BusElementAssistant>> _Instance;
    // The event of the stop or terminal where the bus may open its door; none until a zone offers
    // it, and none again once that zone is gone.
    static trayek::Static<trayek::SceneEventRef> OnDoorOpen;
    static trayek::Static<trayek::Event<>> OnBusDoorOpen;
    static trayek::Static<trayek::Event<>> OnBusDoorClose;
    static trayek::Static<trayek::Event<>> OnHoonka;

    // ---- Static accessors (the instance's values; 0, false or none without a bus) -----------
    static float Distance();       // km as integrated
    static float TotalDistance();  // km x 16: as reported to the player
    static int TotalPassenger();   // occupied seats
    static int HoonkaCount();
    // The current trip's figures with their bonuses and total.
    static Vant_TripTotal TripTotal();
    static int PassengerBonus();
    static int HoonkaBonus();
    static int DistanceBonus();
    static float Fuel();
    static void SetFuel(float value);
    static float MaxFuel();
    static float GetCapacityByPercentage(float p);
    static bool ChairAvailable();
    static trayek::Transform* Chair();  // takes a free seat, or none
    static Vant_Waypoint* Stair(int index);
    static Vant_Waypoint* Driver();
    static trayek::VehicleController* Vehicle();
    static bool DoorOpen();

    // ---- Trip operations ---------------------------------------------------------------------
    void Reset();
    // Listener of OnTripEnd: the trip's figures go into the lifetime statistics.
    void RecordTrip();
    void TerminalStop();
    void DeleteLastSession();
    static void ContinueLastSession();
    static void SpawnBus(const glm::vec3& pos, const glm::quat& rot);
    static void IncreaseHoonkaScore(int i);

    // ---- Cabin operations --------------------------------------------------------------------
    static void ToggleDoor();
    static void ToggleDoorButton(bool b);
    void ToggleLight();
    void CheckLight(bool b);
    void SetLampOn(bool b);
    void ToggleSeinKiri();
    void ToggleSeinKanan();
    void ToggleEmergency();
    static void ToggleWiper();
    void KlaksonOn();
    void stop_horn();
    void Hoonka1On();
    void Hoonka2On();
    void ToggleStrobo();
    void ToggleSpawner();
    void SetAirBrake();
    void SetSpok2();
    void Spok2();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // Shared by the trip half (Vant_BusElementAssistant.cpp) and the cabin half
    // (Vant_BusElementAssistantCabin.cpp).
    static Vant_BusElementAssistant* BusFor(const char* operation);  // logs when there is no bus
    static bool IsActive(const trayek::Ref<trayek::GameObject>& go);
    static void Flip(const trayek::Ref<trayek::GameObject>& go);
    // Burns fuel for `dt` seconds at `speed` km/h, updates the gauges and raises the empty tank
    // when it is at or below 0.
    void FuelStep(float dt, float speed);
    int OccupiedSeats() const;
    // `value` plus `step`, summed in double in `sum`.
    static float Accumulate(float value, double& sum, double step);
    void ApplyAppearance();
    void CabinViewEntered();
    void TopViewEntered();
    void SetLightReach(float reach);
    void OpenDoor();
    void CloseDoor();
    trayek::Routine DropOffSequence();
    // Passengers collected for the drop-off and not yet told to get off go back to the pool.
    void RecycleUndroppedPassengers();

    std::vector<trayek::Ref<Vant_PassengerBehaviour>> dropOff_;  // in hierarchy order
    size_t dropped_ = 0;                                         // how many of them have got off
    trayek::Coroutine dropOffRoutine_;
    bool dropOffRunning_ = false;
    double startPlayTime = 0;  // unscaled seconds when play time began counting
    bool playTimeCounting_ = false;
    bool firstFrameDone_ = false;
    double distanceSum_ = 0;
    double fuelSum_ = 0;
};
