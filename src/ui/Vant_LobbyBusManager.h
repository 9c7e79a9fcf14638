#pragma once
// The garage: the lobby's model of the player's bus and the panels that preview and sell its body
// and accessories. Clicking an item shows it on the lobby bus at once; the choice is stored only
// when the item is free or owned, otherwise the catalogue's buy offer appears. Buying takes game
// money, marks the item owned for good and stores it as the choice; the bus in the drive wears the
// stored choices.
#include "platform/data/AssetRef.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "ui/Vant_eGroupOutline.h"

#include <glm/glm.hpp>

#include <array>
#include <climits>
#include <memory>
#include <vector>

class Vant_AccesoryButton;
class Vant_OutlineElement;
class Vant_StroboController;

class Vant_LobbyBusManager : public trayek::Component {
public:
    // The seven catalogues, in the order their lists are built.
    enum Catalogue { LIVERY, VELG, KLAKSON, HOONKA, FBUMPER, RBUMPER, STROBO, kCatalogues };
    static constexpr int kNoItem = INT_MIN;

    // Button templates (their objects stay hidden in the scene) and the lists they fill.
    trayek::Ref<Vant_AccesoryButton> liveryBtnTemplate, velgBtnTemplate, klaksonBtnTemplate,
        hoonkaBtnTemplate, bumperTemplate, stroboBtnTemplate;
    trayek::Ref<trayek::GameObject> liveryList, velgList, klaksonList, hoonkaList, fBumperList, rBumperList,
        stroboList;
    // One selection outline per catalogue.
    trayek::Ref<trayek::GameObject> liveryOutline, velgOutline, klaksonOutline, hoonkaOutline, fBumpOutline,
        rBumpOutline, stroboOutline;
    // Buy offers, and the lock shown over the SDD while it is not owned.
    trayek::Ref<trayek::GameObject> liveryBuyGO, velgBuyGo, klaksonBuyGO, hoonkaBuyGO, fBumperBuyGO,
        rBumperBuyGO, stroboBuyGO, sddBuyGO, sddLockedGO;
    // The offer to put the clicked musical horn into slot A or B, and the markers of the two slots.
    trayek::Ref<trayek::GameObject> hoonkaSetGO, hoonkaIndex1, hoonkaIndex2;
    // The bus variants.
    trayek::Ref<trayek::GameObject> bodySHD;
    trayek::Ref<Vant_OutlineElement> shdButton, sddButton;
    trayek::Ref<trayek::GameObject> shdInfo, shdBInfo, sddInfo, shdTicket, sddTicket, buttonSHDUpgrade;
    // The lobby bus.
    std::shared_ptr<trayek::Material> liveryMat, kacaMat, velgMat;
    trayek::Ref<trayek::MeshFilter> frontBumper, rearBumper;
    trayek::Ref<trayek::GameObject> stroboObject;
    trayek::Ref<Vant_StroboController> stroboController;
    // The catalogues' contents.
    std::vector<std::shared_ptr<trayek::Texture>> livery;
    std::vector<glm::vec2> velgOffset;
    std::vector<trayek::AssetRef> velgSprite;
    std::vector<std::shared_ptr<trayek::Mesh>> bumperFront, bumperRear;
    // Pictures of the bumpers for their buttons (the widgets draw pictures, not meshes).
    std::vector<trayek::AssetRef> bumperFrontSprite, bumperRearSprite;
    int klaksonsCount = 0, hoonkasCount = 0, stroboCount = 0;
    // Owned counters.
    trayek::Ref<trayek::Text> unlockedBus, unlockedHoonka;

    static trayek::Static<trayek::Ref<Vant_LobbyBusManager>> Instance;

    void ChooseLivery(int id);
    void ChooseVelg(int id);
    void ChooseKlakson(int id);
    void ChooseHoonka(int id);
    void ChooseFBumper(int id);
    void ChooseRBumper(int id);
    void ChooseStrobo(int id);

    void BuyLivery();
    void BuyVelg();
    void BuyKlakson();
    void BuyHoonka();
    void BuyFBumper();
    void BuyRBumper();
    void BuyStrobo();

    void SetHoonka(int id);

    void SetSDD(bool b);
    void ChooseSDD();
    void BuySDD();
    void CheckSDDLocked();
    void ResetSDD();
    void UpgradeSHD();

    void ResetAccesories();
    void ResetLivery();

    void UpdateUnlockedBusLabel();
    void UpdateUnlockedHoonkaLabel();

    void PopulateLivery();
    void PopulateVelg();
    void PopulateKlakson();
    void PopulateHoonka();
    void PopulateFrontBumper();
    void PopulateRearBumper();
    void PopulateStrobo();

    // The item last clicked in a catalogue, which its buy offer sells; kNoItem before any click.
    int ActiveItem(Catalogue c) const { return activeItem_[c]; }
    // The item last clicked in any catalogue.
    int activeItemIDValue() const { return activeItemID; }
    // A catalogue's buttons in creation order ("None" first for bumpers and strobe lights).
    const std::vector<trayek::Ref<Vant_AccesoryButton>>& Buttons(Catalogue c) const { return buttons_[c]; }
    // The button of an item, or none.
    Vant_AccesoryButton* ButtonOf(Catalogue c, int id) const;
    // The lowest and highest item id of a catalogue.
    int FirstId(Catalogue c) const;
    int LastId(Catalogue c) const;
    // Free (needs no purchase) or bought.
    static bool IsFree(Catalogue c, int id);
    bool IsOwned(Catalogue c, int id) const;
    // The stored choice, or the catalogue's default when it names no item of the catalogue.
    int StoredChoice(Catalogue c) const;
    int StoredHoonka(bool slotA) const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Populate(Catalogue c);
    void Choose(Catalogue c, int id);
    void Buy(Catalogue c);
    void Click(Catalogue c, int id);
    bool InCatalogue(Catalogue c, int id) const;
    // A catalogue's widgets from the scene: its button template, its list, its selection outline.
    struct ListWidgets {
        Vant_AccesoryButton* tmpl = nullptr;
        trayek::GameObject* container = nullptr;
        trayek::GameObject* outline = nullptr;
        Vant_eGroupOutline group = Vant_eGroupOutline::NONE;
    };
    ListWidgets WidgetsOf(Catalogue c) const;
    // Buttons made earlier go back to the pool; outlines and markers parked on them come off first.
    void ClearList(Catalogue c);
    void PlaceMarker(trayek::GameObject* marker, int id);
    trayek::GameObject* BuyOffer(Catalogue c) const;

    int activeItemID = 0;
    std::array<int, kCatalogues> activeItem_{kNoItem, kNoItem, kNoItem, kNoItem, kNoItem, kNoItem, kNoItem};
    std::array<std::vector<trayek::Ref<Vant_AccesoryButton>>, kCatalogues> buttons_;
};
