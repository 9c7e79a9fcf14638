#pragma once
// A barrier gate that takes the player's toll: when the vehicle it senses is the player's bus, the
// bus is stopped and the session's toll payment starts, and the gate opens once the toll is paid;
// it closes when the bus has passed. Other vehicles pass it as they pass a barrier gate.
#include "platform/anim/Animator.h"
#include "roads/Vant_StopGate.h"

class Vant_TollGate : public Vant_StopGate {
public:
    trayek::Ref<trayek::Animator> plang;  // clip "Gate", float "multiplier"
    bool playerExit = false;              // the bus has been seen passing and not yet cleared the rays

    void ClosingGate(const trayek::RaycastHit& hit) override;
    void ProcessGate(const trayek::RaycastHit& hit) override;
    void CheckingGate() override;
    void OpenGate() override;
    void CloseGate() override;
    void PlayerProcess();

private:
    static bool IsPlayer(const trayek::RaycastHit& hit);
    // This gate holds the player's bus for its toll: only then does its opening give control back.
    bool holdingBus_ = false;
};
