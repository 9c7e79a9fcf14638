#include "ui/Vant_UIManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

using namespace trayek;

Ref<Vant_UIManager> Vant_UIManager::Instance;
Event<> Vant_UIManager::OnTreeToggle;
Event<int> Vant_UIManager::OnQualitySet;
Event<bool> Vant_UIManager::OnReverse;
Event<bool> Vant_UIManager::OnMute;
Event<> Vant_UIManager::OnContinue;
bool Vant_UIManager::Removed = false;

TRAYEK_STATIC_RESET(Vant_UIManager) {
    Vant_UIManager::Instance.Reset();
    Vant_UIManager::OnTreeToggle.Clear();
    Vant_UIManager::OnQualitySet.Clear();
    Vant_UIManager::OnReverse.Clear();
    Vant_UIManager::OnMute.Clear();
    Vant_UIManager::OnContinue.Clear();
    Vant_UIManager::Removed = false;
}

void Vant_UIManager::Awake() { Instance = Ref<Vant_UIManager>(this); }

void Vant_UIManager::ShowAIRemoval(std::string text) { (void)text; }

void Vant_UIManager::HideAIRemoval() { Removed = false; }

REGISTER_COMPONENT(Vant_UIManager, Component)
    .Operation("ShowAIRemoval", &Vant_UIManager::ShowAIRemoval)
    .Operation("HideAIRemoval", &Vant_UIManager::HideAIRemoval);
