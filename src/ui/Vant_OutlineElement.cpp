/*
 * Shows the chosen catalogue button by moving one outline object from button to button instead of
 * giving each its own. When an element is enabled it compares its id with its group's stored
 * choice and takes the outline on a match; SetActive and Deactive can also be run by name as
 * registered operations. This code reads the store and does not write to it, so a new choice must
 * be saved elsewhere.
 */
#include "ui/Vant_OutlineElement.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

REGISTER_ENUM(Vant_eGroupOutline, {{"NONE", Vant_eGroupOutline::NONE},
                                   {"LIVERY", Vant_eGroupOutline::LIVERY},
                                   {"VELG", Vant_eGroupOutline::VELG},
                                   {"KLAKSON", Vant_eGroupOutline::KLAKSON},
                                   {"HOONKA", Vant_eGroupOutline::HOONKA},
                                   {"FBUMPER", Vant_eGroupOutline::FBUMPER},
                                   {"RBUMPER", Vant_eGroupOutline::RBUMPER},
                                   {"STROBO", Vant_eGroupOutline::STROBO}});

REGISTER_COMPONENT(Vant_OutlineElement, trayek::Component)
    .Field("outline", &Vant_OutlineElement::outline)
    .Field("group", &Vant_OutlineElement::group)
    .Field("id", &Vant_OutlineElement::id)
    .Operation("SetActive", &Vant_OutlineElement::SetActive)
    .Operation("Deactive", &Vant_OutlineElement::Deactive);

// On false `choice` keeps whatever the caller put in it, so the result has to be checked before
// the value is used.
bool Vant_OutlineElement::StoredChoice(Vant_eGroupOutline group, int& choice) {
    switch (group) {
        case Vant_eGroupOutline::LIVERY:
            choice = Vant_EasySaveManager::Livery();
            return true;
        case Vant_eGroupOutline::VELG:
            choice = Vant_EasySaveManager::Velg();
            return true;
        case Vant_eGroupOutline::KLAKSON:
            choice = Vant_EasySaveManager::Klakson();
            return true;
        case Vant_eGroupOutline::FBUMPER:
            choice = Vant_EasySaveManager::FRONT_BUMPER();
            return true;
        case Vant_eGroupOutline::RBUMPER:
            choice = Vant_EasySaveManager::REAR_BUMPER();
            return true;
        case Vant_eGroupOutline::STROBO:
            choice = Vant_EasySaveManager::USED_STROBO();
            return true;
        case Vant_eGroupOutline::NONE:
        case Vant_eGroupOutline::HOONKA:
            break;
    }
    return false;
}

void Vant_OutlineElement::OnEnable() {
    int choice = 0;
    // The return value is tested first because `choice` starts at 0: without that test an element
    // of group HOONKA with id 0 would light up on enabling.
    if (StoredChoice(group, choice) && choice == id) SetActive();
}

void Vant_OutlineElement::SetActive() {
    trayek::GameObject* o = outline.Get();
    if (!o) return;
    if (auto* rect = o->GetComponent<trayek::RectTransform>()) {
        // The position is zeroed after the move, so an offset left from the former button does not
        // carry over.
        rect->SetParent(&transform(), false);
        rect->anchoredPosition = glm::vec2(0.0f);
    } else {
        o->transform().SetParent(&transform(), false);
    }
    // The first sibling is drawn before the others, which puts the outline under the button's own
    // face.
    o->transform().SetAsFirstSibling();
    if (!o->activeSelf()) o->SetActive(true);
}

void Vant_OutlineElement::Deactive() {
    // The outline stays a child of this element while hidden; the next SetActive, here or on
    // another button, moves and shows it.
    if (trayek::GameObject* o = outline.Get()) o->SetActive(false);
}
