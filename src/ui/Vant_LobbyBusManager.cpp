/*
 * Runs the lobby screen where the player previews, picks and buys bus parts in seven catalogues,
 * and switches between the SHD and SDD variants. OnEnable restores the saved look and fills the
 * button lists; after that a button click goes through Click to Choose, which previews the item
 * and saves it if it may be used. Buy then charges for the item recorded by that click, marks it
 * unlocked and calls Choose again so that the normal path saves it. The named public methods are
 * thin wrappers that pass a catalogue to the shared Populate, Choose and Buy. Vant_EasySaveManager
 * holds ownership and stored choices, while buttons_ and activeItem_ hold the spawned buttons and
 * the last clicked item per catalogue.
 */
#include "ui/Vant_LobbyBusManager.h"

#include "core/Vant_EasySaveManager.h"
#include "core/Vant_MoneyManager.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RefSetters.h"
#include "services/GooglePlayGameServices.h"
#include "services/Vant_GPGSIds.h"
#include "traffic/Vant_ObjectPool.h"
#include "ui/Vant_AccesoryButton.h"
#include "ui/Vant_LobbyManager.h"
#include "ui/Vant_OutlineElement.h"
#include "world/Vant_StroboController.h"

#include <string>

using trayek::GameObject;
using trayek::Log;
using trayek::Ref;

// Awake overwrites this without a check, so if several managers wake up, the last one is the one
// found here.
trayek::Static<trayek::Ref<Vant_LobbyBusManager>> Vant_LobbyBusManager::Instance;

// The strings are lookup names, separate from the C++ identifiers. A member can be renamed freely
// as long as its string stays, but changing a string cuts off whatever data or event still uses
// the old name.
REGISTER_COMPONENT(Vant_LobbyBusManager, trayek::Component)
    .Field("liveryBtnTemplate", &Vant_LobbyBusManager::liveryBtnTemplate)
    .Field("velgBtnTemplate", &Vant_LobbyBusManager::velgBtnTemplate)
    .Field("klaksonBtnTemplate", &Vant_LobbyBusManager::klaksonBtnTemplate)
    .Field("hoonkaBtnTemplate", &Vant_LobbyBusManager::hoonkaBtnTemplate)
    .Field("bumperTemplate", &Vant_LobbyBusManager::bumperTemplate)
    .Field("stroboBtnTemplate", &Vant_LobbyBusManager::stroboBtnTemplate)
    .Field("liveryList", &Vant_LobbyBusManager::liveryList)
    .Field("velgList", &Vant_LobbyBusManager::velgList)
    .Field("klaksonList", &Vant_LobbyBusManager::klaksonList)
    .Field("hoonkaList", &Vant_LobbyBusManager::hoonkaList)
    .Field("fBumperList", &Vant_LobbyBusManager::fBumperList)
    .Field("rBumperList", &Vant_LobbyBusManager::rBumperList)
    .Field("stroboList", &Vant_LobbyBusManager::stroboList)
    .Field("liveryOutline", &Vant_LobbyBusManager::liveryOutline)
    .Field("velgOutline", &Vant_LobbyBusManager::velgOutline)
    .Field("klaksonOutline", &Vant_LobbyBusManager::klaksonOutline)
    .Field("hoonkaOutline", &Vant_LobbyBusManager::hoonkaOutline)
    .Field("fBumpOutline", &Vant_LobbyBusManager::fBumpOutline)
    .Field("rBumpOutline", &Vant_LobbyBusManager::rBumpOutline)
    .Field("stroboOutline", &Vant_LobbyBusManager::stroboOutline)
    .Field("liveryBuyGO", &Vant_LobbyBusManager::liveryBuyGO)
    .Field("velgBuyGo", &Vant_LobbyBusManager::velgBuyGo)
    .Field("klaksonBuyGO", &Vant_LobbyBusManager::klaksonBuyGO)
    .Field("hoonkaBuyGO", &Vant_LobbyBusManager::hoonkaBuyGO)
    .Field("fBumperBuyGO", &Vant_LobbyBusManager::fBumperBuyGO)
    .Field("rBumperBuyGO", &Vant_LobbyBusManager::rBumperBuyGO)
    .Field("stroboBuyGO", &Vant_LobbyBusManager::stroboBuyGO)
    .Field("sddBuyGO", &Vant_LobbyBusManager::sddBuyGO)
    .Field("sddLockedGO", &Vant_LobbyBusManager::sddLockedGO)
    .Field("hoonkaSetGO", &Vant_LobbyBusManager::hoonkaSetGO)
    .Field("hoonkaIndex1", &Vant_LobbyBusManager::hoonkaIndex1)
    .Field("hoonkaIndex2", &Vant_LobbyBusManager::hoonkaIndex2)
    .Field("bodySHD", &Vant_LobbyBusManager::bodySHD)
    .Field("shdButton", &Vant_LobbyBusManager::shdButton)
    .Field("sddButton", &Vant_LobbyBusManager::sddButton)
    .Field("shdInfo", &Vant_LobbyBusManager::shdInfo)
    .Field("shdBInfo", &Vant_LobbyBusManager::shdBInfo)
    .Field("sddInfo", &Vant_LobbyBusManager::sddInfo)
    .Field("shdTicket", &Vant_LobbyBusManager::shdTicket)
    .Field("sddTicket", &Vant_LobbyBusManager::sddTicket)
    .Field("buttonSHDUpgrade", &Vant_LobbyBusManager::buttonSHDUpgrade)
    .Field("liveryMat", &Vant_LobbyBusManager::liveryMat)
    .Field("kacaMat", &Vant_LobbyBusManager::kacaMat)
    .Field("velgMat", &Vant_LobbyBusManager::velgMat)
    .Field("frontBumper", &Vant_LobbyBusManager::frontBumper)
    .Field("rearBumper", &Vant_LobbyBusManager::rearBumper)
    .Field("stroboObject", &Vant_LobbyBusManager::stroboObject)
    .Field("stroboController", &Vant_LobbyBusManager::stroboController)
    .Field("livery", &Vant_LobbyBusManager::livery)
    .Field("velgOffset", &Vant_LobbyBusManager::velgOffset)
    .Field("velgSprite", &Vant_LobbyBusManager::velgSprite)
    .Field("bumperFront", &Vant_LobbyBusManager::bumperFront)
    .Field("bumperRear", &Vant_LobbyBusManager::bumperRear)
    .Field("bumperFrontSprite", &Vant_LobbyBusManager::bumperFrontSprite)
    .Field("bumperRearSprite", &Vant_LobbyBusManager::bumperRearSprite)
    .Field("klaksonsCount", &Vant_LobbyBusManager::klaksonsCount)
    .Field("hoonkasCount", &Vant_LobbyBusManager::hoonkasCount)
    .Field("stroboCount", &Vant_LobbyBusManager::stroboCount)
    .Field("unlockedBus", &Vant_LobbyBusManager::unlockedBus)
    .Field("unlockedHoonka", &Vant_LobbyBusManager::unlockedHoonka)
    .Operation("ChooseLivery", &Vant_LobbyBusManager::ChooseLivery)
    .Operation("ChooseVelg", &Vant_LobbyBusManager::ChooseVelg)
    .Operation("ChooseKlakson", &Vant_LobbyBusManager::ChooseKlakson)
    .Operation("ChooseHoonka", &Vant_LobbyBusManager::ChooseHoonka)
    .Operation("ChooseFBumper", &Vant_LobbyBusManager::ChooseFBumper)
    .Operation("ChooseRBumper", &Vant_LobbyBusManager::ChooseRBumper)
    .Operation("ChooseStrobo", &Vant_LobbyBusManager::ChooseStrobo)
    .Operation("BuyLivery", &Vant_LobbyBusManager::BuyLivery)
    .Operation("BuyVelg", &Vant_LobbyBusManager::BuyVelg)
    .Operation("BuyKlakson", &Vant_LobbyBusManager::BuyKlakson)
    .Operation("BuyHoonka", &Vant_LobbyBusManager::BuyHoonka)
    .Operation("BuyFBumper", &Vant_LobbyBusManager::BuyFBumper)
    .Operation("BuyRBumper", &Vant_LobbyBusManager::BuyRBumper)
    .Operation("BuyStrobo", &Vant_LobbyBusManager::BuyStrobo)
    .Operation("SetHoonka", &Vant_LobbyBusManager::SetHoonka)
    .Operation("SetSDD", &Vant_LobbyBusManager::SetSDD)
    .Operation("ChooseSDD", &Vant_LobbyBusManager::ChooseSDD)
    .Operation("BuySDD", &Vant_LobbyBusManager::BuySDD)
    .Operation("CheckSDDLocked", &Vant_LobbyBusManager::CheckSDDLocked)
    .Operation("ResetSDD", &Vant_LobbyBusManager::ResetSDD)
    .Operation("UpgradeSHD", &Vant_LobbyBusManager::UpgradeSHD)
    .Operation("ResetAccesories", &Vant_LobbyBusManager::ResetAccesories)
    .Operation("ResetLivery", &Vant_LobbyBusManager::ResetLivery)
    .Operation("UpdateUnlockedBusLabel", &Vant_LobbyBusManager::UpdateUnlockedBusLabel)
    .Operation("UpdateUnlockedHoonkaLabel", &Vant_LobbyBusManager::UpdateUnlockedHoonkaLabel);

namespace {

// Both tables are indexed by the Catalogue value, so their order must match the enum, and a new
// catalogue needs an entry in each. These names become part of the button object names.
constexpr const char* kItemNames[] = {"livery", "velg", "klakson", "hoonka", "fBumper", "rBumper", "strobo"};
// Readable names for log lines and for the "bought" value of the trace, so changing one also
// changes the trace output.
constexpr const char* kCatalogueNames[] = {"livery",       "rim",         "horn",        "musical horn",
                                           "front bumper", "rear bumper", "strobe light"};

// A widget's pivot in canvas space, or the object's world position for a plain object.
glm::vec2 WidgetPosition(GameObject& g) {
    // A RectTransform takes precedence because widgets are placed in canvas space; reading the
    // plain transform for them would mix two coordinate systems.
    if (auto* rect = g.GetComponent<trayek::RectTransform>()) return rect->WorldPosition();
    return glm::vec2(g.transform().position());
}

// Accepts a null object and does nothing, so callers can pass an optional marker or offer
// directly. The target must exist.
void MoveWidgetTo(GameObject* g, GameObject& target) {
    if (!g) return;
    glm::vec2 at = WidgetPosition(target);
    // The position is written through the same kind of transform that the object itself has. A
    // plain object keeps its own z, since the target only supplies x and y.
    if (auto* rect = g->GetComponent<trayek::RectTransform>())
        rect->SetWorldPosition(at);
    else
        g->transform().SetPosition(glm::vec3(at, g->transform().position().z));
}

// With keepWorld true the object stays where it is on screen under its new parent; with false it
// keeps its local values and so takes its place from the new parent. Markers need the first,
// freshly spawned list buttons the second.
void Reparent(GameObject& g, trayek::Transform* parent, bool keepWorld) {
    if (auto* rect = g.GetComponent<trayek::RectTransform>())
        rect->SetParent(parent, keepWorld);
    else
        g.transform().SetParent(parent, keepWorld);
}

}  // namespace

// ---- Catalogue facts --------------------------------------------------------------------------

int Vant_LobbyBusManager::FirstId(Catalogue c) const {
    // Bumpers and strobes have an extra "None" entry with id -1, so their ranges start one lower.
    // The other catalogues start at 0 because something must be chosen in them.
    return c == FBUMPER || c == RBUMPER || c == STROBO ? -1 : 0;
}

// Gives the highest valid id, inclusive. Five front bumper meshes give -1..4, which makes six
// buttons with "None". An empty livery list gives 0..-1, a range that holds nothing, while an
// empty bumper list still leaves -1..-1, the "None" entry.
int Vant_LobbyBusManager::LastId(Catalogue c) const {
    switch (c) {
        case LIVERY:
            return int(livery.size()) - 1;
        case VELG:
            return int(velgOffset.size()) - 1;
        case KLAKSON:
            return klaksonsCount - 1;
        case HOONKA:
            return hoonkasCount - 1;
        case FBUMPER:
            return int(bumperFront.size()) - 1;
        case RBUMPER:
            return int(bumperRear.size()) - 1;
        case STROBO:
            return stroboCount - 1;
        case kCatalogues:
            break;
    }
    return -1;
}

// Guards the array accesses in Choose, since livery, velgOffset and the bumper lists are indexed
// by id without a further check there. It is false for every id when the range is empty.
bool Vant_LobbyBusManager::InCatalogue(Catalogue c, int id) const {
    return id >= FirstId(c) && id <= LastId(c);
}

// These entries count as owned without a look at the save data, so they can be chosen on a new
// save and are not charged for. Musical horns have two of them, 0 and 1, which are also the
// fallbacks for slots A and B in StoredHoonka. The unlocked counters start from the same numbers,
// so a change here must be carried over to them.
bool Vant_LobbyBusManager::IsFree(Catalogue c, int id) {
    switch (c) {
        case LIVERY:
        case VELG:
        case KLAKSON:
            return id == 0;
        case HOONKA:
            return id == 0 || id == 1;
        case FBUMPER:
        case RBUMPER:
        case STROBO:
            return id == -1;
        case kCatalogues:
            break;
    }
    return false;
}

// The free test comes first, so the save data is asked only about items that have to be bought. In
// particular, the "None" id -1 is not used as a save lookup.
bool Vant_LobbyBusManager::IsOwned(Catalogue c, int id) const {
    if (IsFree(c, id)) return true;
    switch (c) {
        case LIVERY:
            return Vant_EasySaveManager::IsLiveryUnlocked(id);
        case VELG:
            return Vant_EasySaveManager::IsVelgUnlocked(id);
        case KLAKSON:
            return Vant_EasySaveManager::IsKlaksonUnlocked(id);
        case HOONKA:
            return Vant_EasySaveManager::IsHoonkaUnlocked(id);
        case FBUMPER:
            return Vant_EasySaveManager::IsFBumperUnlocked(id);
        case RBUMPER:
            return Vant_EasySaveManager::IsRBumperUnlocked(id);
        case STROBO:
            return Vant_EasySaveManager::IsStroboUnlocked(id);
        case kCatalogues:
            break;
    }
    return false;
}

// Returns the saved id for use as an index, replacing one that is out of range by the first entry.
// With eight liveries a stored 11 becomes 0; with five front bumpers a stored 9 becomes -1, which
// means no bumper.
int Vant_LobbyBusManager::StoredChoice(Catalogue c) const {
    int stored = 0;
    switch (c) {
        case LIVERY:
            stored = Vant_EasySaveManager::Livery();
            break;
        case VELG:
            stored = Vant_EasySaveManager::Velg();
            break;
        case KLAKSON:
            stored = Vant_EasySaveManager::Klakson();
            break;
        case HOONKA:
            // Musical horns have two saved values; this general path gives slot A, and code that
            // needs slot B calls StoredHoonka(false) itself.
            return StoredHoonka(true);
        case FBUMPER:
            stored = Vant_EasySaveManager::FRONT_BUMPER();
            break;
        case RBUMPER:
            stored = Vant_EasySaveManager::REAR_BUMPER();
            break;
        case STROBO:
            stored = Vant_EasySaveManager::USED_STROBO();
            break;
        case kCatalogues:
            return 0;
    }
    // A value from an older catalogue or a damaged store must not index past the catalogue.
    if (InCatalogue(c, stored) || LastId(c) < FirstId(c)) return stored;
    // Reached only when the catalogue has entries. For an empty one the stored id has already been
    // returned unchecked, so callers that index an array must test for emptiness first, as
    // ResetLivery and ResetAccesories do.
    int fallback = FirstId(c);
    Log::Error("Vant_LobbyBusManager on \"{}\": the stored {} {} is not in the catalogue ({}..{}); using {}",
               gameObject().name, kCatalogueNames[c], stored, FirstId(c), LastId(c), fallback);
    // The store itself is left as it was; the replacement is written only if a caller saves it
    // later.
    return fallback;
}

// Checks each slot separately and falls back to a different horn per slot, 0 for A and 1 for B, so
// that two damaged values do not end up as the same horn.
int Vant_LobbyBusManager::StoredHoonka(bool slotA) const {
    int stored = slotA ? Vant_EasySaveManager::HoonkaA() : Vant_EasySaveManager::HoonkaB();
    int fallback = slotA ? 0 : 1;
    if (InCatalogue(HOONKA, stored) || hoonkasCount <= 0) return stored;
    Log::Error(
        "Vant_LobbyBusManager on \"{}\": the stored musical horn {} of slot {} is not in the catalogue "
        "(0..{}); using {}",
        gameObject().name, stored, slotA ? "A" : "B", hoonkasCount - 1, fallback);
    return fallback;
}

// Turns an id into a position in the list by removing the first id: front bumper -1 is at 0 and
// bumper 0 at 1, while livery 0 is at 0. This depends on Populate adding the buttons in id order.
// An unknown id, or a list that has not been filled yet, gives null, so callers must check.
Vant_AccesoryButton* Vant_LobbyBusManager::ButtonOf(Catalogue c, int id) const {
    int index = id - FirstId(c);
    if (index < 0 || index >= int(buttons_[c].size())) return nullptr;
    return buttons_[c][size_t(index)].Get();
}

// The result may be null when no offer object is assigned, which is why callers test it before
// showing or hiding it.
GameObject* Vant_LobbyBusManager::BuyOffer(Catalogue c) const {
    switch (c) {
        case LIVERY:
            return liveryBuyGO.Get();
        case VELG:
            return velgBuyGo.Get();
        case KLAKSON:
            return klaksonBuyGO.Get();
        case HOONKA:
            return hoonkaBuyGO.Get();
        case FBUMPER:
            return fBumperBuyGO.Get();
        case RBUMPER:
            return rBumperBuyGO.Get();
        case STROBO:
            return stroboBuyGO.Get();
        case kCatalogues:
            break;
    }
    return nullptr;
}

// ---- Life cycle -------------------------------------------------------------------------------

void Vant_LobbyBusManager::Awake() { Instance = this; }

void Vant_LobbyBusManager::OnEnable() {
    // Goes through Choose and not just a texture change, so a fallback for a damaged livery id is
    // saved at once: livery 0 is free and thus owned. PopulateLivery then reads a valid id and
    // marks the matching button.
    ChooseLivery(StoredChoice(LIVERY));
    ResetAccesories();
    // SetSDD stores even a variant that is only being previewed, so ownership is checked here as
    // well. A stored SDD that was never bought therefore opens as the SHD, and the store is set
    // back to match.
    SetSDD(Vant_EasySaveManager::IsSDD() && Vant_EasySaveManager::SDD_Unlocked());
    PopulateLivery();
    PopulateVelg();
    PopulateKlakson();
    PopulateHoonka();
    PopulateFrontBumper();
    PopulateRearBumper();
    PopulateStrobo();
    UpdateUnlockedBusLabel();
    UpdateUnlockedHoonkaLabel();
}

// ---- Lists ------------------------------------------------------------------------------------

void Vant_LobbyBusManager::PopulateLivery() { Populate(LIVERY); }
void Vant_LobbyBusManager::PopulateVelg() { Populate(VELG); }
void Vant_LobbyBusManager::PopulateKlakson() { Populate(KLAKSON); }
void Vant_LobbyBusManager::PopulateHoonka() { Populate(HOONKA); }
void Vant_LobbyBusManager::PopulateFrontBumper() { Populate(FBUMPER); }
void Vant_LobbyBusManager::PopulateRearBumper() { Populate(RBUMPER); }
void Vant_LobbyBusManager::PopulateStrobo() { Populate(STROBO); }

// Gathers what differs between the lists so that Populate and ClearList can share their code. Both
// bumper lists use the same button template and are told apart by container, outline and group. An
// unknown catalogue gives null pointers.
Vant_LobbyBusManager::ListWidgets Vant_LobbyBusManager::WidgetsOf(Catalogue c) const {
    switch (c) {
        case LIVERY:
            return {liveryBtnTemplate.Get(), liveryList.Get(), liveryOutline.Get(),
                    Vant_eGroupOutline::LIVERY};
        case VELG:
            return {velgBtnTemplate.Get(), velgList.Get(), velgOutline.Get(), Vant_eGroupOutline::VELG};
        case KLAKSON:
            return {klaksonBtnTemplate.Get(), klaksonList.Get(), klaksonOutline.Get(),
                    Vant_eGroupOutline::KLAKSON};
        case HOONKA:
            return {hoonkaBtnTemplate.Get(), hoonkaList.Get(), hoonkaOutline.Get(),
                    Vant_eGroupOutline::HOONKA};
        case FBUMPER:
            return {bumperTemplate.Get(), fBumperList.Get(), fBumpOutline.Get(), Vant_eGroupOutline::FBUMPER};
        case RBUMPER:
            return {bumperTemplate.Get(), rBumperList.Get(), rBumpOutline.Get(), Vant_eGroupOutline::RBUMPER};
        case STROBO:
            return {stroboBtnTemplate.Get(), stroboList.Get(), stroboOutline.Get(),
                    Vant_eGroupOutline::STROBO};
        case kCatalogues:
            break;
    }
    return {};
}

// Gives the buttons back to the pool. Objects that belong to the list but hang under a button must
// be taken out first, or they would go into the pool with it.
void Vant_LobbyBusManager::ClearList(Catalogue c) {
    if (c == kCatalogues) return;
    const ListWidgets w = WidgetsOf(c);
    GameObject* container = w.container;
    GameObject* outline = w.outline;
    std::vector<GameObject*> parked = {outline};
    // The musical horn list also has its two slot markers, which PlaceMarker makes children of
    // buttons.
    if (c == HOONKA) parked = {outline, hoonkaIndex1.Get(), hoonkaIndex2.Get()};
    for (auto& ref : buttons_[c]) {
        Vant_AccesoryButton* button = ref.Get();
        if (!button) continue;
        for (GameObject* g : parked)
            if (g && g->transform().IsChildOf(button->transform()) && container) {
                // World position is kept so the object does not jump. The outline is hidden
                // because the button it marked is going away; the slot markers stay visible and
                // are placed again by Populate.
                Reparent(*g, &container->transform(), true);
                if (g == outline) g->SetActive(false);
            }
        // A recycled button may come back as another item, and for bumpers even in the other list.
        // Its old listener would then still choose the earlier item.
        if (trayek::Button* b = button->btn.Get()) b->onClick.RemoveAllListeners();
        Vant_ObjectPool::Recycle(*button);
    }
    buttons_[c].clear();
}

// Rebuilds one list from scratch: recycles the old buttons, spawns one per id from FirstId to
// LastId, dresses it for its catalogue and connects its click. Since buttons come from a pool,
// whatever an earlier use may have changed has to be set again, and that is why objects are
// switched both on and off below.
void Vant_LobbyBusManager::Populate(Catalogue c) {
    if (c == kCatalogues) return;
    const ListWidgets w = WidgetsOf(c);
    Vant_AccesoryButton* tmpl = w.tmpl;
    GameObject* container = w.container;
    GameObject* outline = w.outline;
    const Vant_eGroupOutline group = w.group;
    // Activating the garage again must not add a second set of buttons behind the first.
    ClearList(c);
    if (!tmpl || !container) {
        Log::Error("Vant_LobbyBusManager on \"{}\": the {} list has no {}", gameObject().name,
                   kCatalogueNames[c], tmpl ? "container" : "button template");
        return;
    }
    Vant_ObjectPool::CreatePool(*tmpl);
    // Musical horns have two chosen items, so no single button is to be outlined. kNoItem keeps
    // the comparison further down from matching, and the slot markers show the choice instead.
    const int stored = c == HOONKA ? kNoItem : StoredChoice(c);
    for (int id = FirstId(c); id <= LastId(c); ++id) {
        Vant_AccesoryButton* button = Vant_ObjectPool::Spawn(*tmpl);
        if (!button) continue;
        GameObject& g = button->gameObject();
        // Named by catalogue and item, so scripts and tests can click it ("liveryItem3").
        g.name = std::string(kItemNames[c]) + "Item" + (id < 0 ? "None" : std::to_string(id));
        Reparent(g, &container->transform(), false);
        // Changing the parent can leave a pooled object with another scale, and its old place
        // among its siblings may be anywhere. Resetting the scale and moving it to the end keeps
        // the list uniform and in id order.
        g.transform().SetLocalScale(glm::vec3(1.0f));
        g.transform().SetAsLastSibling();

        trayek::Text* label = button->label.Get();
        trayek::Image* img = button->img.Get();
        // "None" has id -1, which would become a huge number as size_t. It is raised to 0 here, so
        // at alone does not tell "None" from item 0, and the cases that have a "None" entry also
        // test id.
        const size_t at = size_t(std::max(id, 0));
        switch (c) {
            case LIVERY:
                // Labels count from 1 while ids count from 0, so livery 3 reads "Bus 04".
                if (label) label->text = "Bus " + trayek::NumberFormat::Format(id + 1, "D2");
                if (img && livery[at]) img->sprite = trayek::AssetRef(livery[at]->path);
                break;
            case VELG:
                // There may be fewer pictures than rim offsets. A rim without one gets an empty
                // sprite, so a reused button does not show the picture of another rim.
                if (img) img->sprite = at < velgSprite.size() ? velgSprite[at] : trayek::AssetRef();
                break;
            case KLAKSON:
            case HOONKA:
                if (label) label->text = trayek::NumberFormat::Format(id + 1, "N0");
                break;
            case FBUMPER:
            case RBUMPER: {
                const auto& meshes = c == FBUMPER ? bumperFront : bumperRear;
                const auto& pictures = c == FBUMPER ? bumperFrontSprite : bumperRearSprite;
                // The label is used for the "None" entry only; real bumpers show their mesh and
                // picture instead, so the text is switched off for them.
                if (label) {
                    label->text = "None";
                    label->gameObject().SetActive(id < 0);
                }
                // The mesh is read only for id 0 and up, because at is 0 for "None" and the list
                // may be empty. For "None" the view is hidden and keeps whatever mesh it had.
                if (trayek::MeshFilter* view = button->meshFilter.Get()) {
                    if (id >= 0) view->mesh = meshes[at];
                    view->gameObject().SetActive(id >= 0);
                }
                if (img) {
                    img->sprite = id >= 0 && at < pictures.size() ? pictures[at] : trayek::AssetRef();
                    img->gameObject().SetActive(id >= 0);
                }
                break;
            }
            case STROBO:
                if (label) label->text = id < 0 ? "None" : "Strobo-" + std::to_string(id + 1);
                if (img) {
                    Vant_StroboController* strobe = stroboController.Get();
                    // The colour list belongs to the strobe controller and may be shorter than
                    // stroboCount. An entry without a colour, like "None", has its swatch hidden
                    // and not drawn in a leftover colour.
                    bool swatch = id >= 0 && strobe && at < strobe->strobeListColor.size();
                    if (swatch) img->color = strobe->strobeListColor[at];
                    img->gameObject().SetActive(swatch);
                }
                break;
            case kCatalogues:
                break;
        }

        // The element needs its outline, group and id before SetActive is called on it below, so
        // these are filled in first.
        if (Vant_OutlineElement* element = button->outlineElement.Get()) {
            element->outline = outline;
            element->group = group;
            element->id = id;
        }
        buttons_[c].push_back(button);
        // Set in both directions, since a pooled button can arrive with its lock shown or hidden
        // from its last use.
        if (GameObject* lock = button->lockGO.Get()) lock->SetActive(!IsOwned(c, id));
        if (id == stored)
            if (Vant_OutlineElement* element = button->outlineElement.Get()) element->SetActive();

        if (trayek::Button* b = button->btn.Get()) {
            // The listener holds a Ref and looks it up at click time, so a click that comes after
            // the manager is gone does nothing.
            Ref<Vant_LobbyBusManager> self(this);
            b->onClick.AddListener(
                trayek::Delegate<>::Bind(this, uint64_t(c) << 32 | uint32_t(id), [self, c, id] {
                    if (Vant_LobbyBusManager* m = self.Get()) m->Click(c, id);
                }));
        }
    }
    // The markers can be placed only after the loop, because PlaceMarker finds its button through
    // buttons_.
    if (c == HOONKA) {
        PlaceMarker(hoonkaIndex1.Get(), StoredHoonka(true));
        PlaceMarker(hoonkaIndex2.Get(), StoredHoonka(false));
        if (outline) outline->SetActive(false);
    }
}

// Moves the marker onto the button and then makes it a child with its world position kept, so that
// it follows the button when the list moves. Without a marker or a matching button nothing
// happens.
void Vant_LobbyBusManager::PlaceMarker(GameObject* marker, int id) {
    Vant_AccesoryButton* button = ButtonOf(HOONKA, id);
    if (!marker || !button) return;
    MoveWidgetTo(marker, button->gameObject());
    Reparent(*marker, &button->transform(), true);
}

// Records the item as the one that Buy and SetHoonka will act on. Choose does not do this, so a
// direct call such as ChooseVelg(2) previews the rim without making it the item for sale. The item
// is kept per catalogue in activeItem_, while activeItemID holds the last click in any of them.
void Vant_LobbyBusManager::Click(Catalogue c, int id) {
    Choose(c, id);
    activeItem_[c] = id;
    activeItemID = id;
}

// ---- Choosing ---------------------------------------------------------------------------------

void Vant_LobbyBusManager::ChooseLivery(int id) { Choose(LIVERY, id); }
void Vant_LobbyBusManager::ChooseVelg(int id) { Choose(VELG, id); }
void Vant_LobbyBusManager::ChooseKlakson(int id) { Choose(KLAKSON, id); }
void Vant_LobbyBusManager::ChooseHoonka(int id) { Choose(HOONKA, id); }
void Vant_LobbyBusManager::ChooseFBumper(int id) { Choose(FBUMPER, id); }
void Vant_LobbyBusManager::ChooseRBumper(int id) { Choose(RBUMPER, id); }
void Vant_LobbyBusManager::ChooseStrobo(int id) { Choose(STROBO, id); }

// Shows or plays an item whether or not it is owned, but saves it only if it is. An unowned item
// brings up the buy offer and leaves the stored choice alone, so ResetLivery and ResetAccesories
// can return to it. Ids outside the catalogue are logged and change nothing.
void Vant_LobbyBusManager::Choose(Catalogue c, int id) {
    if (!InCatalogue(c, id)) {
        Log::Error("Vant_LobbyBusManager on \"{}\": no {} {} in the catalogue ({}..{})", gameObject().name,
                   kCatalogueNames[c], id, FirstId(c), LastId(c));
        return;
    }
    const bool owned = IsOwned(c, id);
    const size_t at = size_t(std::max(id, 0));
    GameObject* offer = BuyOffer(c);
    switch (c) {
        case LIVERY:
        case VELG:
            if (c == LIVERY) {
                // The livery texture goes on two materials, and both must be changed together or
                // they would show different liveries. ResetLivery sets the same pair.
                if (liveryMat) liveryMat->mainTexture = livery[at];
                if (kacaMat) kacaMat->mainTexture = livery[at];
            } else if (velgMat) {
                velgMat->mainTextureOffset = velgOffset[at];
            }
            if (owned) c == LIVERY ? Vant_EasySaveManager::SetLivery(id) : Vant_EasySaveManager::SetVelg(id);
            if (offer) offer->SetActive(!owned);
            break;
        case FBUMPER:
        case RBUMPER: {
            trayek::MeshFilter* holder = (c == FBUMPER ? frontBumper : rearBumper).Get();
            // Picks the save function once, so that front and rear share the code below and cannot
            // store into each other's value.
            auto store =
                c == FBUMPER ? &Vant_EasySaveManager::SetFRONT_BUMPER : &Vant_EasySaveManager::SetREAR_BUMPER;
            // "None" is free, so it is saved at once and needs no offer. The holder is hidden and
            // its mesh left in place, which is why the other branch has to switch the holder on
            // again.
            if (id < 0) {
                if (holder) holder->gameObject().SetActive(false);
                store(-1);
                if (offer) offer->SetActive(false);
                break;
            }
            if (holder) {
                holder->mesh = (c == FBUMPER ? bumperFront : bumperRear)[at];
                holder->gameObject().SetActive(true);
            }
            if (owned) store(id);
            if (offer) offer->SetActive(!owned);
            break;
        }
        case STROBO:
            // Switched off first, so that "None" needs no branch of its own: id -1 skips the block
            // below and goes straight on to being saved.
            trayek::SetActive(stroboObject, false);
            if (id >= 0) {
                trayek::SetActive(stroboObject, true);
                if (Vant_StroboController* strobe = stroboController.Get()) strobe->SetVariation(id);
                if (!owned) {
                    if (offer) offer->SetActive(true);
                    // Leaves the case before the save, so an unowned strobe is shown on the bus
                    // while the stored one stays as it was.
                    break;
                }
            }
            Vant_EasySaveManager::SetUSED_STROBO(id);
            if (offer) offer->SetActive(false);
            break;
        case KLAKSON: {
            // Both horn categories are stopped, so a sample neither overlaps the one before it nor
            // a musical horn that is still playing.
            trayek::AudioManager::StopCategory("Klakson");
            trayek::AudioManager::StopCategory("Hoonka");
            // Sound names count from 1, so horn 0 plays "Klakson-1".
            trayek::AudioManager::Play("Klakson-" + std::to_string(id + 1));
            if (owned) {
                Vant_EasySaveManager::SetKlakson(id);
                if (offer) offer->SetActive(false);
            } else if (offer) {
                // The horn offer is moved to the clicked button. If the list has no such button,
                // the offer still appears, at its last position.
                if (Vant_AccesoryButton* b = ButtonOf(c, id)) MoveWidgetTo(offer, b->gameObject());
                offer->SetActive(true);
            }
            break;
        }
        case HOONKA: {
            trayek::AudioManager::StopCategory("Hoonka");
            trayek::AudioManager::StopCategory("Klakson");
            trayek::AudioManager::Play("Hoonka-" + std::to_string(id + 1));
            GameObject* slots = hoonkaSetGO.Get();
            Vant_AccesoryButton* b = ButtonOf(c, id);
            // Owning a musical horn is not enough to save it, because the player must first say
            // which of the two slots it goes into. Choose therefore only shows the slot offer, and
            // SetHoonka does the saving.
            if (owned) {
                // A horn that is already in slot A or B gets no slot offer, so clicking it just
                // plays it.
                bool inSlot = id == Vant_EasySaveManager::HoonkaA() || id == Vant_EasySaveManager::HoonkaB();
                if (slots) {
                    if (!inSlot && b) MoveWidgetTo(slots, b->gameObject());
                    slots->SetActive(!inSlot);
                }
                if (offer) offer->SetActive(false);
            } else {
                if (offer) {
                    if (b) MoveWidgetTo(offer, b->gameObject());
                    offer->SetActive(true);
                }
                // The slot offer may still be open from an owned horn clicked earlier. It is
                // closed so that it cannot appear beside the offer to buy this one.
                if (slots) slots->SetActive(false);
            }
            break;
        }
        case kCatalogues:
            break;
    }
}

// Puts the last clicked musical horn into a slot. The argument is the slot and not the horn: 1
// means slot A, and any other value means slot B.
void Vant_LobbyBusManager::SetHoonka(int id) {
    const int item = activeItem_[HOONKA];
    // The slot offer is only shown for a clicked, owned musical horn.
    if (!InCatalogue(HOONKA, item) || !IsOwned(HOONKA, item)) {
        trayek::SetActive(hoonkaSetGO, false);
        return;
    }
    GameObject* marker = (id == 1 ? hoonkaIndex1 : hoonkaIndex2).Get();
    if (marker) {
        // The marker may still be a child of the button of the horn it marked before. It is moved
        // out to the parent of the buy offer and only then placed over the new button, so it no
        // longer follows the old one.
        if (GameObject* offer = hoonkaBuyGO.Get())
            if (trayek::Transform* parent = offer->transform().parent()) Reparent(*marker, parent, true);
        if (Vant_AccesoryButton* b = ButtonOf(HOONKA, item)) MoveWidgetTo(marker, b->gameObject());
    }
    // Overwrites the slot's earlier horn, which stays owned and can be put back later. The offer
    // is closed afterwards because the choice is done.
    id == 1 ? Vant_EasySaveManager::SetHoonkaA(item) : Vant_EasySaveManager::SetHoonkaB(item);
    trayek::SetActive(hoonkaSetGO, false);
}

// ---- Buying -----------------------------------------------------------------------------------

void Vant_LobbyBusManager::BuyLivery() { Buy(LIVERY); }
void Vant_LobbyBusManager::BuyVelg() { Buy(VELG); }
void Vant_LobbyBusManager::BuyKlakson() { Buy(KLAKSON); }
void Vant_LobbyBusManager::BuyHoonka() { Buy(HOONKA); }
void Vant_LobbyBusManager::BuyFBumper() { Buy(FBUMPER); }
void Vant_LobbyBusManager::BuyRBumper() { Buy(RBUMPER); }
void Vant_LobbyBusManager::BuyStrobo() { Buy(STROBO); }

void Vant_LobbyBusManager::Buy(Catalogue c) {
    // Each catalogue sells the item last clicked in it: an offer left showing for one catalogue
    // cannot sell an item clicked in another.
    const int id = activeItem_[c];
    if (!InCatalogue(c, id)) {
        Log::Info("Vant_LobbyBusManager: no {} clicked to buy", kCatalogueNames[c]);
        return;
    }
    // Free and owned items are never charged again.
    if (IsOwned(c, id)) return;
    // The switch sets the price from Vant_LobbyManager. Both bumper catalogues share one price,
    // and so do horns and musical horns.
    int price = 0;
    switch (c) {
        case LIVERY:
            price = Vant_LobbyManager::liveryPrice;
            break;
        case VELG:
            price = Vant_LobbyManager::velgPrice;
            break;
        case FBUMPER:
        case RBUMPER:
            price = Vant_LobbyManager::bumperPrice;
            break;
        case KLAKSON:
        case HOONKA:
            price = Vant_LobbyManager::klaksonPrice;
            break;
        case STROBO:
            price = Vant_LobbyManager::stroboPrice;
            break;
        case kCatalogues:
            return;
    }
    // The payment comes before any change, so when it is refused the lock, the save data and the
    // open offer stay as they are.
    if (!Vant_MoneyManager::UseMoney(price)) return;
    if (Vant_AccesoryButton* b = ButtonOf(c, id))
        if (GameObject* lock = b->lockGO.Get()) lock->SetActive(false);
    // The unlock must be saved before Choose is called below. Choose asks IsOwned again, and only
    // a yes makes it store the item and close the offer, or show the slot offer for a musical
    // horn.
    switch (c) {
        case LIVERY:
            Vant_EasySaveManager::SetLiveryUnlocked(id, true);
            break;
        case VELG:
            Vant_EasySaveManager::SetVelgUnlocked(id, true);
            break;
        case KLAKSON:
            Vant_EasySaveManager::SetKlaksonUnlocked(id, true);
            break;
        case HOONKA:
            Vant_EasySaveManager::SetHoonkaUnlocked(id, true);
            break;
        case FBUMPER:
            Vant_EasySaveManager::SetFBumperUnlocked(id, true);
            break;
        case RBUMPER:
            Vant_EasySaveManager::SetRBumperUnlocked(id, true);
            break;
        case STROBO:
            Vant_EasySaveManager::SetStroboUnlocked(id, true);
            break;
        case kCatalogues:
            break;
    }
    Log::Info("Bought {} {} for {}", kCatalogueNames[c], id, price);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("garage", {{"bought", kCatalogueNames[c]}, {"id", id}, {"price", price}});
    Choose(c, id);
    using Ids = Vant_GPGSIds;
    // Counted only after a paid purchase, one step per item. Rims and both bumper catalogues feed
    // the same two achievements, liveries feed two others and musical horns one; horns and strobes
    // have none and end in the default case.
    switch (c) {
        case LIVERY:
            GooglePlayGameServices::IncrementAchievement(Ids::achievement_bus_enthusiast, 1);
            GooglePlayGameServices::IncrementAchievement(Ids::achievement_bus_mania, 1);
            break;
        case VELG:
        case FBUMPER:
        case RBUMPER:
            GooglePlayGameServices::IncrementAchievement(Ids::achievement_accessories_enthusiast, 1);
            GooglePlayGameServices::IncrementAchievement(Ids::achievement_accessories_mania, 1);
            break;
        case HOONKA:
            GooglePlayGameServices::IncrementAchievement(Ids::achievement_hoonka_mania, 1);
            break;
        default:
            break;
    }
    // These are the two catalogues with an "unlocked/total" label, and the labels are not
    // refreshed by Choose, so they are updated here.
    if (c == LIVERY) UpdateUnlockedBusLabel();
    if (c == HOONKA) UpdateUnlockedHoonkaLabel();
}

// ---- Bus variants -----------------------------------------------------------------------------

void Vant_LobbyBusManager::SetSDD(bool b) {
    // Stored even while the SDD is only previewed; the drive uses it only once it is owned.
    Vant_EasySaveManager::SetSDD(b);
    // The two branches mirror each other: each shows the panels of its variant and hides those of
    // the other. An object added to one branch has to be handled in the other, or it stays visible
    // after a switch.
    if (b) {
        if (Vant_OutlineElement* e = sddButton.Get()) e->SetActive();
        trayek::SetActive(sddInfo, true);
        trayek::SetActive(sddTicket, true);
        trayek::SetActive(shdInfo, false);
        trayek::SetActive(shdBInfo, false);
        trayek::SetActive(shdTicket, false);
        // Shows the buy offer if the SDD is not owned yet and hides it otherwise, so the same call
        // serves both a preview and an owned SDD.
        ChooseSDD();
        trayek::SetActive(buttonSHDUpgrade, false);
    } else {
        if (Vant_OutlineElement* e = shdButton.Get()) e->SetActive();
        trayek::SetActive(sddBuyGO, false);
        trayek::SetActive(sddInfo, false);
        trayek::SetActive(sddTicket, false);
        // The SHD has one info panel for before its upgrade and one for after. Exactly one of them
        // is wanted, and the upgrade button goes with the first.
        bool upgraded = Vant_EasySaveManager::SHD_Upgraded();
        trayek::SetActive(shdInfo, !upgraded);
        trayek::SetActive(shdBInfo, upgraded);
        trayek::SetActive(buttonSHDUpgrade, !upgraded);
        trayek::SetActive(shdTicket, true);
    }
    // Common to both branches: the SHD body is visible exactly when the SDD is not selected.
    trayek::SetActive(bodySHD, !b);
}

void Vant_LobbyBusManager::ChooseSDD() { trayek::SetActive(sddBuyGO, !Vant_EasySaveManager::SDD_Unlocked()); }

void Vant_LobbyBusManager::BuySDD() {
    // An owned SDD is never charged again.
    if (!Vant_EasySaveManager::SDD_Unlocked() && Vant_MoneyManager::UseMoney(Vant_LobbyManager::sddPrice)) {
        Vant_EasySaveManager::SetSDD_Unlocked(true);
        Log::Info("Bought the SDD for {}", Vant_LobbyManager::sddPrice);
        if (trayek::GameTrace::Enabled())
            trayek::GameTrace::Write("garage", {{"bought", "SDD"}, {"price", Vant_LobbyManager::sddPrice}});
    }
    // Runs after a refused payment too. In that case the lock and the offer stay up; after a
    // purchase the lock goes away, and ChooseSDD then hides the offer.
    CheckSDDLocked();
    ChooseSDD();
}

// Matches the lock to ownership. Once the SDD is owned, the stored variant is applied again
// through SetSDD, so an SDD that was being previewed when it was bought stays selected.
void Vant_LobbyBusManager::CheckSDDLocked() {
    if (!Vant_EasySaveManager::SDD_Unlocked()) {
        trayek::SetActive(sddLockedGO, true);
        return;
    }
    trayek::SetActive(sddLockedGO, false);
    SetSDD(Vant_EasySaveManager::IsSDD());
}

// Ends a preview. If the SDD is not owned, the choice that SetSDD stored is taken back and the SHD
// body is shown again; an owned SDD keeps its selection. The offer is hidden in both cases.
void Vant_LobbyBusManager::ResetSDD() {
    if (!Vant_EasySaveManager::SDD_Unlocked()) {
        Vant_EasySaveManager::SetSDD(false);
        if (Vant_OutlineElement* e = shdButton.Get()) e->SetActive();
        trayek::SetActive(bodySHD, true);
    }
    trayek::SetActive(sddBuyGO, false);
}

void Vant_LobbyBusManager::UpgradeSHD() {
    // An upgraded SHD is never charged again.
    if (Vant_EasySaveManager::SHD_Upgraded()) return;
    if (!Vant_MoneyManager::UseMoney(Vant_LobbyManager::upgradeSHD)) return;
    Vant_EasySaveManager::SetSHD_Upgraded(true);
    Log::Info("Upgraded the SHD for {}", Vant_LobbyManager::upgradeSHD);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("garage",
                                 {{"bought", "SHD upgrade"}, {"price", Vant_LobbyManager::upgradeSHD}});
    // Applies the current variant again so that its panels are worked out from the new upgrade
    // state. With the SHD selected, this swaps the info panels and hides the upgrade button.
    SetSDD(Vant_EasySaveManager::IsSDD());
}

// ---- Restoring --------------------------------------------------------------------------------

void Vant_LobbyBusManager::ResetAccesories() {
    // The empty test is needed because StoredChoice returns an unchecked id for an empty
    // catalogue, and that would index outside velgOffset.
    if (velgMat && !velgOffset.empty()) velgMat->mainTextureOffset = velgOffset[size_t(StoredChoice(VELG))];
    trayek::SetActive(stroboObject, false);
    int strobe = StoredChoice(STROBO);
    // As in Choose, the strobe has just been switched off, so a stored -1 leaves it off.
    if (strobe >= 0) {
        trayek::SetActive(stroboObject, true);
        if (Vant_StroboController* s = stroboController.Get()) s->SetVariation(strobe);
    }
    trayek::SetActive(stroboBuyGO, false);
    for (Catalogue c : {FBUMPER, RBUMPER}) {
        trayek::MeshFilter* holder = (c == FBUMPER ? frontBumper : rearBumper).Get();
        const auto& meshes = c == FBUMPER ? bumperFront : bumperRear;
        int id = StoredChoice(c);
        if (holder) {
            if (id >= 0 && id < int(meshes.size())) holder->mesh = meshes[size_t(id)];
            // The holder is set visible or hidden in both cases, since a preview may have shown a
            // bumper where "None" is stored, or the other way round.
            holder->gameObject().SetActive(id >= 0 && id < int(meshes.size()));
        }
        trayek::SetActive(c == FBUMPER ? fBumperBuyGO : rBumperBuyGO, false);
    }
    // The offers just hidden no longer sell what their catalogues previewed.
    activeItem_[STROBO] = activeItem_[FBUMPER] = activeItem_[RBUMPER] = kNoItem;
}

// Takes back a previewed livery on both materials and leaves the save data alone. The early return
// keeps an empty list from being indexed.
void Vant_LobbyBusManager::ResetLivery() {
    if (livery.empty()) return;
    const auto& texture = livery[size_t(StoredChoice(LIVERY))];
    if (liveryMat) liveryMat->mainTexture = texture;
    if (kacaMat) kacaMat->mainTexture = texture;
}

// ---- Counters ---------------------------------------------------------------------------------

void Vant_LobbyBusManager::UpdateUnlockedBusLabel() {
    // Livery 0 is free and has no unlock flag to count, so the sum starts at 1 and the loop at id
    // 1. With ten liveries, of which 3 and 5 were bought, the label reads "3/10".
    int n = 1;
    for (int id = 1; id < int(livery.size()); ++id) n += Vant_EasySaveManager::IsLiveryUnlocked(id) ? 1 : 0;
    if (trayek::Text* t = unlockedBus.Get())
        t->text = std::to_string(n) + "/" + std::to_string(livery.size());
}

void Vant_LobbyBusManager::UpdateUnlockedHoonkaLabel() {
    // Musical horns 0 and 1 are free, so counting starts at 2 from id 2. With twenty horns and
    // only horn 4 bought, the label reads "3/20".
    int n = 2;
    for (int id = 2; id < hoonkasCount; ++id) n += Vant_EasySaveManager::IsHoonkaUnlocked(id) ? 1 : 0;
    if (trayek::Text* t = unlockedHoonka.Get())
        t->text = std::to_string(n) + "/" + std::to_string(hoonkasCount);
}
