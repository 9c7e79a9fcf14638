// Every label of the driving HUD, its dialogs and the fuel station's panels fits its rectangle in
// both languages, measured with the font the game draws with: a caption that runs past its button
// or panel would be cut by its neighbours or the window's edge, at any window size (labels and
// their rectangles scale together). Needs the game's font (fonts-dejavu); without it the test is
// skipped.
#include "engagement/Vant_LocalizedText.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "ui/HudFixture.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace trayek;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct HudTextFit : ui_test::HudTest {
    ImGuiContext* imgui = nullptr;
    ImFont* font = nullptr;

    void SetUp() override {
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no " << kFont;
        imgui = ImGui::CreateContext();
        // The presenter's font: one large atlas, scaled to each label's size.
        static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x1D1A, 0x1D1A,
                                          0x2010, 0x2027, 0x2190, 0x2199, 0};
        font = ImGui::GetIO().Fonts->AddFontFromFileTTF(kFont, 36, nullptr, kRanges);
        ASSERT_NE(font, nullptr);
        ImGui::GetIO().Fonts->Build();
        Load(R"({"format": 1, "objects": [
          {"id": "hub", "name": "GameManager", "components": [{"type": "Vant_GameManager"}]},
          {"id": "bus", "template": "CoreBus", "overrides": {"#:Vant_BusElementAssistant": {"seinKiri": null, "seinKanan": null}}},
          {"id": "hud", "template": "Hud"},
          {"id": "spbu", "template": "SpbuPanel", "overrides": {"#:Vant_SPBUManager": {"engineBtn": "#hud/engineButton:Button"}}}]})");
    }
    void TearDown() override {
        if (imgui) ImGui::DestroyContext(imgui);
    }

    // The drawn size of `text` at the label's size, as the widget presenter lays it out.
    glm::vec2 Measure(Text& label, const std::string& text) {
        const std::string kept = label.text;
        label.text = text;
        std::vector<RichText::Span> spans;
        label.GetSpans(spans);
        label.text = kept;
        const float size = float(label.fontSize);
        std::vector<float> lines(1, 0.0f);
        for (const RichText::Span& s : spans) {
            std::string_view rest = s.text;
            while (true) {
                const size_t nl = rest.find('\n');
                const std::string_view part = rest.substr(0, nl);
                if (!part.empty())
                    lines.back() +=
                        font->CalcTextSizeA(size, FLT_MAX, 0, part.data(), part.data() + part.size()).x +
                        (s.bold ? 1.0f : 0.0f);
                if (nl == std::string_view::npos) break;
                lines.push_back(0);
                rest = rest.substr(nl + 1);
            }
        }
        return {*std::max_element(lines.begin(), lines.end()), size * 1.15f * float(lines.size())};
    }
};

TEST_F(HudTextFit, EveryLabelFitsItsRectangleInBothLanguages) {
    std::vector<std::string> problems;
    int measured = 0;
    Engine::Current().ForEachObject([&](GameObject& g) {
        if (g.scene() != scene) return;
        Text* label = g.GetComponent<Text>();
        if (!label) return;
        std::vector<std::string> texts{label->text};
        if (auto* localized = g.GetComponent<Vant_LocalizedText>())
            texts.insert(texts.end(), localized->localizedText.begin(), localized->localizedText.end());
        // At the reference size one layout unit is one pixel.
        const UIRect r = CanvasLayout::ComputeScreenRect(g, {1280, 720});
        for (const std::string& t : texts) {
            if (t.empty()) continue;
            ++measured;
            const glm::vec2 size = Measure(*label, t);
            if (size.x > r.width + 0.5f || size.y > r.height + 0.5f)
                problems.push_back(g.name + " \"" + t + "\": " + std::to_string(int(size.x)) + "x" +
                                   std::to_string(int(size.y)) + " in " + std::to_string(int(r.width)) + "x" +
                                   std::to_string(int(r.height)));
        }
    });
    EXPECT_GT(measured, 100);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
