/*
 * Queues screen captures and reports their results through callbacks. A request waits in pending_
 * until TakeRequest hands it over; its id then stays in inFlight_ until Complete removes it and
 * calls back. Requests that cannot be met are failed at frame start through that same ending.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <iterator>

namespace trayek {

struct ScreenCaptureReset {
    static void Run() {
        // Waiting requests are dropped without a callback. Numbering restarts at 1, so an id kept
        // from before can match a later request.
        ScreenCapture::pending_.clear();
        ScreenCapture::inFlight_.clear();
        ScreenCapture::nextId_ = 1;
        ScreenCapture::frameSource_ = false;
    }
};

TRAYEK_STATIC_RESET(ScreenCapture) { ScreenCaptureReset::Run(); }

uint64_t ScreenCapture::Add(Request r) {
    RenderWorld::Get();  // its frame start fails the requests that nothing draws
    r.id = nextId_++;
    pending_.push_back(std::move(r));
    return pending_.back().id;
}

uint64_t ScreenCapture::CaptureScreenshot(const std::string& path, ScreenCaptureCallback done) {
    // The 0 only fills the id's place; Add sets the real one.
    return Add({0, true, path, std::move(done)});
}

uint64_t ScreenCapture::CaptureScreenshotIntoBuffer(ScreenCaptureCallback done) {
    return Add({0, false, {}, std::move(done)});
}

bool ScreenCapture::IsPending(uint64_t id) {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Request& r) { return r.id == id; }) ||
           std::find(inFlight_.begin(), inFlight_.end(), id) != inFlight_.end();
}

bool ScreenCapture::TakeRequest(Request& out) {
    if (pending_.empty()) return false;
    out = std::move(pending_.front());
    pending_.erase(pending_.begin());
    // Complete ignores a request whose id is not recorded here.
    inFlight_.push_back(out.id);
    return true;
}

void ScreenCapture::Complete(const Request& request, ScreenCaptureResult result) {
    auto it = std::find(inFlight_.begin(), inFlight_.end(), request.id);
    if (it == inFlight_.end()) return;  // completed already
    // Erased before the callback, so IsPending is already false inside it and a second Complete
    // does nothing.
    inFlight_.erase(it);
    result.id = request.id;
    if (request.toFile) result.path = request.path;
    if (!result.ok) Log::Error("Screen capture {} failed: {}", request.id, result.error);
    request.done(result);
}

void ScreenCapture::Fail(Request& r, const std::string& why) {
    // The request was never taken, so its id is entered here for Complete to accept it.
    inFlight_.push_back(r.id);
    ScreenCaptureResult result;
    result.error = why;
    Complete(r, std::move(result));
}

void ScreenCapture::FrameStarted() {
    if (pending_.empty()) return;
    // Requests made during the last frame were for the picture the app drew after it; with no
    // app drawing, nothing will come.
    std::vector<Request> failed;
    if (!frameSource_) {
        // Failures leave pending_ before any callback runs, because a callback may ask for another
        // capture and grow that list.
        failed.swap(pending_);
    } else {
        // Buffer requests have an empty path too, so toFile decides. From a named file, an unnamed
        // file and a buffer, the first and third stay in order and the second fails.
        auto bad = std::stable_partition(pending_.begin(), pending_.end(),
                                         [](const Request& r) { return !(r.toFile && r.path.empty()); });
        std::move(bad, pending_.end(), std::back_inserter(failed));
        pending_.erase(bad, pending_.end());
    }
    for (Request& r : failed)
        Fail(r, r.toFile && r.path.empty() ? "no file name given" : "nothing was drawn: no window is open");
}

}  // namespace trayek
