// The lobby laid out at 1280x720 and 1920x1080: the bars round the edges keep clear of each other
// and of the ad banner, no screen or what it shows leaves the screen or its panel, and the garage's body list
// stacks its bodies, fare, ticket and offer without covering one another (a caption inside its button is the
// button's, not an overlap).
#include "LobbyFixture.h"

#include "platform/engine/Transform.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Selectable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace trayek;
using lobby_test::LobbyTest;

namespace {

bool Within(const GameObject& g, const GameObject& root) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// The widget (button, toggle) a graphic belongs to: its pieces lie on each other by design.
const GameObject* OwningWidget(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Selectable>()) return &t->gameObject();
    return nullptr;
}

bool Covers(const UIRect& a, const UIRect& b) {
    // A shared edge is not an overlap; half a pixel absorbs rounding.
    return a.x + 0.5f < b.xMax() && b.x + 0.5f < a.xMax() && a.y + 0.5f < b.yMax() && b.y + 0.5f < a.yMax();
}

struct LobbyLayoutTest : LobbyTest {
    void SetUp() override { Open(); }

    std::vector<DrawItem> Drawn(glm::vec2 size) {
        std::vector<DrawItem> items;
        CanvasLayout::BuildDrawList(size, items);
        std::vector<DrawItem> shown;
        for (const DrawItem& i : items)
            if (i.visible && i.color.a > 0) shown.push_back(i);
        return shown;
    }

    // The problems among the drawn parts of the objects named `roots` (each with what it holds);
    // `overlaps` false checks only that they stay on the screen.
    std::vector<std::string> Problems(const std::vector<std::string>& roots, glm::vec2 size,
                                      bool overlaps = true) {
        std::vector<DrawItem> items = Drawn(size);
        std::vector<const DrawItem*> mine;
        for (const DrawItem& i : items)
            for (const std::string& r : roots)
                if (Within(*i.object, Object(r)) && i.object != &Object(r)) mine.push_back(&i);
        std::vector<std::string> problems;
        auto outside = [](const UIRect& r, const UIRect& bounds) {
            return r.x < bounds.x - 0.5f || r.y < bounds.y - 0.5f || r.xMax() > bounds.xMax() + 0.5f ||
                   r.yMax() > bounds.yMax() + 0.5f;
        };
        const UIRect screen{0, 0, size.x, size.y};
        for (const DrawItem* i : mine)
            if (outside(i->rect, screen)) problems.push_back(i->object->name + " leaves the screen");
        // A drawn screen (a panel) holds what it shows.
        for (const DrawItem& panel : items)
            for (const std::string& r : roots)
                if (panel.object == &Object(r))
                    for (const DrawItem* i : mine)
                        if (Within(*i->object, Object(r)) && outside(i->rect, panel.rect))
                            problems.push_back(i->object->name + " leaves " + r);
        for (size_t a = 0; overlaps && a < mine.size(); ++a)
            for (size_t b = a + 1; b < mine.size(); ++b) {
                const GameObject& x = *mine[a]->object;
                const GameObject& y = *mine[b]->object;
                if (Within(x, y) || Within(y, x)) continue;
                if (OwningWidget(x) && OwningWidget(x) == OwningWidget(y)) continue;
                if (Covers(mine[a]->rect, mine[b]->rect)) problems.push_back(x.name + " covers " + y.name);
            }
        return problems;
    }
};

}  // namespace

TEST_F(LobbyLayoutTest, TheBarsAndTheBannerKeepClearOfEachOther) {
    Object("BigBanner").SetActive(true);
    for (glm::vec2 size : {glm::vec2(1280, 720), glm::vec2(1920, 1080)})
        EXPECT_EQ(Problems({"Top Bar", "Right Menu", "Bottom Menu", "BigBanner"}, size),
                  std::vector<std::string>{})
            << "at " << size.x;
}

TEST_F(LobbyLayoutTest, EveryScreenStaysOnTheScreenAtEitherSize) {
    struct Screen {
        const char* name;
        std::function<void(LobbyLayoutTest&)> open;
    };
    const Screen screens[] = {
        {"playScreen", [](LobbyLayoutTest& t) { t.Click("PlayButton"); }},
        {"profileScreen", [](LobbyLayoutTest& t) { t.lobby->ToggleBottomMenu(2); }},
        {"settingsScreen", [](LobbyLayoutTest& t) { t.lobby->ToggleRightMenu(0); }},
        {"statisticsScreen", [](LobbyLayoutTest& t) { t.lobby->ToggleRightMenu(1); }},
        {"lastSession", [](LobbyLayoutTest& t) { t.Object("lastSession").SetActive(true); }},
        {"quitConfirm", [](LobbyLayoutTest& t) { t.lobby->AskQuit(); }},
        {"hoonkaPromotion", [](LobbyLayoutTest& t) { t.Object("hoonkaPromotion").SetActive(true); }},
        {"GamesScreen", [](LobbyLayoutTest& t) { t.lobby->ShowAchievement(); }},
        {"notEnough", [](LobbyLayoutTest&) { Vant_MoneyManager::UseMoney(Vant_MoneyManager::MAX_MONEY); }},
    };
    for (const Screen& s : screens) {
        s.open(*this);
        ASSERT_TRUE(Shown(s.name)) << s.name;
        for (glm::vec2 size : {glm::vec2(1280, 720), glm::vec2(1920, 1080)})
            EXPECT_EQ(Problems({s.name}, size, false), std::vector<std::string>{})
                << s.name << " at " << size.x;
        Object(s.name).SetActive(false);
    }
}

TEST_F(LobbyLayoutTest, TheBodyListShowsEachBodysFareTicketAndOfferApart) {
    Click("GarageButton");
    Click("tab0");
    for (bool sdd : {false, true}) {
        garage->SetSDD(sdd);
        for (glm::vec2 size : {glm::vec2(1280, 720), glm::vec2(1920, 1080)})
            EXPECT_EQ(Problems({"accList0"}, size), std::vector<std::string>{})
                << (sdd ? "SDD" : "SHD") << " at " << size.x;
    }
    for (int tab = 1; tab < 8; ++tab) {
        Click("tab" + std::to_string(tab));
        for (glm::vec2 size : {glm::vec2(1280, 720), glm::vec2(1920, 1080)})
            EXPECT_EQ(Problems({"Garage"}, size, false), std::vector<std::string>{}) << "tab " << tab;
    }
}
