/*
 * Collects device events between frames and turns them into one value per control in Update.
 * SetDown, SetPadAxis and Tap write per-device tables, Level reads one input from them, and Update
 * combines the inputs bound to each control with its scripted value. Taps and the look and zoom
 * sums last until the next Update, so call it once per frame, after that frame's events.
 */
#include "app/backends/InputMapper.h"

#include <algorithm>
#include <cmath>

namespace trayek {

InputMapper::InputMapper(InputBindings bindings) : bindings_(std::move(bindings)) {}

// Codes outside the tables get a spare flag, cleared on each such call, so callers can write
// through the reference without checking the range themselves.
bool& InputMapper::Slot(const InputSource& s, bool tap) {
    switch (s.kind) {
        case InputSource::Kind::Key:
            if (s.code >= 0 && s.code < kKeys) return tap ? keyTaps_[s.code] : keys_[s.code];
            break;
        case InputSource::Kind::MouseButton:
            if (s.code >= 0 && s.code < kMouse) return tap ? mouseTaps_[s.code] : mouse_[s.code];
            break;
        case InputSource::Kind::PadButton:
            if (s.code >= 0 && s.code < kPadButtons) return tap ? padTaps_[s.code] : pad_[s.code];
            break;
        case InputSource::Kind::PadAxis:
            break;
    }
    dummy_ = false;
    return dummy_;
}

// A pad axis treated as a button goes to full travel: half -1 writes -1, the others write 1, and
// release writes 0.
void InputMapper::SetDown(const InputSource& source, bool down) {
    if (source.kind == InputSource::Kind::PadAxis) {
        SetPadAxis(source.code, down ? (source.half < 0 ? -1.0f : 1.0f) : 0.0f);
        return;
    }
    Slot(source, false) = down;
    // Kept apart from the held state, so a release before the next Update does not erase the
    // press.
    if (down) Slot(source, true) = true;
}

void InputMapper::SetPadAxis(int axis, float value) {
    if (axis >= 0 && axis < kPadAxes) axes_[axis] = std::clamp(value, -1.0f, 1.0f);
}

void InputMapper::Tap(const InputSource& source) {
    if (source.kind == InputSource::Kind::PadAxis) return;
    Slot(source, true) = true;
}

void InputMapper::SetScripted(InputControl c, float value) { scripted_[static_cast<int>(c)] = value; }

// Pending taps and scripted values are kept, so a press made just before still counts in the next
// Update.
void InputMapper::ReleaseAll() {
    keys_.fill(false);
    mouse_.fill(false);
    pad_.fill(false);
    axes_.fill(0);
    look_ = glm::vec2(0.0f);
    zoom_ = 0;
}

// How far an input is pressed, 0..1 (a whole pad axis: -1..1).
float InputMapper::Level(const InputSource& s) const {
    switch (s.kind) {
        case InputSource::Kind::Key:
            return s.code >= 0 && s.code < kKeys && (keys_[s.code] || keyTaps_[s.code]) ? 1.0f : 0.0f;
        case InputSource::Kind::MouseButton:
            return s.code >= 0 && s.code < kMouse && (mouse_[s.code] || mouseTaps_[s.code]) ? 1.0f : 0.0f;
        case InputSource::Kind::PadButton:
            return s.code >= 0 && s.code < kPadButtons && (pad_[s.code] || padTaps_[s.code]) ? 1.0f : 0.0f;
        case InputSource::Kind::PadAxis: {
            if (s.code < 0 || s.code >= kPadAxes) return 0;
            // With a dead zone of 0.15, a reading of 0.1 gives 0, 0.575 gives 0.425 / 0.85 = 0.5,
            // and 1 gives 1.
            float v = axes_[s.code];
            if (std::fabs(v) < kStickDeadZone) return 0;
            // Rescale past the dead zone so the control still reaches full travel.
            float mag = (std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone);
            v = std::copysign(std::min(mag, 1.0f), v);
            if (s.half > 0) return std::max(v, 0.0f);
            if (s.half < 0) return std::max(-v, 0.0f);
            return v;
        }
    }
    return 0;
}

void InputMapper::Update(InputState& state) {
    std::array<float, kInputControlCount> values{};
    for (int i = 0; i < kInputControlCount; ++i) {
        auto c = static_cast<InputControl>(i);
        const ControlBinding& b = bindings_.Of(c);
        float v = 0;
        if (IsTwoSided(c)) {
            float positive = 0, negative = 0, analogue = 0;
            for (const auto& in : b.inputs) {
                float l = Level(in);
                if (in.kind == InputSource::Kind::PadAxis && in.half == 0) {
                    if (std::fabs(l) > std::fabs(analogue)) analogue = l;
                } else {
                    positive = std::max(positive, l);
                }
            }
            for (const auto& in : b.negative) negative = std::max(negative, std::fabs(Level(in)));
            // Both sides held cancel to 0, and then any axis travel wins. Otherwise the larger
            // magnitude counts: left at 1 against an axis at 0.4 gives -1.
            float digital = positive - negative;
            v = std::fabs(digital) >= std::fabs(analogue) ? digital : analogue;
        } else {
            // A whole stick axis on a one-sided control uses its positive half.
            for (const auto& in : b.inputs) v = std::max(v, Level(in));
        }
        float s = scripted_[i];
        // A script can push a control further but not hold it back: 0.3 loses to a pressed key at
        // 1.
        if (std::fabs(s) > std::fabs(v)) v = s;
        values[i] = IsTwoSided(c) ? std::clamp(v, -1.0f, 1.0f) : std::clamp(v, 0.0f, 1.0f);
    }
    state.Advance(values);
    state.look = look_;
    state.zoom = zoom_;
    look_ = glm::vec2(0.0f);
    zoom_ = 0;
    keyTaps_.fill(false);
    mouseTaps_.fill(false);
    padTaps_.fill(false);
}

}  // namespace trayek
