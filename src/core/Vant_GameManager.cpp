#include "core/Vant_GameManager.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/store/StoreDatabase.h"
#include "platform/vehicle/DrivingCamera.h"
#include "traffic/Vant_PassengerWaypoint.h"

trayek::Static<trayek::Event<>> Vant_GameManager::OnTransactionStart;
trayek::Static<trayek::Event<>> Vant_GameManager::OnTransactionEnd;
trayek::Static<trayek::Event<>> Vant_GameManager::OnTollPaymentStart;
trayek::Static<trayek::Event<>> Vant_GameManager::OnTollPaymentEnd;
trayek::Static<trayek::Event<>> Vant_GameManager::OnTripStart;
trayek::Static<trayek::Event<>> Vant_GameManager::OnTripEnd;
trayek::Static<trayek::Event<>> Vant_GameManager::OnTilangStart;
trayek::Static<trayek::Event<>> Vant_GameManager::OnTilangEnd;
trayek::Static<trayek::Event<>> Vant_GameManager::OnEmptyFuelStart;
trayek::Static<trayek::Event<>> Vant_GameManager::OnEmptyFuelEnd;
trayek::Static<trayek::Event<std::string>> Vant_GameManager::OnTrafficStuck;
trayek::Static<trayek::Event<std::string>> Vant_GameManager::OnTrafficEnd;
trayek::Static<trayek::Ref<Vant_GameManager>> Vant_GameManager::_Instance;
trayek::Static<bool> Vant_GameManager::masukTilangArea = false;
trayek::Static<trayek::Ref<Vant_PassengerWaypoint>> Vant_GameManager::terminal;

REGISTER_COMPONENT(Vant_GameManager, trayek::Component);

namespace {
// Where the fine scene stands in the bus's frame: 2 units to its left and 5.5 ahead of its origin.
constexpr glm::vec3 kTilangScenePlace(-2.0f, 0.0f, 5.5f);
constexpr int kDoorView = 3;

// Every raise of a session event goes to the trace, with its text where it has one.
void Raise(const trayek::Event<>& event, const char* name) {
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("session-event", {{"event", name}});
    event.Raise();
}
void Raise(const trayek::Event<std::string>& event, const char* name, const std::string& text) {
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("session-event", {{"event", name}, {"text", text}});
    event.Raise(text);
}
}  // namespace

void Vant_GameManager::Awake() { _Instance = this; }

void Vant_GameManager::StartTransaction() { Raise(OnTransactionStart, "OnTransactionStart"); }
void Vant_GameManager::EndTransaction() { Raise(OnTransactionEnd, "OnTransactionEnd"); }

void Vant_GameManager::StartTollPayment() {
    StartTransaction();
    Raise(OnTollPaymentStart, "OnTollPaymentStart");
}

void Vant_GameManager::PaidTollPayment() {
    EndTransaction();
    Raise(OnTollPaymentEnd, "OnTollPaymentEnd");
}

void Vant_GameManager::StartTrip() { Raise(OnTripStart, "OnTripStart"); }
void Vant_GameManager::EndTrip() {
    // What the trip's end stores (the saved drive deleted, the statistics and the pending result
    // recorded) reaches the store together: a kill part-way leaves the drive as it was before the
    // terminal, never a drive deleted with its trip unrecorded.
    trayek::StoreTransaction together;
    Raise(OnTripEnd, "OnTripEnd");
}

void Vant_GameManager::StartTilang() {
    StartTransaction();
    Vant_GameManager* hub = _Instance.Get();
    if (!hub || !hub->gameObject().activeInHierarchy()) {
        // Without a hub nothing can time the fine; opening the dialog at once keeps the transaction
        // just opened from being left without anything that closes it.
        trayek::Log::Error(
            "Vant_GameManager: no active session hub in the scene to stage the fine; the fine "
            "dialog opens at once");
        StageTilang();
        Raise(OnTilangStart, "OnTilangStart");
        return;
    }
    hub->tilangPending_ = true;
    hub->StartCoroutine(hub->TilangSequence());
}

trayek::Routine Vant_GameManager::TilangSequence() {
    StageTilang();
    co_await trayek::Wait(3.0f);
    tilangPending_ = false;
    Raise(OnTilangStart, "OnTilangStart");
}

void Vant_GameManager::OnDisable() {
    if (!tilangPending_) return;
    // The fine's wait stops with the hub, and its dialog would never come to close the transaction
    // opened for it: the fine is called off, as settling it would end it, and the bus drives again.
    tilangPending_ = false;
    trayek::Log::Info(
        "Vant_GameManager: the session hub went inactive during a fine; the fine is called off");
    EndTilang();
    if (trayek::VehicleController* v = Vant_BusElementAssistant::Vehicle()) {
        v->SetCanControl(true);
        v->SetGasCut(false);
    }
}

void Vant_GameManager::StageTilang() {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (!bus) {
        trayek::Log::Error("Vant_GameManager: no player bus (Vant_BusElementAssistant) to stage the fine at");
        return;
    }
    if (trayek::DrivingCamera* cam = bus->cam.Get())
        cam->SwitchView(kDoorView);
    else
        trayek::Log::Error("Vant_GameManager: the bus \"{}\" has no driving camera (cam)",
                           bus->gameObject().name);
    if (trayek::GameObject* supir = bus->supirGO.Get()) supir->SetActive(false);
    if (trayek::GameObject* scene = bus->sceneTilangGO.Get()) {
        // Placed in the bus's frame, then left in the world, so it stays put if the bus is moved.
        trayek::Transform& t = scene->transform();
        t.SetParent(&bus->transform(), false);
        t.SetLocalPosition(kTilangScenePlace);
        t.SetParent(nullptr, true);
        scene->SetActive(true);
    } else {
        trayek::Log::Error("Vant_GameManager: the bus \"{}\" has no fine scene (sceneTilangGO)",
                           bus->gameObject().name);
    }
}

void Vant_GameManager::EndTilang() {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (bus) {
        if (trayek::GameObject* supir = bus->supirGO.Get()) supir->SetActive(true);
        if (trayek::GameObject* scene = bus->sceneTilangGO.Get()) scene->SetActive(false);
    } else {
        trayek::Log::Error("Vant_GameManager: no player bus (Vant_BusElementAssistant) to end the fine at");
    }
    EndTransaction();
    // camID is the view saved at the last door opening (or its scene value): the fine does not
    // store the view it replaced.
    if ((bus = Vant_BusElementAssistant::_Instance.Get()))
        if (trayek::DrivingCamera* cam = bus->cam.Get()) cam->SwitchView(bus->camID);
    Raise(OnTilangEnd, "OnTilangEnd");
}

void Vant_GameManager::StartEmptyFuel() {
    StartTransaction();
    Raise(OnEmptyFuelStart, "OnEmptyFuelStart");
}

void Vant_GameManager::EndEmptyFuel() {
    EndTransaction();
    Raise(OnEmptyFuelEnd, "OnEmptyFuelEnd");
}

void Vant_GameManager::StartTrafficStuck(const std::string& text) {
    Raise(OnTrafficStuck, "OnTrafficStuck", text);
}
void Vant_GameManager::EndTrafficStuck(const std::string& text) { Raise(OnTrafficEnd, "OnTrafficEnd", text); }
