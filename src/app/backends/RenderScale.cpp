#include "app/backends/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace trayek {
namespace {

// Frames a change needs before its effect is measured, and how far the smoothed frame time may
// stray from the target before the scale moves.
constexpr int kSettleFrames = 6;
constexpr double kSlow = 1.08, kFast = 0.8;
constexpr int kShortestProbeWait = 120, kLongestProbeWait = 3840;

}  // namespace

void RenderScale::SetTarget(double seconds) { target_ = std::max(seconds, 1e-4); }

void RenderScale::SetRange(float lowest, float highest) {
    lowest_ = std::clamp(lowest, 0.25f, 1.0f);
    highest_ = std::clamp(highest, lowest_, 1.0f);
    scale_ = std::clamp(scale_, lowest_, highest_);
}

void RenderScale::Reset() {
    scale_ = highest_;
    average_ = 0;
    frames_ = steady_ = 0;
    probeWait_ = kShortestProbeWait;
    probing_ = false;
}

float RenderScale::Update(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return scale_;
    // A hitch (a scene load, a window drag) says nothing about the drawing: counted as a slow frame.
    seconds = std::min(seconds, target_ * 4);
    ++frames_;
    average_ = frames_ == 1 ? seconds : average_ + 0.25 * (seconds - average_);
    if (frames_ < kSettleFrames) return scale_;
    const float before = scale_;
    if (average_ > target_ * kSlow) {
        // About three quarters of a frame scale with the pixels, so the area follows the overrun.
        const double step = std::clamp(std::sqrt(target_ / average_), 0.8, 0.97);
        scale_ = std::max(lowest_, float(scale_ * step));
        if (probing_) probeWait_ = std::min(probeWait_ * 2, kLongestProbeWait);
        probing_ = false;
        steady_ = 0;
    } else if (average_ < target_ * kFast) {
        const double step = std::clamp(std::sqrt(target_ * 0.9 / average_), 1.0, 1.06);
        scale_ = std::min(highest_, float(scale_ * step));
        probing_ = false;
        steady_ = 0;
    } else if (scale_ < highest_ && ++steady_ >= probeWait_) {
        // Near the target: perhaps the display's pace, perhaps the limit. One step shows which.
        scale_ = std::min(highest_, scale_ * 1.05f);
        probing_ = true;
        steady_ = 0;
    } else if (probing_ && frames_ > kSettleFrames * 4) {
        probing_ = false;  // the step held
        probeWait_ = kShortestProbeWait;
    }
    if (scale_ != before) frames_ = 0;
    return scale_;
}

}  // namespace trayek
