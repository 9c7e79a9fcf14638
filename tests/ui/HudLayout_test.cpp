// The driving HUD and every dialog laid out at 1280x720 and 1920x1080: nothing drawn leaves the
// screen, and no two drawn widgets of a panel cover each other (a caption inside its button is
// the button's, not an overlap). Both sides of the control layout are checked.
#include "HudFixture.h"

#include "engagement/Vant_TutorialManager.h"
#include "platform/engine/Transform.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Selectable.h"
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

struct HudLayoutTest : HudTest {
    void SetUp() override {
        Load();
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

TEST_F(HudLayoutTest, NothingCoversAnythingElseAtEitherScreenSize) {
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
        for (glm::vec2 size : {glm::vec2(1280, 720), glm::vec2(1920, 1080)})
            EXPECT_EQ(Problems(p.name, size), std::vector<std::string>{}) << p.name << " at " << size.x;
    }
}

// The minimap's viewport on the screen: the driving scene's minimap camera draws into that part of
// the screen, beside the HUD's panels.
UIRect MinimapOn(glm::vec2 screen) {
    std::ifstream in(std::filesystem::path(TRAYEK_CONTENT_DIR) / "scenes" / "Essential.json");
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    for (const auto& o : scene.value("objects", nlohmann::json::array()))
        if (o.value("id", "") == "minimap")
            for (const auto& c : o["components"])
                if (c.value("type", "") == "Camera") {
                    const auto r = c["fields"]["rect"];  // from the bottom-left corner, in screen fractions
                    const float w = r[2].get<float>() * screen.x, h = r[3].get<float>() * screen.y;
                    return {r[0].get<float>() * screen.x, screen.y - r[1].get<float>() * screen.y - h, w, h};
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
    const glm::vec2 sizes[] = {{1280, 720}, {1920, 1080}, {1280, 800}, {1920, 1200}, {2560, 1080}};
    for (bool reverse : {false, true}) {
        ui->ToggleLeftRight(reverse);
        for (const char* lesson : {"TrafficLamp", "Halte", "Mundur"})
            for (const char* fuel : {"tutBensin", "tutSpbu"}) {
                // Each lesson is given once a drive: given here again for every case.
                tutorial->trafficTut = tutorial->halteTut = tutorial->mundurTut = false;
                tutorial->StartLesson(lesson);
                Object(fuel).SetActive(true);
                ASSERT_TRUE(Shown("Tutorial")) << lesson;
                for (glm::vec2 size : sizes) {
                    std::vector<DrawItem> items;
                    CanvasLayout::BuildDrawList(size, items);
                    std::vector<const DrawItem*> mine, hud;
                    for (const DrawItem& i : items) {
                        if (!i.visible || i.color.a <= 0 || !Inside(*i.object, Object("Drive"))) continue;
                        if (i.object == &Object("Tutorial")) continue;  // the overlay's dimming
                        (banner(*i.object) ? mine : hud).push_back(&i);
                    }
                    const UIRect minimap = MinimapOn(size);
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
                        << lesson << " and " << fuel << " at " << size.x << "x" << size.y
                        << (reverse ? ", controls reversed" : "");
                }
                tutorial->BrakePressed();
                Object(fuel).SetActive(false);
            }
    }
}
