#pragma once
// The session hub of the driving scene: everything that interrupts or closes a drive (a toll, a
// fine, an empty tank, a terminal, a queue ahead) is announced through its static events, so the
// parts that detect a situation never refer to the parts that react to it. It also stages a fine:
// the camera turns to the door, the driver is hidden and the fine scene stands beside the bus.
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/StaticState.h"

#include <string>

class Vant_PassengerWaypoint;

class Vant_GameManager : public trayek::Component {
public:
    using OnTransactionEventHandler = trayek::Delegate<>;
    using OnTripEventHandler = trayek::Delegate<>;
    using OnTilangEventHandler = trayek::Delegate<>;
    using OnFuelEventHandler = trayek::Delegate<>;
    using OnTrafficEventHandler = trayek::Delegate<std::string>;

    // Subscribe with Add(handler), unsubscribe with Remove(handler); raise through the operations
    // below. A transaction is any moment in which money may change hands.
    static trayek::Static<trayek::Event<>> OnTransactionStart;
    static trayek::Static<trayek::Event<>> OnTransactionEnd;
    static trayek::Static<trayek::Event<>> OnTollPaymentStart;
    static trayek::Static<trayek::Event<>> OnTollPaymentEnd;
    static trayek::Static<trayek::Event<>> OnTripStart;
    static trayek::Static<trayek::Event<>> OnTripEnd;
    static trayek::Static<trayek::Event<>> OnTilangStart;
    static trayek::Static<trayek::Event<>> OnTilangEnd;
    static trayek::Static<trayek::Event<>> OnEmptyFuelStart;
    static trayek::Static<trayek::Event<>> OnEmptyFuelEnd;
    static trayek::Static<trayek::Event<std::string>> OnTrafficStuck;
    static trayek::Static<trayek::Event<std::string>> OnTrafficEnd;

    // The hub of the current scene; the fine sequence runs on it.
    static trayek::Static<trayek::Ref<Vant_GameManager>> _Instance;
    // The bus is inside a traffic-light fine area.
    static trayek::Static<bool> masukTilangArea;
    // The meeting point of the terminal entered last; none once that terminal's map is gone.
    static trayek::Static<trayek::Ref<Vant_PassengerWaypoint>> terminal;

    static void StartTransaction();
    static void EndTransaction();
    static void StartTollPayment();
    static void PaidTollPayment();
    static void StartTrip();
    static void EndTrip();
    // Opens a transaction at once and stages the fine; the fine dialog's event follows 3 s later.
    static void StartTilang();
    static void EndTilang();
    static void StartEmptyFuel();
    static void EndEmptyFuel();
    static void StartTrafficStuck(const std::string& text);
    static void EndTrafficStuck(const std::string& text);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    trayek::Routine TilangSequence();
    bool tilangPending_ = false;  // a fine waits its 3 s before the dialog
    static void StageTilang();
};
