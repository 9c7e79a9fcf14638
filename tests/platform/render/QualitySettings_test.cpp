// Quality levels: stepping up and down stops at the ends, each change is announced once with the
// previous and the new level, and a level's settings come with it.
#include "platform/render/QualitySettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace trayek;

TEST(QualitySettingsTest, StepsStopAtTheEndsAndAnnounceEachChange) {
    Engine engine;
    std::vector<std::pair<int, int>> changes;
    QualitySettings::activeQualityLevelChanged.Add(
        Delegate<int, int>::Bind(&changes, 1, [&](int from, int to) {
            changes.push_back({from, to});
        }));

    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    // The three default levels are numbered 0 to 2, and a fresh engine starts at the top one.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::IncreaseLevel();
    EXPECT_TRUE(changes.empty()) << "already at the top";
    QualitySettings::DecreaseLevel();
    QualitySettings::DecreaseLevel();
    // The third step finds level 0 already reached, and so does SetQualityLevel(0) below. Neither
    // adds an entry to the list of changes.
    QualitySettings::DecreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetQualityLevel(0);
    QualitySettings::IncreaseLevel();
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 1}, {1, 0}, {0, 1}}));

    LogCapture log;
    // The level is 1 at this point, so reading 2 afterwards shows that 7 was clamped to the top
    // level and not just ignored.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(log.Contains("Quality level 7 is outside 0..2; using 2"));
}

TEST(QualitySettingsTest, ALevelBringsItsSettingsButCheapStepsKeepAntiAliasing) {
    Engine engine;
    std::vector<QualityLevel> levels(6);
    // Levels 0 to 2 have no cascades and no anti-aliasing, levels 3 to 5 have both. Starting at 2,
    // a single step up changes both settings.
    for (int i = 0; i < 6; ++i) {
        levels[size_t(i)].name = "Level" + std::to_string(i);
        levels[size_t(i)].shadowCascades = i < 3 ? 0 : 2;
        levels[size_t(i)].antiAliasing = i < 3 ? 0 : 4;
    }
    QualitySettings::SetLevels(levels, 2);
    EXPECT_EQ(QualitySettings::count(), 6);
    QualitySettings::IncreaseLevel();  // cheap: without expensive changes
    EXPECT_EQ(QualitySettings::shadowCascades(), 2);
    // Still the value of level 2, although level 3 asks for 4: only the cascades followed the
    // cheap step.
    EXPECT_EQ(QualitySettings::antiAliasing(), 0);
    // The second argument allows the expensive changes, so anti-aliasing now catches up with the
    // level.
    QualitySettings::SetQualityLevel(5, true);
    EXPECT_EQ(QualitySettings::antiAliasing(), 4);
    QualitySettings::SetShadowCascades(0);
    EXPECT_EQ(QualitySettings::shadowCascades(), 0) << "settings can be changed one by one";
}
