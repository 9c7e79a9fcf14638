#include "services/reward_call.h"

#include "platform/data/ComponentRegistry.h"
#include "services/AdOrchestration.h"
#include "ui/Vant_UIManager.h"

REGISTER_COMPONENT(reward_call, trayek::Component)
    .Field("Child_text", &reward_call::Child_text)
    .Operation("call_reward", &reward_call::call_reward);

void reward_call::call_reward() {
    trayek::Text* label = Child_text.Get();
    if (!label) return;
    Vant_UIManager* ui = Vant_UIManager::Instance.Get();
    if (label->text == "REMOVE THE QUEUE") {
        // The queue button asks for the train's kind, as it always has; the toll it settles is
        // settled only when one is waiting (reward_toll does nothing otherwise).
        if (ui)
            if (trayek::GameObject* panel = ui->aiRemovalAd.Get()) panel->SetActive(false);
        AdOrchestration::Current().ShowRewardAd(AdOrchestration::RemoveTheTrain);
        if (ui) ui->reward_toll();
    } else if (label->text == "REMOVE THE TRAIN && REMOVE THE QUEUE ") {
        AdOrchestration::Current().ShowRewardAd(label->text);
    }
}
