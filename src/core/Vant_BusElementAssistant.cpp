// The trip half of the player's bus and its registration: static accessors, lifecycle, fuel and
// distance, the drop-off at a terminal and the saved drive. The cabin half is in
// Vant_BusElementAssistantCabin.cpp.
#include "core/Vant_BusElementAssistant.h"

#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_IntereriorChair.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Shader.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RefSetters.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_ObjectPool.h"
#include "traffic/Vant_Waypoint.h"
#include "ui/Vant_UIToggleSprite.h"
#include "world/Vant_StroboController.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

using trayek::GameObject;
using trayek::Log;
using trayek::SaveStore;

// Awake sets this to the bus, and the static accessors below reach their data through it.
trayek::Static<trayek::Ref<Vant_BusElementAssistant>> Vant_BusElementAssistant::_Instance;
trayek::Static<trayek::SceneEventRef> Vant_BusElementAssistant::OnDoorOpen;
trayek::Static<trayek::Event<>> Vant_BusElementAssistant::OnBusDoorOpen;
trayek::Static<trayek::Event<>> Vant_BusElementAssistant::OnBusDoorClose;
trayek::Static<trayek::Event<>> Vant_BusElementAssistant::OnHoonka;

REGISTER_COMPONENT(Vant_BusElementAssistant, trayek::Component)
    // Trip.
    .Field("vehicle", &Vant_BusElementAssistant::vehicle)
    .Field("chairs", &Vant_BusElementAssistant::chairs)
    .Field("maxFuel", &Vant_BusElementAssistant::maxFuel)
    .Field("passengerFee", &Vant_BusElementAssistant::passengerFee)
    .Field("bonusDistance", &Vant_BusElementAssistant::bonusDistance)
    .Field("fuelImg", &Vant_BusElementAssistant::fuelImg)
    .Field("fuelImg2", &Vant_BusElementAssistant::fuelImg2)
    .Field("totalChairLabel", &Vant_BusElementAssistant::totalChairLabel)
    .Field("totalChairLabel2", &Vant_BusElementAssistant::totalChairLabel2)
    .Field("stair", &Vant_BusElementAssistant::stair)
    .Field("driverSeat", &Vant_BusElementAssistant::driverSeat)
    .Field("cam", &Vant_BusElementAssistant::cam)
    .Field("uiCanvas", &Vant_BusElementAssistant::uiCanvas)
    .Field("supirGO", &Vant_BusElementAssistant::supirGO)
    .Field("sceneTilangGO", &Vant_BusElementAssistant::sceneTilangGO)
    // Cabin.
    .Field("doorButton", &Vant_BusElementAssistant::doorButton)
    .Field("doorAnim", &Vant_BusElementAssistant::doorAnim)
    .Field("camID", &Vant_BusElementAssistant::camID)
    .Field("wiperAnim", &Vant_BusElementAssistant::wiperAnim)
    .Field("lights", &Vant_BusElementAssistant::lights)
    .Field("lightLeft", &Vant_BusElementAssistant::lightLeft)
    .Field("lightRight", &Vant_BusElementAssistant::lightRight)
    .Field("lampMaterial", &Vant_BusElementAssistant::lampMaterial)
    .Field("lightFlare1", &Vant_BusElementAssistant::lightFlare1)
    .Field("lightFlare2", &Vant_BusElementAssistant::lightFlare2)
    .Field("sideMirror", &Vant_BusElementAssistant::sideMirror)
    .Field("seinKiri", &Vant_BusElementAssistant::seinKiri)
    .Field("seinKanan", &Vant_BusElementAssistant::seinKanan)
    .Field("binarSeinKiri", &Vant_BusElementAssistant::binarSeinKiri)
    .Field("binarSeinKanan", &Vant_BusElementAssistant::binarSeinKanan)
    .Field("strobo", &Vant_BusElementAssistant::strobo)
    .Field("stroboController", &Vant_BusElementAssistant::stroboController)
    .Field("stroboToggle", &Vant_BusElementAssistant::stroboToggle)
    .Field("spawnerAdd", &Vant_BusElementAssistant::spawnerAdd)
    .Field("spawnerRemove", &Vant_BusElementAssistant::spawnerRemove)
    .Field("spawnerLabel", &Vant_BusElementAssistant::spawnerLabel)
    .Field("bodySHD", &Vant_BusElementAssistant::bodySHD)
    .Field("liveryMaterial", &Vant_BusElementAssistant::liveryMaterial)
    .Field("kacaMaterial", &Vant_BusElementAssistant::kacaMaterial)
    .Field("livery", &Vant_BusElementAssistant::livery)
    .Field("velgMaterial", &Vant_BusElementAssistant::velgMaterial)
    .Field("velgOffset", &Vant_BusElementAssistant::velgOffset)
    .Field("frontBumperMeshFilter", &Vant_BusElementAssistant::frontBumperMeshFilter)
    .Field("rearBumperMeshFilter", &Vant_BusElementAssistant::rearBumperMeshFilter)
    .Field("bumperFront", &Vant_BusElementAssistant::bumperFront)
    .Field("bumperRear", &Vant_BusElementAssistant::bumperRear)
    // Operations bound to the HUD's controls and the scene; the static ones are reached through
    // the HUD manager (door, wiper) or called by code.
    .Operation("Reset", &Vant_BusElementAssistant::Reset)
    .Operation("RecordTrip", &Vant_BusElementAssistant::RecordTrip)
    .Operation("TerminalStop", &Vant_BusElementAssistant::TerminalStop)
    .Operation("DeleteLastSession", &Vant_BusElementAssistant::DeleteLastSession)
    .Operation("ToggleLight", &Vant_BusElementAssistant::ToggleLight)
    .Operation("CheckLight", &Vant_BusElementAssistant::CheckLight)
    .Operation("SetLampOn", &Vant_BusElementAssistant::SetLampOn)
    .Operation("ToggleSeinKiri", &Vant_BusElementAssistant::ToggleSeinKiri)
    .Operation("ToggleSeinKanan", &Vant_BusElementAssistant::ToggleSeinKanan)
    .Operation("ToggleEmergency", &Vant_BusElementAssistant::ToggleEmergency)
    .Operation("KlaksonOn", &Vant_BusElementAssistant::KlaksonOn)
    .Operation("stop_horn", &Vant_BusElementAssistant::stop_horn)
    .Operation("Hoonka1On", &Vant_BusElementAssistant::Hoonka1On)
    .Operation("Hoonka2On", &Vant_BusElementAssistant::Hoonka2On)
    .Operation("ToggleStrobo", &Vant_BusElementAssistant::ToggleStrobo)
    .Operation("ToggleSpawner", &Vant_BusElementAssistant::ToggleSpawner)
    .Operation("SetAirBrake", &Vant_BusElementAssistant::SetAirBrake)
    .Operation("SetSpok2", &Vant_BusElementAssistant::SetSpok2)
    .Operation("Spok2", &Vant_BusElementAssistant::Spok2);

namespace {

constexpr float kReportedDistancePerKm = 16;
constexpr int kFareSDD = 350;
constexpr int kFareSHD = 225;
constexpr float kDropOffInterval = 0.5f;

// The quiet lookup, for getters that have a sensible answer without a bus. Operations that are
// pointless without one use BusFor, which logs an error naming the operation.
Vant_BusElementAssistant* Bus() { return Vant_BusElementAssistant::_Instance.Get(); }

}  // namespace

// ---- Helpers shared with the cabin half ---------------------------------------------------------

Vant_BusElementAssistant* Vant_BusElementAssistant::BusFor(const char* operation) {
    Vant_BusElementAssistant* bus = Bus();
    if (!bus) Log::Error("Vant_BusElementAssistant.{}: no player bus in the scene", operation);
    return bus;
}

bool Vant_BusElementAssistant::IsActive(const trayek::Ref<GameObject>& go) {
    // Reads the object's own switch, not its parents': an object switched on under a hidden parent
    // still counts as active.
    GameObject* g = go.Get();
    return g && g->activeSelf();
}

void Vant_BusElementAssistant::Flip(const trayek::Ref<GameObject>& go) {
    if (GameObject* g = go.Get()) g->SetActive(!g->activeSelf());
}

// ---- Static accessors ---------------------------------------------------------------------------

float Vant_BusElementAssistant::Distance() {
    Vant_BusElementAssistant* bus = Bus();
    return bus ? bus->totalDistance : 0.0f;
}

// Distance() is in kilometres; this scaled figure is what the trip total is built from. 2.5 km is
// reported as 40.
float Vant_BusElementAssistant::TotalDistance() { return Distance() * kReportedDistancePerKm; }

int Vant_BusElementAssistant::TotalPassenger() {
    Vant_BusElementAssistant* bus = Bus();
    return bus ? bus->OccupiedSeats() : 0;
}

int Vant_BusElementAssistant::OccupiedSeats() const {
    Vant_IntereriorChair* seats = chairs.Get();
    if (!seats) return 0;
    // Occupied seats are not counted directly: they are all chairs less those still free. Both
    // sizes become int before the subtraction, so a longer free list would give a negative number
    // and not a huge unsigned one.
    return static_cast<int>(seats->chairs.size()) - static_cast<int>(seats->availableChairs.size());
}

int Vant_BusElementAssistant::HoonkaCount() {
    Vant_BusElementAssistant* bus = Bus();
    return bus ? bus->hoonkaCount : 0;
}

Vant_TripTotal Vant_BusElementAssistant::TripTotal() {
    Vant_BusElementAssistant* bus = Bus();
    if (!bus) return {};
    // The total takes the scaled distance, while the saved drive stores plain totalDistance.
    // Swapping the two would change the bonus by a factor of 16.
    return Vant_TripTotal::Of(TotalDistance(), bus->bonusDistance, bus->OccupiedSeats(), bus->passengerFee,
                              bus->hoonkaCount);
}

// This and the next two getters rebuild the whole total from the live counters on each call, so
// their results move during the drive and fall back when Reset clears the counters.
int Vant_BusElementAssistant::PassengerBonus() { return TripTotal().passengerBonus; }

int Vant_BusElementAssistant::HoonkaBonus() { return TripTotal().hoonkaBonus; }

int Vant_BusElementAssistant::DistanceBonus() { return TripTotal().distanceBonus; }

float Vant_BusElementAssistant::Fuel() {
    Vant_BusElementAssistant* bus = Bus();
    return bus ? bus->fuel : 0.0f;
}

void Vant_BusElementAssistant::SetFuel(float value) {
    // The value is stored as given, without a clamp to maxFuel; only the gauge fill is clamped.
    // The next FuelStep sees that it differs from its running sum and burns on from here.
    if (Vant_BusElementAssistant* bus = BusFor("Fuel")) bus->fuel = value;
}

float Vant_BusElementAssistant::MaxFuel() {
    Vant_BusElementAssistant* bus = Bus();
    return bus ? bus->maxFuel : 0.0f;
}

// p is a share of the tank, not a number out of 100: 0.25 of a maxFuel of 80 gives 20.
float Vant_BusElementAssistant::GetCapacityByPercentage(float p) { return MaxFuel() * p; }

bool Vant_BusElementAssistant::ChairAvailable() {
    Vant_BusElementAssistant* bus = Bus();
    Vant_IntereriorChair* seats = bus ? bus->chairs.Get() : nullptr;
    // The free seats must exceed the limit, not just reach it. With a limit of 2, three free seats
    // allow another passenger and two do not.
    return seats && static_cast<int>(seats->availableChairs.size()) > seats->Limit();
}

trayek::Transform* Vant_BusElementAssistant::Chair() {
    Vant_BusElementAssistant* bus = Bus();
    Vant_IntereriorChair* seats = bus ? bus->chairs.Get() : nullptr;
    return seats ? seats->Chair() : nullptr;
}

Vant_Waypoint* Vant_BusElementAssistant::Stair(int index) {
    Vant_BusElementAssistant* bus = Bus();
    if (!bus) return nullptr;
    // index is checked as a signed int before the cast below, since -1 cast to size_t would become
    // a huge index.
    if (index < 0 || index >= static_cast<int>(bus->stair.size())) {
        Log::Error("Vant_BusElementAssistant on \"{}\": no stair point {} ({} set)", bus->gameObject().name,
                   index, bus->stair.size());
        return nullptr;
    }
    // A slot in range can still be unassigned, so callers must handle null here too.
    return bus->stair[static_cast<size_t>(index)].Get();
}

Vant_Waypoint* Vant_BusElementAssistant::Driver() {
    Vant_BusElementAssistant* bus = Bus();
    return bus ? bus->driverSeat.Get() : nullptr;
}

trayek::VehicleController* Vant_BusElementAssistant::Vehicle() {
    Vant_BusElementAssistant* bus = Bus();
    return bus ? bus->vehicle.Get() : nullptr;
}

bool Vant_BusElementAssistant::DoorOpen() {
    Vant_BusElementAssistant* bus = Bus();
    return bus && bus->doorState;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void Vant_BusElementAssistant::Awake() {
    _Instance = this;
    // References wired in the scene win; the search only fills gaps. Fuel, distance and seat
    // counts all treat a reference that is still empty as zero speed or no seats.
    if (!chairs) chairs = gameObject().GetComponentInChildren<Vant_IntereriorChair>(true);
    if (!vehicle) vehicle = GetComponent<trayek::VehicleController>();
}

void Vant_BusElementAssistant::OnEnable() {
    Vant_GameManager::OnTripStart.Add(this, &Vant_BusElementAssistant::Reset);
    // The drop-off is queued before the trip is recorded, yet its first passenger leaves only half
    // a second later, so those it has just listed are still seated when RecordTrip counts them.
    Vant_GameManager::OnTripEnd.Add(this, &Vant_BusElementAssistant::TerminalStop);
    Vant_GameManager::OnTripEnd.Add(this, &Vant_BusElementAssistant::DeleteLastSession);
    // After the saved drive is deleted: recording the trip writes "lasthoonka" 0 afresh.
    Vant_GameManager::OnTripEnd.Add(this, &Vant_BusElementAssistant::RecordTrip);
    // This overwrites the registered passengerFee at each enable, so a fare set in scene data has
    // no effect. A change of body is picked up the next time the bus is enabled.
    passengerFee = Vant_EasySaveManager::DrivesSDD() ? kFareSDD : kFareSHD;
    ApplyAppearance();
    trayek::DrivingCamera::OnCabinView.Add(this, &Vant_BusElementAssistant::CabinViewEntered);
    trayek::DrivingCamera::OnTopView.Add(this, &Vant_BusElementAssistant::TopViewEntered);
    // Coming back after its first frame: play time counts again from now.
    if (firstFrameDone_ && !playTimeCounting_) {
        startPlayTime = trayek::Time::unscaledTimeAsDouble();
        playTimeCounting_ = true;
    }
}

void Vant_BusElementAssistant::Start() {
    trayek::Shader::WarmupAllShaders();
    // From here on fuel holds the stored tank; OnDisable uses firstFrameDone_ to tell whether this
    // line has run before it writes the tank back.
    fuel = Vant_EasySaveManager::Fuel();
    // Unguarded, so a tank stored at or below 0 raises the empty tank on the first frame.
    FuelStep(trayek::Time::deltaTime(), vehicle ? vehicle->speed() : 0.0f);
    startPlayTime = trayek::Time::unscaledTimeAsDouble();
    playTimeCounting_ = true;
    firstFrameDone_ = true;
    // The second label is filled only together with the first. Without chairs both show the format
    // of 0.
    if (totalChairLabel) {
        std::string capacity = trayek::NumberFormat::Format(chairs ? chairs->Total() : 0, "D2");
        totalChairLabel->text = capacity;
        if (trayek::Text* second = totalChairLabel2.Get()) second->text = capacity;
    }
}

void Vant_BusElementAssistant::Update() {
    float dt = trayek::Time::deltaTime();
    // Without a vehicle the speed is 0, so neither distance nor fuel moves.
    float speed = vehicle ? vehicle->speed() : 0.0f;
    // Speed is in km/h, so seconds are divided by 3600 to give kilometres. At 72 km/h a frame of
    // 0.02 s adds 0.0004 km.
    totalDistance = Accumulate(totalDistance, distanceSum_, dt / 3600.0 * speed);
    // Once the tank is empty no further step runs, which keeps the empty-tank call and sound from
    // repeating every frame. Setting fuel above 0 starts the burning again. Distance goes on
    // counting either way.
    if (fuel > 0) FuelStep(dt, speed);
}

// value is the float the rest of the class reads and sets, and sum is its precise twin. The
// returned float is the rounded sum, so the two agree on the next call unless someone wrote value
// in between. If sum stands at 12.3 and SetFuel stores 50, sum restarts at 50 before the step is
// added. Each value needs a sum of its own.
float Vant_BusElementAssistant::Accumulate(float value, double& sum, double step) {
    // The sum is kept in double: thousands of tiny frame steps added to a float of a few tens
    // would lose a visible share of the fuel burnt. A value set from outside starts the sum anew.
    if (static_cast<float>(sum) != value) sum = value;
    sum += step;
    return static_cast<float>(sum);
}

void Vant_BusElementAssistant::FuelStep(float dt, float speed) {
    // The burn follows distance, not time: one kilometre costs 3600 / 1800 * 3.5 = 7 units at any
    // speed, and a standing bus uses none. An hour at 60 km/h takes 420.
    fuel = Accumulate(fuel, fuelSum_, (dt / -1800.0) * speed * 3.5);
    float fill = maxFuel > 0 ? std::clamp(fuel / maxFuel, 0.0f, 1.0f) : 0.0f;
    if (trayek::Image* gauge = fuelImg.Get()) {
        gauge->SetFillAmount(fill);
        // The fill is read back so that the second gauge shows exactly what the first one holds.
        fill = gauge->fillAmount();
    }
    if (trayek::Image* gauge = fuelImg2.Get()) gauge->SetFillAmount(fill);
    // This fires on every call with an empty tank; the check in Update is what limits it. fuel may
    // end slightly below 0, and it is stored that way.
    if (fuel <= 0) {
        Vant_GameManager::StartEmptyFuel();
        trayek::AudioManager::Play("Empty_Fuel");
    }
}

void Vant_BusElementAssistant::OnDisable() {
    Vant_GameManager::OnTripStart.Remove(this, &Vant_BusElementAssistant::Reset);
    Vant_GameManager::OnTripEnd.Remove(this, &Vant_BusElementAssistant::RecordTrip);
    Vant_GameManager::OnTripEnd.Remove(this, &Vant_BusElementAssistant::TerminalStop);
    Vant_GameManager::OnTripEnd.Remove(this, &Vant_BusElementAssistant::DeleteLastSession);
    trayek::DrivingCamera::OnCabinView.Remove(this, &Vant_BusElementAssistant::CabinViewEntered);
    trayek::DrivingCamera::OnTopView.Remove(this, &Vant_BusElementAssistant::TopViewEntered);
    // The drop-off stops with the bus: the passengers it has not reached yet are handed to the
    // pool rather than left seated in a bus whose trip is over.
    if (!trayek::Engine::Current().ShuttingDown()) RecycleUndroppedPassengers();
    // Clearing the flag below keeps one stretch of play from being added twice; OnEnable or Start
    // opens the next. Fractions of a second are cut off, so 59.9 s adds 59, and a negative span
    // counts as 0.
    if (playTimeCounting_) {
        double played = trayek::Time::unscaledTimeAsDouble() - startPlayTime;
        Vant_EasySaveManager::AddPlayTime(std::chrono::seconds(static_cast<int64_t>(std::max(0.0, played))));
        playTimeCounting_ = false;
    }
    // Before its first frame the bus has not read its fuel yet: storing now would empty the tank.
    if (!firstFrameDone_) return;
    // ContinueLastSession reads back distance, passengers and hoonkaCount, and Start reads the
    // fuel. The bus's position is not written here.
    SaveStore::Save(Vant_EasySaveManager::LAST_DISTANCE, totalDistance);
    Vant_EasySaveManager::SetFuel(fuel);
    SaveStore::Save(Vant_EasySaveManager::LAST_PASSENGER, OccupiedSeats());
    SaveStore::Save(Vant_EasySaveManager::LAST_HOONKA, hoonkaCount);
}

// ---- Trip ---------------------------------------------------------------------------------------

void Vant_BusElementAssistant::Reset() {
    // Accumulate notices that this no longer matches distanceSum_ and restarts the sum from 0.
    // Fuel is left alone, so the tank carries over between trips.
    totalDistance = 0;
    hoonkaCount = 0;
    // A passenger the drop-off has not reached yet would ride on into the new trip holding a seat
    // that is free again: the drop-off ends here and those passengers go back to the pool.
    RecycleUndroppedPassengers();
    if (Vant_IntereriorChair* seats = chairs.Get()) seats->Reset();
}

void Vant_BusElementAssistant::RecordTrip() {
    // Every listener of the trip's end reads the same counters: they are cleared only when the
    // next trip starts.
    Vant_EasySaveManager::RecordTrip(TripTotal());
}

void Vant_BusElementAssistant::TerminalStop() {
    // A drop-off still running walks the same list and index, so it must be ended before both are
    // cleared.
    RecycleUndroppedPassengers();
    dropOff_.clear();
    dropped_ = 0;
    // The list is fixed now, as references that are checked again when each passenger's turn
    // comes, because a passenger may be gone by then.
    for (Vant_PassengerBehaviour* p : gameObject().GetComponentsInChildren<Vant_PassengerBehaviour>())
        dropOff_.emplace_back(p);
    dropOffRoutine_ = StartCoroutine(DropOffSequence());
    dropOffRunning_ = true;
}

trayek::Routine Vant_BusElementAssistant::DropOffSequence() {
    // Each passenger's moment is counted from the trip's end, so frame rounding cannot add up
    // along a full bus.
    const double tripEnded = trayek::Time::timeAsDouble();
    while (dropped_ < dropOff_.size()) {
        // With the trip ended at 100 s, passengers are due at 100.5, 101.0 and 101.5. If a frame
        // resumes the first at 100.53, the next wait is 0.47 s rather than 0.5.
        double due = tripEnded + kDropOffInterval * double(dropped_ + 1);
        co_await trayek::Wait(static_cast<float>(due - trayek::Time::timeAsDouble()));
        // The index moves on before the passenger gets off, so RecycleUndroppedPassengers starts
        // after this one and leaves it to walk away. A missing or disabled passenger is skipped
        // but still uses up its turn.
        Vant_PassengerBehaviour* p = dropOff_[dropped_++].Get();
        if (p && p->isActiveAndEnabled()) p->GetOffBus();
    }
    dropOffRunning_ = false;
}

// Does nothing unless a drop-off is running, so Reset, TerminalStop and OnDisable can call it at
// any time. It takes over at dropped_, where the coroutine left off, and therefore stops the
// coroutine first.
void Vant_BusElementAssistant::RecycleUndroppedPassengers() {
    if (!dropOffRunning_) return;
    StopCoroutine(dropOffRoutine_);
    dropOffRunning_ = false;
    // Only those still aboard: one the pool has taken back may already wait at another stop.
    for (; dropped_ < dropOff_.size(); ++dropped_)
        if (Vant_PassengerBehaviour* p = dropOff_[dropped_].Get(); p && p->transform().IsChildOf(transform()))
            Vant_ObjectPool::Recycle(*p);
}

void Vant_BusElementAssistant::DeleteLastSession() {
    trayek::StoreTransaction together;  // all of the saved drive goes, or none of it
    // Fuel is not among these keys: ending a trip forgets the drive but not what is left in the
    // tank.
    for (std::string_view key : {Vant_EasySaveManager::LAST_POS, Vant_EasySaveManager::LAST_ROT,
                                 Vant_EasySaveManager::LAST_DISTANCE, Vant_EasySaveManager::LAST_PASSENGER,
                                 Vant_EasySaveManager::LAST_HOONKA, Vant_EasySaveManager::START_SESSION})
        SaveStore::DeleteKey(key);
}

// Restores the counters and the passengers first and places the bus last. Trouble with seating
// only leaves the loop and does not return, so the drive still resumes at its saved position.
void Vant_BusElementAssistant::ContinueLastSession() {
    Vant_BusElementAssistant* bus = BusFor("ContinueLastSession");
    if (!bus) return;
    bus->totalDistance = SaveStore::Load<float>(Vant_EasySaveManager::LAST_DISTANCE);

    int stored = SaveStore::Load<int>(Vant_EasySaveManager::LAST_PASSENGER);
    // Without this, a negative count would skip the loop without a word; the error makes the
    // damaged save visible.
    if (stored < 0) {
        Log::Error("Vant_BusElementAssistant: the saved drive holds {} passengers; continuing with none",
                   stored);
        stored = 0;
    }
    int seated = 0;
    // The body may have changed in the garage since the drive was saved: seat only while seats
    // remain, and go on to place the bus whatever happens here.
    while (seated < stored && ChairAvailable()) {
        GameObject* prefab = Vant_AIManager::Passenger();
        if (!prefab) {
            Log::Error(
                "Vant_BusElementAssistant: no passenger template to seat the saved drive's passengers");
            break;
        }
        GameObject* copy = Vant_ObjectPool::Spawn(*prefab);
        if (!copy) break;
        Vant_PassengerBehaviour* passenger = copy->GetComponent<Vant_PassengerBehaviour>();
        if (!passenger) {
            Log::Error(
                "Vant_BusElementAssistant: the passenger template \"{}\" has no Vant_PassengerBehaviour",
                prefab->name);
            // The spawned copy goes back to the pool, or it would stay in the scene without ever
            // being seated.
            Vant_ObjectPool::Recycle(*copy);
            break;
        }
        // Seats are taken one passenger at a time, and ChairAvailable is asked again before each
        // next one, so the limit it applies also holds for restored passengers.
        passenger->SitOnBus();
        ++seated;
    }
    // With 40 stored and 32 seated, this reports 8 of 40.
    if (seated < stored)
        Log::Info("Vant_BusElementAssistant: {} of the saved drive's {} passengers found no seat",
                  stored - seated, stored);

    // A negative stored count becomes 0.
    bus->hoonkaCount = std::max(0, SaveStore::Load<int>(Vant_EasySaveManager::LAST_HOONKA));
    SpawnBus(Vant_EasySaveManager::LastPosition(), Vant_EasySaveManager::LastRotation());
}

void Vant_BusElementAssistant::SpawnBus(const glm::vec3& pos, const glm::quat& rot) {
    Vant_BusElementAssistant* bus = BusFor("SpawnBus");
    if (!bus) return;
    // The bus is moved before its camera and HUD are switched on, so neither becomes active while
    // the bus is still at its old place.
    bus->transform().SetPositionAndRotation(pos, rot);
    if (trayek::DrivingCamera* camera = bus->cam.Get()) camera->gameObject().SetActive(true);
    SetActive(bus->uiCanvas, true);
}

void Vant_BusElementAssistant::IncreaseHoonkaScore(int i) {
    // The sum is made in 64 bits and then clamped, so a count at the int maximum stays there
    // instead of overflowing. A negative i lowers the count.
    if (Vant_BusElementAssistant* bus = BusFor("IncreaseHoonkaScore"))
        bus->hoonkaCount = trayek::Mathf::ClampToInt(int64_t(bus->hoonkaCount) + i);
}
