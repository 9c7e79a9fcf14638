// The driving HUD and every dialog laid out at the sizes and shapes of a desktop window, from
// 800x600 to 3840x2160 and from 4:3 to 32:9: nothing drawn leaves the screen, no two drawn widgets
// of a panel cover each other (a caption inside its button is the button's, not an overlap), the
// minimap keeps clear of the panels, the corner panels keep to their corners, the dialogs stay in
// the middle, and every label stays large enough to read. Both sides of the control layout are
// checked.
#include "HudFixture.h"

#include "engagement/Vant_TutorialManager.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "roads/Vant_SPBUManager.h"
#include "services/AdOrchestration.h"
#include "ui/Vant_UIManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace trayek;
using ui_test::HudTest;

namespace {

bool Inside(const GameObject& g, const GameObject& root) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// The widget (button, toggle) a graphic belongs to: its pieces lie on each other by design.
const GameObject* WidgetOf(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Selectable>()) return &t->gameObject();
    return nullptr;
}

bool Overlap(const UIRect& a, const UIRect& b) {
    // A shared edge is not an overlap; half a pixel absorbs rounding.
    return a.x + 0.5f < b.xMax() && b.x + 0.5f < a.xMax() && a.y + 0.5f < b.yMax() && b.y + 0.5f < a.yMax();
}

// The window sizes a desktop player meets: small windows, the common monitors at 16:9, 16:10,
// 4:3, 21:9 and 32:9, and large ones.
const glm::vec2 kWindowSizes[] = {{800, 600},   {1024, 768},  {1280, 720},  {1280, 800},  {1366, 768},
                                  {1600, 1200}, {1920, 1080}, {1920, 1200}, {2560, 1080}, {3440, 1440},
                                  {3840, 1080}, {5120, 1440}, {2560, 1440}, {3840, 2160}};

std::string SizeName(glm::vec2 size) {
    return std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
}

struct HudLayoutTest : HudTest {
    virtual std::string SceneJson() const { return ui_test::kHudScene; }
    void SetUp() override {
        Load(SceneJson());
        ASSERT_NE(ui, nullptr);
        Spawn();
    }

    // The problems of the panel `name` as drawn on a screen of `size`.
    std::vector<std::string> Problems(const std::string& name, glm::vec2 size) {
        GameObject& root = Object(name);
        std::vector<DrawItem> items;
        CanvasLayout::BuildDrawList(size, items);
        std::vector<const DrawItem*> mine;
        for (const DrawItem& i : items)
            if (i.visible && i.color.a > 0 && Inside(*i.object, root) && i.object != &root)
                mine.push_back(&i);
        std::vector<std::string> problems;
        const UIRect screen{0, 0, size.x, size.y};
        for (const DrawItem* i : mine)
            if (i->rect.x < -0.5f || i->rect.y < -0.5f || i->rect.xMax() > screen.width + 0.5f ||
                i->rect.yMax() > screen.height + 0.5f)
                problems.push_back(i->object->name + " leaves the screen");
        for (size_t a = 0; a < mine.size(); ++a)
            for (size_t b = a + 1; b < mine.size(); ++b) {
                const GameObject& x = *mine[a]->object;
                const GameObject& y = *mine[b]->object;
                if (Inside(x, y) || Inside(y, x)) continue;
                if (WidgetOf(x) && WidgetOf(x) == WidgetOf(y)) continue;
                if (Overlap(mine[a]->rect, mine[b]->rect)) problems.push_back(x.name + " covers " + y.name);
            }
        return problems;
    }
};

}  // namespace

TEST_F(HudLayoutTest, NothingCoversAnythingElseAtAnyWindowSize) {
    struct Panel {
        const char* name;
        std::function<void(Vant_UIManager&)> open;
    };
    const Panel panels[] = {
        {"Drive", [](Vant_UIManager& ui) { ui.ToggleLeftRight(true); }},
        {"Drive", [](Vant_UIManager& ui) { ui.ToggleLeftRight(false); }},
        {"Result", [](Vant_UIManager& ui) { ui.ShowResult(); }},
        {"Tilang", [](Vant_UIManager& ui) { ui.ShowTilang(); }},
        {"EmptyFuel", [](Vant_UIManager& ui) { ui.ShowEmptyFuel(); }},
        {"Toll Payment", [](Vant_UIManager& ui) { ui.ShowTollPayment(); }},
        {"AIRemoval", [](Vant_UIManager&) { Vant_GameManager::StartTrafficStuck("REMOVE THE QUEUE"); }},
        {"Pause", [](Vant_UIManager& ui) { ui.TogglePauseMenu(); }},
        {"Settings", [](Vant_UIManager& ui) { ui.ShowSettings(); }},
        {"NotEnoughMoney",
         [](Vant_UIManager&) { Vant_MoneyManager::UseMoney(Vant_MoneyManager::MAX_MONEY); }},
        {"LoadingAds", [](Vant_UIManager&) { AdOrchestration::Current().ShowInterstitial(); }},
    };
    for (const Panel& p : panels) {
        p.open(*ui);
        ASSERT_TRUE(Shown(p.name)) << p.name;
        for (glm::vec2 size : kWindowSizes)
            EXPECT_EQ(Problems(p.name, size), std::vector<std::string>{})
                << p.name << " at " << SizeName(size);
    }
}

// The minimap's viewport on the screen: the driving scene's minimap camera draws into the place
// the HUD keeps for it, beside the HUD's panels.
UIRect MinimapOn(const HudTest& hud, glm::vec2 screen) {
    std::ifstream in(std::filesystem::path(TRAYEK_CONTENT_DIR) / "scenes" / "Essential.json");
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    for (const auto& o : scene.value("objects", nlohmann::json::array()))
        if (o.value("id", "") == "minimap")
            for (const auto& c : o["components"])
                if (c.value("type", "") == "Vant_MinimapCamera") {
                    EXPECT_EQ(c["fields"].value("frame", ""), "#hud/minimapFrame:RectTransform")
                        << "the minimap draws into the HUD's frame";
                    return CanvasLayout::ComputeScreenRect(hud.Object("MinimapFrame"), screen);
                }
    ADD_FAILURE() << "the driving scene has no minimap camera";
    return {};
}

// The lesson banners sit on the driving view itself: whichever lesson is shown, with a fuel banner
// beside it, no banner covers a panel or control of the HUD (the brake and the gear lever lifted
// onto the lesson's overlay included), the minimap or the other banner, on either control side, at
// the sizes and shapes of a desktop window (16:9, 16:10, 21:9).
TEST_F(HudLayoutTest, TheLessonBannersCoverNoPartOfTheHud) {
    Vant_TutorialManager* tutorial = Vant_TutorialManager::Instance.Get();
    ASSERT_NE(tutorial, nullptr);
    // What the HUD shows at times on the way: the next stop, the door button, the indicators.
    for (const char* shown :
         {"GuidePanel", "GuideBoardingLabel", "DoorButton", "SeinLeft", "SeinRight", "EngineOff"})
        Object(shown).SetActive(true);
    const char* banners[] = {"tutTraffic", "tutHalte", "tutMundur", "tutBensin", "tutSpbu"};
    auto banner = [&](const GameObject& g) -> const GameObject* {
        for (const char* b : banners)
            if (Inside(g, Object(b))) return &Object(b);
        return nullptr;
    };
    for (bool reverse : {false, true}) {
        ui->ToggleLeftRight(reverse);
        for (const char* lesson : {"TrafficLamp", "Halte", "Mundur"})
            for (const char* fuel : {"tutBensin", "tutSpbu"}) {
                // Each lesson is given once a drive: given here again for every case.
                tutorial->trafficTut = tutorial->halteTut = tutorial->mundurTut = false;
                tutorial->StartLesson(lesson);
                Object(fuel).SetActive(true);
                ASSERT_TRUE(Shown("Tutorial")) << lesson;
                for (glm::vec2 size : kWindowSizes) {
                    std::vector<DrawItem> items;
                    CanvasLayout::BuildDrawList(size, items);
                    std::vector<const DrawItem*> mine, hud;
                    for (const DrawItem& i : items) {
                        if (!i.visible || i.color.a <= 0 || !Inside(*i.object, Object("Drive"))) continue;
                        if (i.object == &Object("Tutorial")) continue;  // the overlay's dimming
                        (banner(*i.object) ? mine : hud).push_back(&i);
                    }
                    const UIRect minimap = MinimapOn(*this, size);
                    std::vector<std::string> problems;
                    for (const DrawItem* b : mine) {
                        const std::string name = banner(*b->object)->name;
                        if (Overlap(b->rect, minimap)) problems.push_back(name + " covers the minimap");
                        for (const DrawItem* h : hud)
                            if (Overlap(b->rect, h->rect))
                                problems.push_back(name + " covers " + h->object->name);
                        for (const DrawItem* o : mine)
                            if (banner(*o->object) != banner(*b->object) && Overlap(b->rect, o->rect))
                                problems.push_back(name + " covers " + banner(*o->object)->name);
                    }
                    std::sort(problems.begin(), problems.end());
                    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
                    EXPECT_EQ(problems, std::vector<std::string>{})
                        << lesson << " and " << fuel << " at " << SizeName(size)
                        << (reverse ? ", controls reversed" : "");
                }
                tutorial->BrakePressed();
                Object(fuel).SetActive(false);
            }
    }
}

// The driving view with everything it shows at times on the way (the next stop and its boarding
// note, the door button, the indicators, the engine-off note, the driver indicator, the money panel
// of a payment) on either control side: nothing covers anything else or leaves the screen, and the
// minimap keeps its square on the screen, clear of every panel and control.
TEST_F(HudLayoutTest, TheDrivingHudAndTheMinimapKeepClearOfEachOtherAtAnyWindowSize) {
    for (const char* shown : {"GuidePanel", "GuideBoardingLabel", "DoorButton", "SeinLeft", "SeinRight",
                              "EngineOff", "SupirIndicator", "MoneyPanel"})
        Object(shown).SetActive(true);
    for (bool reverse : {false, true}) {
        ui->ToggleLeftRight(reverse);
        for (glm::vec2 size : kWindowSizes) {
            SCOPED_TRACE(SizeName(size) + (reverse ? ", controls reversed" : ""));
            EXPECT_EQ(Problems("Drive", size), std::vector<std::string>{});
            std::vector<DrawItem> items;
            CanvasLayout::BuildDrawList(size, items);
            const UIRect minimap = MinimapOn(*this, size), screen{0, 0, size.x, size.y};
            EXPECT_NEAR(minimap.width, minimap.height, 1.0f) << "the minimap is square";
            EXPECT_GE(minimap.height, size.y / 4) << "the minimap is large enough to read";
            EXPECT_TRUE(minimap.x >= 0 && minimap.y >= 0 && minimap.xMax() <= screen.xMax() &&
                        minimap.yMax() <= screen.yMax())
                << "the minimap leaves the screen";
            std::vector<std::string> problems;
            const GameObject& money = Object("MoneyPanel");
            for (const DrawItem& i : items) {
                if (!i.visible || i.color.a <= 0) continue;
                const bool drive = Inside(*i.object, Object("Drive")), paying = Inside(*i.object, money);
                if (drive && Overlap(i.rect, minimap))
                    problems.push_back("the minimap covers " + i.object->name);
                if (!paying) continue;
                for (const DrawItem& d : items)
                    if (d.visible && d.color.a > 0 && Inside(*d.object, Object("Drive")) &&
                        Overlap(i.rect, d.rect))
                        problems.push_back(i.object->name + " covers " + d.object->name);
            }
            std::sort(problems.begin(), problems.end());
            problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
            EXPECT_EQ(problems, std::vector<std::string>{});
        }
    }
}

// The panels keep to their corners and edges of any window, however wide or tall, and the dialogs
// to its middle.
TEST_F(HudLayoutTest, PanelsKeepToTheirCornersAndDialogsToTheMiddle) {
    enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    struct Anchored {
        const char* name;
        int sides;
    };
    const Anchored corners[] = {{"TripPanel", Left | Top},
                                {"MinimapFrame", Left},
                                {"PauseButton", Right | Top},
                                {"SpeedPanel", Right},
                                {"Controls", Left | Bottom}};
    const char* dialogs[] = {"ResultCard", "TilangCard",   "EmptyFuelCard", "Toll PaymentCard",
                             "PauseCard",  "SettingsCard", "NotEnoughCard"};
    for (glm::vec2 size : kWindowSizes) {
        SCOPED_TRACE(SizeName(size));
        // A panel's margin to its edges: a few per cent of the window's shorter side.
        const float margin = 0.03f * std::min(size.x, size.y);
        for (const Anchored& a : corners) {
            const UIRect r = CanvasLayout::ComputeScreenRect(Object(a.name), size);
            if (a.sides & Left) {
                EXPECT_LE(r.x, margin) << a.name << " keeps to the left edge";
            }
            if (a.sides & Right) {
                EXPECT_GE(r.xMax(), size.x - margin) << a.name << " keeps to the right edge";
            }
            if (a.sides & Top) {
                EXPECT_LE(r.y, margin) << a.name << " keeps to the top";
            }
            if (a.sides & Bottom) {
                EXPECT_GE(r.yMax(), size.y - margin) << a.name << " keeps to the bottom";
            }
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= size.x && r.yMax() <= size.y) << a.name;
        }
        for (const char* d : dialogs) {
            const UIRect r = CanvasLayout::ComputeScreenRect(Object(d), size);
            EXPECT_NEAR(r.center().x, size.x / 2, 1.0f) << d;
            EXPECT_NEAR(r.center().y, size.y / 2, 1.0f) << d;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= size.x && r.yMax() <= size.y)
                << d << " fits the window";
        }
    }
}

// Every label of the HUD and its dialogs is drawn at least 9 pixels high on the smallest window and
// grows with the window, so it reads as well at 3840x2160 as at 1280x720.
TEST_F(HudLayoutTest, EveryLabelStaysReadableAtAnyWindowSize) {
    std::vector<Text*> labels;
    Engine::Current().ForEachObject([&](GameObject& g) {
        if (g.scene() != scene) return;
        if (Text* t = g.GetComponent<Text>()) labels.push_back(t);
    });
    ASSERT_FALSE(labels.empty());
    for (glm::vec2 size : kWindowSizes) {
        const float least = std::max(9.0f, size.y / 80);
        for (Text* t : labels) {
            CanvasLayout::Placement p;
            ASSERT_TRUE(CanvasLayout::Locate(t->gameObject(), size, p)) << t->gameObject().name;
            EXPECT_GE(float(t->fontSize) * p.scaleFactor * std::abs(p.scale.y), least)
                << t->gameObject().name << " at " << SizeName(size);
        }
    }
}

// The minimap's camera draws where the HUD keeps its frame, and follows it as the window changes
// size and shape.
struct HudMinimapTest : HudTest {};

TEST_F(HudMinimapTest, TheMinimapCameraFollowsItsFrameAsTheWindowIsResized) {
    HudTest& hud = *this;
    hud.Load(R"({"format": 1, "objects": [
      {"id": "hub", "name": "GameManager", "components": [{"type": "Vant_GameManager"}]},
      {"id": "bus", "template": "CoreBus", "overrides": {"#:Vant_BusElementAssistant": {"seinKiri": null, "seinKanan": null}}},
      {"id": "minimap", "name": "Minimap Camera", "components": [{"type": "Camera", "fields": {"rect": [0, 0, 1, 1]}},
        {"type": "Vant_MinimapCamera", "fields": {"frame": "#hud/minimapFrame:RectTransform"}}]},
      {"id": "hud", "template": "Hud"}]})");
    hud.Spawn();
    Camera* camera = hud.Object("Minimap Camera").GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    for (glm::vec2 size : kWindowSizes) {
        Screen::SetSize(int(size.x), int(size.y));
        hud.Step();
        const UIRect frame = CanvasLayout::ComputeScreenRect(hud.Object("MinimapFrame"), size);
        const glm::vec4 r = camera->rect;
        EXPECT_NEAR(r.x * size.x, frame.x, 0.5f) << SizeName(size);
        EXPECT_NEAR(size.y - (r.y + r.w) * size.y, frame.y, 0.5f) << SizeName(size);
        EXPECT_NEAR(r.z * size.x, frame.width, 0.5f) << SizeName(size);
        EXPECT_NEAR(r.w * size.y, frame.height, 0.5f) << SizeName(size);
    }
}

// The driving scene's fuel station panels over the HUD: halted at a pump with the engine running,
// the note to switch it off keeps clear of the next stop, the fuel lesson's banner, the indicators,
// the controls and the minimap, on either control side; the refuel panel stays whole in the middle.
struct FuelStationLayoutTest : HudLayoutTest {
    std::string SceneJson() const override {
        return R"({"format": 1, "objects": [
          {"id": "hub", "name": "GameManager", "components": [{"type": "Vant_GameManager"}]},
          {"id": "bus", "template": "CoreBus", "overrides": {"#:Vant_BusElementAssistant": {"seinKiri": null, "seinKanan": null}}},
          {"id": "hud", "template": "Hud"},
          {"id": "spbu", "template": "SpbuPanel", "overrides": {"#:Vant_SPBUManager": {"engineBtn": "#hud/engineButton:Button"}}}]})";
    }
};

TEST_F(FuelStationLayoutTest, TheEngineNoteAndTheRefuelPanelFitBesideTheHud) {
    for (const char* shown : {"GuidePanel", "GuideBoardingLabel", "SeinLeft", "SeinRight", "tutSpbu"})
        Object(shown).SetActive(true);
    Vant_SPBUManager::ShowWarning(true);
    ASSERT_TRUE(Shown("SpbuWarning"));
    for (bool reverse : {false, true}) {
        ui->ToggleLeftRight(reverse);
        for (glm::vec2 size : kWindowSizes) {
            SCOPED_TRACE(SizeName(size) + (reverse ? ", controls reversed" : ""));
            std::vector<DrawItem> items;
            CanvasLayout::BuildDrawList(size, items);
            const UIRect minimap = MinimapOn(*this, size);
            std::vector<std::string> problems;
            for (const DrawItem& w : items) {
                if (!w.visible || w.color.a <= 0 || !Inside(*w.object, Object("SpbuWarning"))) continue;
                if (w.rect.x < -0.5f || w.rect.y < -0.5f || w.rect.xMax() > size.x + 0.5f ||
                    w.rect.yMax() > size.y + 0.5f)
                    problems.push_back(w.object->name + " leaves the screen");
                if (Overlap(w.rect, minimap)) problems.push_back(w.object->name + " covers the minimap");
                for (const DrawItem& d : items)
                    if (d.visible && d.color.a > 0 && Inside(*d.object, Object("Drive")) &&
                        Overlap(w.rect, d.rect))
                        problems.push_back(w.object->name + " covers " + d.object->name);
            }
            std::sort(problems.begin(), problems.end());
            problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
            EXPECT_EQ(problems, std::vector<std::string>{});
        }
    }
    Vant_SPBUManager::ShowWarning(false);
    Vant_SPBUManager::ShowAmount();
    ASSERT_TRUE(Shown("SpbuAmount"));
    for (glm::vec2 size : kWindowSizes) {
        EXPECT_EQ(Problems("SpbuAmount", size), std::vector<std::string>{}) << SizeName(size);
        const UIRect card = CanvasLayout::ComputeScreenRect(Object("SpbuCard"), size);
        EXPECT_NEAR(card.center().x, size.x / 2, 1.0f) << SizeName(size);
        EXPECT_NEAR(card.center().y, size.y / 2, 1.0f) << SizeName(size);
    }
}
