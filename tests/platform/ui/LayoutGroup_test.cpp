// Rows, columns and grids place their active children in sibling order; a fitted list grows with
// its entries and scrolls within its viewport.
#include "WidgetTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/WidgetInput.h"

using namespace trayek;
using namespace trayek::ui_test;

namespace {

struct LayoutGroupTest : WidgetTest {
    // A 200 x 300 panel at the canvas origin with padding left 10, right 10, top 20, bottom 20
    // and children of the given sizes; the third child is hidden.
    template <typename G>
    G& MakePanel(std::vector<glm::vec2> sizes, std::vector<GameObject*>& children) {
        GameObject& panel = MakeWidget("Panel", MakeCanvas(), {0, 0}, {200, 300});
        auto& group = panel.AddComponent<G>();
        group.padding = {10, 10, 20, 20};
        for (size_t i = 0; i < sizes.size(); ++i) {
            GameObject& c = MakeWidget("Child" + std::to_string(i), panel, {999, 999}, sizes[i]);
            if (i == 2) c.SetActive(false);
            children.push_back(&c);
        }
        return group;
    }
    UIRect RectOf(GameObject* g) { return CanvasLayout::ComputeCanvasRect(*g, {W, H}); }
};

TEST_F(LayoutGroupTest, ColumnStacksFromTheTop) {
    std::vector<GameObject*> c;
    auto& group = MakePanel<VerticalLayoutGroup>({{100, 40}, {50, 60}, {70, 70}, {80, 30}}, c);
    group.spacing = 5;
    EXPECT_EQ(RectOf(c[0]), UIRect(10, 240, 100, 40));
    EXPECT_EQ(RectOf(c[1]), UIRect(10, 175, 50, 60));
    EXPECT_EQ(RectOf(c[3]), UIRect(10, 140, 80, 30));

    group.childAlignment = TextAnchor::MiddleCenter;
    group.childControlWidth = true;
    // 140 of content centred in the inner 260: 60 above it.
    EXPECT_EQ(RectOf(c[0]), UIRect(10, 180, 180, 40));
}

TEST_F(LayoutGroupTest, RowPlacesFromTheLeft) {
    std::vector<GameObject*> c;
    auto& group = MakePanel<HorizontalLayoutGroup>({{40, 100}, {60, 50}, {70, 70}, {30, 80}}, c);
    group.spacing = 5;
    EXPECT_EQ(RectOf(c[0]), UIRect(10, 180, 40, 100));
    EXPECT_EQ(RectOf(c[1]), UIRect(55, 230, 60, 50));
    EXPECT_EQ(RectOf(c[3]), UIRect(120, 200, 30, 80));
}

TEST_F(LayoutGroupTest, GridFillsRowsOfFittingColumns) {
    std::vector<GameObject*> c;
    auto& group = MakePanel<GridLayoutGroup>({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, c);
    group.cellSize = {50, 50};
    group.spacing = {10, 10};
    // Inner width 180 holds three columns; the hidden child leaves no gap.
    EXPECT_EQ(RectOf(c[0]), UIRect(10, 230, 50, 50));
    EXPECT_EQ(RectOf(c[3]), UIRect(130, 230, 50, 50));
    EXPECT_EQ(RectOf(c[4]), UIRect(10, 170, 50, 50));

    group.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    group.constraintCount = 2;
    EXPECT_EQ(RectOf(c[4]), UIRect(70, 170, 50, 50));
}

struct ScrollTest : WidgetTest {
    GameObject* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<std::string> clicked;

    // A 200 x 200 viewport holding a column of ten 200 x 50 buttons (500 high).
    void SetUp() override {
        viewport = &MakeImage("Viewport", MakeCanvas(), {0, 0}, {200, 200});
        viewport->AddComponent<Mask>();
        scroll = &viewport->AddComponent<ScrollRect>();
        GameObject& list = GameObject::Create("Content", scene);
        list.transform().SetParent(&viewport->transform(), false);
        content = &list.AddComponent<RectTransform>();
        content->SetAnchor({0, 1});
        content->pivot = {0, 1};
        content->sizeDelta = {200, 0};
        list.AddComponent<VerticalLayoutGroup>();
        list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < 10; ++i) {
            std::string name = "Item" + std::to_string(i);
            auto& b = MakeImage(name, list, {0, 0}, {200, 50}).AddComponent<Button>();
            b.onClick.AddListener(
                Delegate<>::Bind(this, uint64_t(i), [this, name] { clicked.push_back(name); }));
        }
        scroll->content = content;
        scroll->horizontal = false;
    }
};

TEST_F(ScrollTest, ContentGrowsWithItsEntriesAndScrollsWithinItsEnds) {
    EXPECT_EQ(CanvasLayout::ComputeCanvasRect(content->gameObject(), {W, H}), UIRect(0, -300, 200, 500));
    EXPECT_EQ(scroll->normalizedPosition().y, 1.0f);  // top of the list shown

    scroll->ScrollBy({30, 150});
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.5f);
    EXPECT_EQ(content->anchoredPosition.x, 0.0f);  // horizontal scrolling is off

    scroll->ScrollBy({0, 1000});
    EXPECT_EQ(scroll->normalizedPosition().y, 0.0f);
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_EQ(content->anchoredPosition, glm::vec2(0, 0));
}

TEST_F(ScrollTest, DraggingScrollsInsteadOfClicking) {
    // Item0 spans the top 50 of the viewport: screen y 520..570.
    WidgetInput::PointerDown(100, 540, W, H);
    WidgetInput::PointerMove(100, 490, W, H);  // finger moves up 50 px: the list follows
    WidgetInput::PointerUp(100, 490, W, H);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(content->anchoredPosition, glm::vec2(0, 50));

    WidgetInput::Click(100, 540, W, H);  // now Item1 is under the finger
    EXPECT_EQ(clicked, (std::vector<std::string>{"Item1"}));

    WidgetInput::Scroll(100, 600, W, H, -1);  // wheel down
    EXPECT_EQ(content->anchoredPosition, glm::vec2(0, 70));
}

}  // namespace
