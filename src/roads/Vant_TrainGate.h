#pragma once
// A railway crossing: closes its barriers with a bell and flashing lights, lets a train of carts
// pass from one end of the track to the other and opens again once the last cart has cleared.
// While the bus waits, the queue zone in front of it offers a rewarded ad that skips the train.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Transform.h"

#include <glm/glm.hpp>

#include <vector>

namespace trayek {
class Animator;
class AudioSource;
}  // namespace trayek
class Vant_AdOffer;

class Vant_TrainGate : public trayek::Component {
public:
    static constexpr float kWarning = 2;              // bell and arms before the blockers drop
    static constexpr float kClosed = 15;              // blockers down before the train moves
    static constexpr float kClearance = 10;           // the last cart this near the checkpoint opens it
    static constexpr float kArrived = 0.1f;           // the train this near the end of its run leaves
    static constexpr float kRaiseDelay = 1;           // the blockers rise this long after opening starts
    static constexpr float kClosedHeight = 0;         // local height of a lowered blocker
    static constexpr float kOpenHeight = 10;          // local height of a raised blocker
    static constexpr float kBlockerClearance = 1.2f;  // no vehicle this near a blocker's place

    std::vector<trayek::Ref<trayek::Animator>> posAnim;  // barrier arms and signals
    std::vector<trayek::Ref<trayek::GameObject>> gate;   // the road blockers
    trayek::Ref<trayek::GameObject> train;
    trayek::Ref<trayek::Transform> rightSide, leftSide;  // the far ends of the track
    trayek::Ref<trayek::Transform> rightPos, leftPos;    // the checkpoints beyond the crossing
    trayek::Ref<trayek::Transform> lastCart;
    glm::vec3 targetPosition{0.0f};
    glm::vec3 targetPos{0.0f};
    float speed = 10;
    bool isProcess = false;
    trayek::Ref<Vant_AdOffer> adOffer;
    trayek::Ref<trayek::AudioSource> warningSignal;  // the bell
    trayek::Ref<trayek::AudioSource> trainHorn;      // may be unset; sounded as the train sets off
    // Volumes in front of the blockers that hold road traffic while the crossing is closed, the
    // way a red light's volume does; may be empty.
    std::vector<trayek::Ref<trayek::GameObject>> holdZones;

    // The crossing set when created last.
    static trayek::Static<trayek::Ref<Vant_TrainGate>> _instance;

    // Sends a train from a randomly drawn end.
    void SetTrain();
    // The rewarded skip: the train vanishes and the crossing opens at once.
    void SkipTrain();
    trayek::Routine CloseGate();
    trayek::Routine OpenGate();

    // Whether the closing sequence is between SetTrain and the train's start.
    bool Closing() const { return closing_.id != 0; }

    // The live crossing a granted "REMOVE THE TRAIN" acts on: the one whose offer zone fired last,
    // else one holding a train, else the one created last; none when no crossing is loaded.
    static Vant_TrainGate* ForReward();
    // Skips the train of ForReward(); false when there is no crossing to act on.
    static bool SkipLiveTrain();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StartClosing();
    void StartOpening();
    void PlayArms(float multiplier, float from, bool blink);
    void SetGateHeight(float height);
    void Hold(bool on);
    // Lowers the blockers whose place on the road is clear; true once all are down.
    bool LowerClearGates();

    trayek::Coroutine closing_;
    trayek::Coroutine opening_;
    bool lowering_ = false;  // blockers still waiting for a vehicle to clear their place
    static trayek::Static<std::vector<trayek::Ref<Vant_TrainGate>>> live_;
};
