#pragma once
// The engine's quality levels: a table of named levels (index 0 the lowest), the current level,
// and the drawing settings it brings (shadows and their cascades, level-of-detail bias, pixel
// lights, anti-aliasing). Changing the level copies that level's settings into the current
// ones, which code may also change one by one. The adaptive quality steps the level with the
// measured frame rate; activeQualityLevelChanged tells listeners (previous, current).
#include "platform/engine/Event.h"
#include "platform/engine/StaticState.h"

#include <string>
#include <vector>

namespace trayek {

enum class ShadowQuality { Disable, HardOnly, All };

struct QualityLevel {
    std::string name;
    ShadowQuality shadows = ShadowQuality::All;
    int shadowCascades = 1;  // 0 or 1: none; 2 or 4 split the shadow distance
    float shadowDistance = 50;
    float lodBias = 1;
    int pixelLightCount = 2;
    int antiAliasing = 0;  // multisamples: 0, 2, 4 or 8
};

class QualitySettings {
public:
    // Default table: "Low", "Medium", "High", starting at "High".
    static void SetLevels(std::vector<QualityLevel> levels, int current);
    static const std::vector<std::string>& names() { return names_; }
    static int count() { return int(levels_.size()); }
    static const QualityLevel& level(int index);  // clamped to the table

    static int GetQualityLevel() { return current_; }
    // An index outside the table is clamped to it (with an error). Without expensive changes the
    // anti-aliasing, which needs a new drawing surface, keeps its current value.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // One step; nothing happens at the top (or bottom) level.
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);

    static ShadowQuality shadows() { return settings_.shadows; }
    static int shadowCascades() { return settings_.shadowCascades; }
    static float shadowDistance() { return settings_.shadowDistance; }
    static float lodBias() { return settings_.lodBias; }
    static int pixelLightCount() { return settings_.pixelLightCount; }
    static int antiAliasing() { return settings_.antiAliasing; }
    static void SetShadows(ShadowQuality s) { settings_.shadows = s; }
    static void SetShadowCascades(int n) { settings_.shadowCascades = n; }
    static void SetShadowDistance(float d) { settings_.shadowDistance = d; }
    static void SetLodBias(float b) { settings_.lodBias = b; }
    static void SetPixelLightCount(int n) { settings_.pixelLightCount = n; }
    static void SetAntiAliasing(int samples) { settings_.antiAliasing = samples; }

    static inline Static<Event<int, int>> activeQualityLevelChanged;  // (previous, current)

    static void ResetToDefaults();

private:
    static inline std::vector<QualityLevel> levels_;
    static inline std::vector<std::string> names_;
    static inline QualityLevel settings_;
    static inline int current_ = 0;
};

}  // namespace trayek
