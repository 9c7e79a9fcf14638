#pragma once
// Pictures of the screen. The game asks for the next drawn frame, as a PNG file or as pixels;
// the app, after drawing a frame, takes the waiting requests, reads the frame back and completes
// each one. Every request completes exactly once, on the main thread between frames: with the
// picture, or with an error (headless runs draw nothing, so their requests fail at the start of
// the next frame).
#include "platform/engine/Delegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trayek {

struct ScreenCaptureResult {
    uint64_t id = 0;
    bool ok = false;
    std::string error;  // why it failed
    std::string path;   // file requests: where the PNG was written
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // pixel requests: RGB, 8 bits each, top row first
};

using ScreenCaptureCallback = Delegate<const ScreenCaptureResult&>;

class ScreenCapture {
public:
    struct Request {
        uint64_t id = 0;
        bool toFile = false;
        std::string path;
        ScreenCaptureCallback done;
    };

    // Game side. Both return the request's id.
    static uint64_t CaptureScreenshot(const std::string& path, ScreenCaptureCallback done = {});
    static uint64_t CaptureScreenshotIntoBuffer(ScreenCaptureCallback done);
    static bool IsPending(uint64_t id);

    // App side. The app says that it draws frames; without that, requests fail.
    static void SetFrameSource(bool drawsFrames) { frameSource_ = drawsFrames; }
    static bool hasFrameSource() { return frameSource_; }
    // The oldest waiting request, removed from the queue; false when none waits.
    static bool TakeRequest(Request& out);
    // Delivers the outcome of a taken request (its id and path are filled in here).
    static void Complete(const Request& request, ScreenCaptureResult result);

    // Called by the render world as each frame starts: fails what nobody can draw.
    static void FrameStarted();

private:
    static uint64_t Add(Request r);
    static void Fail(Request& r, const std::string& why);
    static inline std::vector<Request> pending_;
    static inline std::vector<uint64_t> inFlight_;  // taken by the app, not yet completed
    static inline uint64_t nextId_ = 1;
    static inline bool frameSource_ = false;
    friend struct ScreenCaptureReset;
};

}  // namespace trayek
