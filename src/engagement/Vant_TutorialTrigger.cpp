/*
 * Filters entering colliders by tag, then fires the scene's own event and passes the named lesson
 * to the current tutorial manager.
 */
#include "engagement/Vant_TutorialTrigger.h"

#include "engagement/Vant_TutorialManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_TutorialTrigger, trayek::Component)
    .Field("triggerTag", &Vant_TutorialTrigger::triggerTag)
    .Field("OnTrigger", &Vant_TutorialTrigger::OnTrigger)
    .Field("lesson", &Vant_TutorialTrigger::lesson);

void Vant_TutorialTrigger::OnTriggerEnter(Collider& other) {
    Log::Debug("{} {}", other.gameObject().name, other.gameObject().tag());
    if (!other.CompareTag(triggerTag)) return;
    OnTrigger.Invoke();
    // The manager is looked up at each entry; while there is none, the lesson is skipped but
    // OnTrigger has already fired.
    if (!lesson.empty())
        if (Vant_TutorialManager* tutorial = Vant_TutorialManager::Instance.Get())
            tutorial->StartLesson(lesson);
}
