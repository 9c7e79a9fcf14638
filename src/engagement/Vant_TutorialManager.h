#pragma once
// The first drive's five lessons: stop at a traffic light, stop at a bus stop, watch the fuel,
// use a fuel station and back up to a stop the bus drove past (its zone lies just beyond a stop).
// Three of them lift the brake button (and for reversing the gear lever) onto the tutorial overlay
// and end when the player presses it (the bus-stop lesson also when the door opens); each lesson is given
// once per map load, and each start and end reaches the trace.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneEvent.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Button.h"

#include <string>

class Vant_TutorialManager : public trayek::Component {
public:
    bool trafficTut = false, halteTut = false, bensinTut = false, spbuTut = false, mundurTut = false;
    trayek::Ref<trayek::Button> brakeBtn;
    trayek::Ref<trayek::GameObject> gearScroll;  // the gear lever; its parent is what moves
    trayek::Ref<trayek::GameObject> tutGO;
    trayek::SceneEvent OnTrafficLamp, OnTrafficLampFinish, OnHalte, OnHalteFinish, OnBensin, OnSPBU,
        OnDeadEnd, OnDeadEndFinish;

    static trayek::Static<trayek::Ref<Vant_TutorialManager>> Instance;

    void TrafficLampTutorial();
    void HalteTutorial();
    void MundurTutorial();
    void FinishTrafficLampTutorial();
    void FinishHalteTutorial();
    void FinishMundurTutorial();
    void BensinTutorial();
    void SPBUTutorial();
    // The lesson of that name ("TrafficLamp", "Halte", "Bensin", "SPBU", "Mundur").
    void StartLesson(const std::string& lesson);
    // The brake as the keyboard or a pad presses it (S, the down arrow, the trigger): while a lesson
    // waits on the overlay it is a press of the brake button, which ends the lesson as a tap does.
    void BrakePressed();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Lesson { None, TrafficLamp, Halte, Mundur };
    void Begin(Lesson lesson, bool& flag, trayek::SceneEvent& start, bool withGear);
    void Finish(Lesson lesson, bool& flag, trayek::SceneEvent& finish, bool withGear);
    void FinishRunning();
    void MoveUnder(trayek::GameObject* object, trayek::GameObject* parent);
    // The bus's door opened: the bus-stop lesson has been done.
    void DoorOpened();

    Lesson running_ = Lesson::None;
};
