#pragma once
// The dynamic render scale: the share of the screen's width and height the 3D world is drawn at
// (the picture is then stretched to the screen, the HUD drawn over it at full size), steered by
// the measured frame time to hold a target frame rate. Heavy frames lower it at once, in
// proportion to how far they miss; light frames raise it step by step; at a steady frame time
// close to the target (a display's vsync hides the headroom) it tries a step up now and then and
// waits longer after each try that did not hold.
namespace trayek {

class RenderScale {
public:
    // The frame time to hold, in seconds (default 1/60).
    void SetTarget(double seconds);
    // The scale stays within [lowest, highest] (each clamped to 0.25..1); the current one is
    // brought inside.
    void SetRange(float lowest, float highest);
    // One frame took `seconds`; returns the scale for the next one.
    float Update(double seconds);
    float scale() const { return scale_; }
    float lowest() const { return lowest_; }
    float highest() const { return highest_; }
    // Back to the highest scale, forgetting the measured frames.
    void Reset();

private:
    double target_ = 1.0 / 60.0;
    float lowest_ = 0.5f, highest_ = 1.0f, scale_ = 1.0f;
    double average_ = 0;   // frame time, smoothed
    int frames_ = 0;       // frames measured since the last change
    int steady_ = 0;       // frames in a row near the target
    int probeWait_ = 120;  // steady frames before trying a step up
    bool probing_ = false;
};

}  // namespace trayek
