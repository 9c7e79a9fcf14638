/*
 * Runs the tutorial lessons, three of them as a state held in running_ and two as single events.
 * Begin lifts the brake button onto the overlay, hooks FinishRunning to it and fires the start
 * event; Finish undoes this and fires the finish event. A press of the brake, the bus door opening
 * or another lesson starting leads to Finish. The public flags record which lessons are done, and
 * a lesson whose flag is set does not start again.
 */
#include "engagement/Vant_TutorialManager.h"

#include "core/Vant_BusElementAssistant.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_TutorialManager, trayek::Component)
    .Field("trafficTut", &Vant_TutorialManager::trafficTut)
    .Field("halteTut", &Vant_TutorialManager::halteTut)
    .Field("bensinTut", &Vant_TutorialManager::bensinTut)
    .Field("spbuTut", &Vant_TutorialManager::spbuTut)
    .Field("mundurTut", &Vant_TutorialManager::mundurTut)
    .Field("brakeBtn", &Vant_TutorialManager::brakeBtn)
    .Field("gearScroll", &Vant_TutorialManager::gearScroll)
    .Field("tutGO", &Vant_TutorialManager::tutGO)
    .Field("OnTrafficLamp", &Vant_TutorialManager::OnTrafficLamp)
    .Field("OnTrafficLampFinish", &Vant_TutorialManager::OnTrafficLampFinish)
    .Field("OnHalte", &Vant_TutorialManager::OnHalte)
    .Field("OnHalteFinish", &Vant_TutorialManager::OnHalteFinish)
    .Field("OnBensin", &Vant_TutorialManager::OnBensin)
    .Field("OnSPBU", &Vant_TutorialManager::OnSPBU)
    .Field("OnDeadEnd", &Vant_TutorialManager::OnDeadEnd)
    .Field("OnDeadEndFinish", &Vant_TutorialManager::OnDeadEndFinish)
    .Operation("TrafficLampTutorial", &Vant_TutorialManager::TrafficLampTutorial)
    .Operation("HalteTutorial", &Vant_TutorialManager::HalteTutorial)
    .Operation("MundurTutorial", &Vant_TutorialManager::MundurTutorial)
    .Operation("FinishTrafficLampTutorial", &Vant_TutorialManager::FinishTrafficLampTutorial)
    .Operation("FinishHalteTutorial", &Vant_TutorialManager::FinishHalteTutorial)
    .Operation("FinishMundurTutorial", &Vant_TutorialManager::FinishMundurTutorial)
    .Operation("BensinTutorial", &Vant_TutorialManager::BensinTutorial)
    .Operation("SPBUTutorial", &Vant_TutorialManager::SPBUTutorial);

trayek::Static<Ref<Vant_TutorialManager>> Vant_TutorialManager::Instance;

namespace {

// The names stand in the order of the Lesson enum, so Halte, value 2, gives names[2]. A new lesson
// needs an entry here and a higher bound than 4; values outside the range give an empty name.
const char* TutorialLessonName(int lesson) {
    static const char* const names[] = {"", "TrafficLamp", "Halte", "Mundur"};
    return lesson > 0 && lesson < 4 ? names[lesson] : "";
}

// The flag picks the key, not the value: the end of the bus-stop lesson is written as lesson
// "Halte" with "finished" true.
void TraceTutorialLesson(const char* lesson, bool started) {
    if (GameTrace::Enabled())
        GameTrace::Write("tutorial", {{"lesson", lesson}, {started ? "started" : "finished", true}});
}

}  // namespace

void Vant_TutorialManager::Awake() { Instance = Ref<Vant_TutorialManager>(this); }

void Vant_TutorialManager::OnEnable() {
    Vant_BusElementAssistant::OnBusDoorOpen.Add(this, &Vant_TutorialManager::DoorOpened);
}

void Vant_TutorialManager::OnDisable() {
    Vant_BusElementAssistant::OnBusDoorOpen.Remove(this, &Vant_TutorialManager::DoorOpened);
}

void Vant_TutorialManager::DoorOpened() {
    // A door opened outside the lesson changes nothing here, not even halteTut.
    if (running_ == Lesson::Halte) FinishHalteTutorial();
}

// Does nothing when either object is missing, so Begin and Finish can hand over unset references
// without checking them first.
void Vant_TutorialManager::MoveUnder(GameObject* object, GameObject* parent) {
    if (object && parent) object->transform().SetParent(&parent->transform(), false);
}

void Vant_TutorialManager::Begin(Lesson lesson, bool& flag, SceneEvent& start, bool withGear) {
    // The flag is set only when a lesson finishes, so a zone entered again during its own lesson
    // has to be caught by the second test. Without it the lesson would end and start over.
    if (flag || running_ == lesson) return;
    // One lesson on the overlay at a time: another one starting ends the one shown.
    if (running_ != Lesson::None) FinishRunning();
    GameObject* overlay = tutGO.Get();
    Button* brake = brakeBtn.Get();
    // The gear lever's parent is moved, not the lever itself, and a lever without a parent stays
    // where it is.
    if (withGear)
        if (GameObject* gear = gearScroll.Get(); gear && gear->transform().parent())
            MoveUnder(&gear->transform().parent()->gameObject(), overlay);
    if (brake) {
        MoveUnder(&brake->gameObject(), overlay);
        // Added at run time, so the finish takes it away again and leaves the scene's own brake
        // actions in place.
        brake->onClick.AddListener(Delegate<>::Bind(this, 1, [this] { FinishRunning(); }));
    }
    // Set before the start event, so a listener that ends the lesson at once finds it running and
    // the end is traced after the start.
    running_ = lesson;
    TraceTutorialLesson(TutorialLessonName(int(lesson)), true);
    start.Invoke();
}

void Vant_TutorialManager::Finish(Lesson lesson, bool& flag, SceneEvent& finish, bool withGear) {
    // Set even when the lesson never ran: an action done ahead of its lesson counts as learnt, and
    // Begin then turns the lesson away.
    flag = true;
    const bool wasRunning = running_ == lesson;
    // Cleared before the finish event, so a listener may start the next lesson without Begin
    // trying to finish this one a second time.
    if (wasRunning) running_ = Lesson::None;
    GameObject* overlay = tutGO.Get();
    // The controls go to the overlay's own parent, not to a remembered one, so the scene must keep
    // them beside the overlay for them to return to their place. An overlay without a parent
    // leaves them where they are.
    GameObject* home =
        overlay && overlay->transform().parent() ? &overlay->transform().parent()->gameObject() : nullptr;
    if (Button* brake = brakeBtn.Get()) {
        brake->onClick.RemoveAllListeners();
        MoveUnder(&brake->gameObject(), home);
    }
    if (withGear)
        if (GameObject* gear = gearScroll.Get(); gear && gear->transform().parent())
            MoveUnder(&gear->transform().parent()->gameObject(), home);
    // The trace takes only the end of a lesson that was running, while the finish event below
    // fires in either case.
    if (wasRunning) TraceTutorialLesson(TutorialLessonName(int(lesson)), false);
    finish.Invoke();
}

void Vant_TutorialManager::FinishRunning() {
    // Goes through the public finish methods, which supply each lesson's own flag, event and gear
    // choice. The brake listener names no lesson, so it ends whichever one is running at the
    // press.
    switch (running_) {
        case Lesson::TrafficLamp:
            FinishTrafficLampTutorial();
            break;
        case Lesson::Halte:
            FinishHalteTutorial();
            break;
        case Lesson::Mundur:
            FinishMundurTutorial();
            break;
        case Lesson::None:
            break;
    }
}

void Vant_TutorialManager::TrafficLampTutorial() {
    Begin(Lesson::TrafficLamp, trafficTut, OnTrafficLamp, false);
}

void Vant_TutorialManager::HalteTutorial() {
    // A bus already standing at the stop with its door open has done what the lesson teaches.
    if (!halteTut && running_ != Lesson::Halte && Vant_BusElementAssistant::DoorOpen()) {
        // Marked directly rather than through Finish, so neither bus-stop event fires and no
        // control is moved.
        halteTut = true;
        return;
    }
    // The same test as Begin's guard, so the line is logged only when the lesson really starts.
    if (!halteTut && running_ != Lesson::Halte) Log::Info("Halte Tutorial");
    Begin(Lesson::Halte, halteTut, OnHalte, false);
}

void Vant_TutorialManager::MundurTutorial() { Begin(Lesson::Mundur, mundurTut, OnDeadEnd, true); }

void Vant_TutorialManager::FinishTrafficLampTutorial() {
    Finish(Lesson::TrafficLamp, trafficTut, OnTrafficLampFinish, false);
}

void Vant_TutorialManager::FinishHalteTutorial() { Finish(Lesson::Halte, halteTut, OnHalteFinish, false); }

void Vant_TutorialManager::FinishMundurTutorial() {
    Finish(Lesson::Mundur, mundurTut, OnDeadEndFinish, true);
}

// This lesson and SPBUTutorial have no finish step: they leave running_ and the brake alone, so
// they can come up while another lesson is on the overlay. The flag is set before the event, so a
// listener calling back in is turned away.
void Vant_TutorialManager::BensinTutorial() {
    if (bensinTut) return;
    bensinTut = true;
    TraceTutorialLesson("Bensin", true);
    OnBensin.Invoke();
}

void Vant_TutorialManager::SPBUTutorial() {
    if (spbuTut) return;
    spbuTut = true;
    TraceTutorialLesson("SPBU", true);
    OnSPBU.Invoke();
}

void Vant_TutorialManager::BrakePressed() {
    if (running_ == Lesson::None) return;
    // A click runs the button's other actions too and reaches FinishRunning through the listener
    // Begin added. A missing or unusable button could not do that, so the lesson is then ended
    // directly.
    if (Button* brake = brakeBtn.Get(); brake && brake->IsUsable())
        brake->Click();
    else
        FinishRunning();
}

// Names must match exactly, capitals included. Repeats need no check here, since each lesson tests
// its own flag.
void Vant_TutorialManager::StartLesson(const std::string& lesson) {
    if (lesson == "TrafficLamp")
        TrafficLampTutorial();
    else if (lesson == "Halte")
        HalteTutorial();
    else if (lesson == "Mundur")
        MundurTutorial();
    else if (lesson == "Bensin")
        BensinTutorial();
    else if (lesson == "SPBU")
        SPBUTutorial();
    else
        Log::Error("Vant_TutorialManager on \"{}\": no lesson \"{}\"", gameObject().name, lesson);
}
