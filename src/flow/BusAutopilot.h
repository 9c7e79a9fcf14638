#pragma once
// The demo driver: takes the wheel of the player's bus and drives it along the start city's route,
// halting in first gear inside each stop and terminal it passes. At a stop it opens the door once
// the stop offers it, waits while the called passengers board and closes it; at a terminal the
// opened door ends the trip, and once the passengers have got off it closes the trip's result and
// drives on. It writes a short log of what happens, and may ask the game to quit after a trip.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class CityRoute;
class Vant_BusElementAssistant;
class Vant_HalteBehaviour;
class Vant_TollGate;
class Vant_TrafficLamp;
class Vant_TriggerCheckSpeed;

class BusAutopilot : public trayek::Component {
public:
    float cruiseSpeed = 30;  // km/h on a straight
    float cornerSpeed = 14;  // km/h where the route turns
    float braking = 1.2f;    // m/s^2 it plans to slow down with before a halt
    float boardingTimeout = 30;
    bool quitAfterTrip = false;  // ask the game to quit once a trip has ended
    // A fresh drive begins just after the terminal whose trip serves the most stops.
    bool startAfterTerminal = false;
    // An empty tank is settled with the dialog's emergency fuel, so a long drive goes on.
    bool buysEmergencyFuel = false;

    // What the drive has done so far.
    int stopsServed = 0;
    int tripsEnded = 0;
    int lastTripPassengers = 0;
    int redLightWaits = 0;  // halts at a red light
    int tollsPaid = 0;
    int finesPaid = 0;

    // Puts the autopilot on the player's bus (once); none when there is no bus.
    static BusAutopilot* Engage(bool quitAfterTrip = false);

protected:
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    // Gives the bus back to the player's input.
    void OnDisable() override;

private:
    // A stop or terminal on the route: where along the route the bus halts for it.
    struct Zone {
        trayek::Ref<Vant_TriggerCheckSpeed> zone;
        float along = 0;  // metres from the route's first point
        bool terminal = false;
        std::string name;
    };
    enum class Mode { Waiting, Driving, Halting, Serving };
    // A traffic light or a toll gate across the route: where along the route its line is.
    struct Stopline {
        trayek::Ref<Vant_TrafficLamp> lamp;
        trayek::Ref<Vant_TollGate> gate;
        float along = 0;
    };

    // Finds the route of the start city and the zones on it; false while there is none yet.
    bool Prepare();
    // Places the bus between the terminal with the longest run of stops after it and its first stop.
    void PlaceAfterTerminal();
    // Where along the route the bus is now (metres), keeping `segment_` current.
    float Progress();
    glm::vec3 PointAlong(float along) const;
    float Ahead(float from, float to) const;  // metres from `from` forward to `to`, round the loop
    float TrafficGap() const;
    void Drive(trayek::VehicleController& car, float targetKmh);
    trayek::Routine Serve(size_t zone);
    // Where along the route `p` lies and how far beside it (metres), on the segment nearest it.
    float AlongOf(const glm::vec3& p, float& lateral, glm::vec3& direction) const;
    void FindStoplines();
    // The highest speed (km/h) that still halts the bus's front before the next red light or closed
    // toll gate ahead.
    float StoplineLimit(float here, const trayek::VehicleController& car);
    // A toll or a fine the bus is held for: settled as the player would, through its dialog's
    // operation where the HUD has one, otherwise by paying it.
    void TollAsked();
    void FineAsked();
    void EmptyFuelAsked();
    void TollSettled();
    void FineSettled();
    void Settle(const trayek::VehicleController& car);
    bool PassengersStillWalkingOn(const Vant_HalteBehaviour& stop) const;
    int PassengersLeaving() const;

    trayek::Ref<Vant_BusElementAssistant> bus_;
    trayek::Ref<CityRoute> route_;
    std::vector<glm::vec3> points_;  // the route's waypoints
    std::vector<float> along_;       // metres from the first point to each
    float length_ = 0;
    size_t segment_ = 0;
    std::vector<Zone> zones_;
    size_t nextZone_ = 0;
    Mode mode_ = Mode::Waiting;
    float haltTimer_ = 0;
    std::vector<Stopline> stoplines_;
    bool waitingAtRed_ = false;
    bool tollAsked_ = false;
    bool fineAsked_ = false;
    bool emptyFuelAsked_ = false;
    float lessonShown_ = 0;  // seconds the lesson now shown has been up
    float heldFor_ = 0;      // seconds the bus has stood held for a toll or a fine
};
