/*
 * Keeps a table of quality levels and a working copy of the current one in settings_. The defaults
 * are filled in when a level is asked for or set while the table is empty. SetQualityLevel raises
 * the change event once the new settings are in place, while SetLevels swaps the table without
 * raising it.
 */
#include "platform/render/QualitySettings.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace trayek {

TRAYEK_STATIC_RESET(QualitySettings) { QualitySettings::ResetToDefaults(); }

void QualitySettings::ResetToDefaults() {
    activeQualityLevelChanged.Clear();
    SetLevels({{"Low", ShadowQuality::Disable, 0, 20, 0.4f, 0, 0},
               {"Medium", ShadowQuality::HardOnly, 1, 40, 0.7f, 1, 0},
               {"High", ShadowQuality::All, 2, 70, 1.0f, 2, 2}},
              2);
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels, int current) {
    if (levels.empty()) {
        Log::Error("Quality level table is empty; kept the previous table");
        return;
    }
    levels_ = std::move(levels);
    names_.clear();
    for (const QualityLevel& l : levels_) names_.push_back(l.name);
    // An index of 5 in a table of three becomes 2.
    current_ = std::clamp(current, 0, count() - 1);
    settings_ = levels_[size_t(current_)];
}

// The result refers into the table, so it must not be held across SetLevels.
const QualityLevel& QualitySettings::level(int index) {
    if (levels_.empty()) ResetToDefaults();
    return levels_[size_t(std::clamp(index, 0, count() - 1))];
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    if (levels_.empty()) ResetToDefaults();
    if (index < 0 || index >= count()) {
        int clamped = std::clamp(index, 0, count() - 1);
        Log::Error("Quality level {} is outside 0..{}; using {}", index, count() - 1, clamped);
        index = clamped;
    }
    if (index == current_) return;
    int previous = current_;
    int antiAliasing = settings_.antiAliasing;
    current_ = index;
    settings_ = levels_[size_t(index)];
    // Puts back the anti-aliasing saved before the level was copied over it.
    if (!applyExpensiveChanges) settings_.antiAliasing = antiAliasing;
    activeQualityLevelChanged.Raise(previous, current_);
}

// Does nothing at the last level, without the error SetQualityLevel logs for an index out of
// range.
void QualitySettings::IncreaseLevel(bool applyExpensiveChanges) {
    if (current_ + 1 < count()) SetQualityLevel(current_ + 1, applyExpensiveChanges);
}

void QualitySettings::DecreaseLevel(bool applyExpensiveChanges) {
    if (current_ > 0) SetQualityLevel(current_ - 1, applyExpensiveChanges);
}

}  // namespace trayek
