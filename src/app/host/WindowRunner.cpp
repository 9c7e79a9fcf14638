#include "app/host/WindowRunner.h"

#include "app/backends/AppWindow.h"
#include "app/backends/GameView.h"
#include "app/backends/GlApi.h"
#include "app/backends/MixerAudioBackend.h"
#include "app/host/GameHost.h"
#include "app/host/HeadlessRunner.h"
#include "app/host/Trace.h"
#include "performance/Vant_DynamicOcclusionSystem.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenCapture.h"
#include "ui/Vant_UIManager.h"

#include <SDL.h>

#include <time.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

namespace trayek {
namespace {

using Clock = std::chrono::steady_clock;

WindowOptions WindowOptionsFor(const AppOptions& o, bool hidden) {
    WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.fullscreen = o.fullscreen;
    w.hidden = hidden;
    return w;
}

// F12 pictures go to the profile folder, one file per second at most.
std::filesystem::path ScreenshotFile(const std::filesystem::path& profile) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char name[64];
    std::strftime(name, sizeof(name), "trayek-%Y%m%d-%H%M%S.png", &tm);
    return profile / "screenshots" / name;
}

bool WriteScreenshot(GameView& view, const std::filesystem::path& file) {
    PixelImage picture = view.Capture();
    std::string why;
    if (!picture.WritePng(file, why)) {
        Log::Error("Screenshot \"{}\" cannot be written: {}", file.string(), why);
        return false;
    }
    Log::Info("Screenshot written to \"{}\" ({} x {})", file.string(), picture.width, picture.height);
    return true;
}

// Starts the game and its window's renderer: 0 when both run, else the run's exit code.
int StartGame(GameHost& host, GameView& view) {
    std::string error;
    if (!host.Start(error)) {
        Log::Error("trayek: {}", error);
        return 2;
    }
    if (!view.Init(error)) {
        Log::Error("trayek: the renderer cannot start: {}", error);
        return 1;
    }
    return 0;
}

// A benchmark's window takes no input; its events are dropped so the window stays responsive.
void DropEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// Runs `frame` for at least `seconds` of wall time and ten frames; the frames run and the time taken.
template <class Frame>
std::pair<int, double> TimeFrames(double seconds, Frame&& frame) {
    auto start = Clock::now();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < seconds || frames < 10) {
        frame();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return {frames, elapsed};
}

const char* RendererName() {
    const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    return renderer ? renderer : "?";
}

void InstallSound() {
    auto mixer = std::make_unique<MixerAudioBackend>();
    std::string why;
    if (!mixer->Open(why)) {
        Log::Info("No sound device ({}); the game plays silently", why);
        return;
    }
    AudioOutput::SetBackend(std::move(mixer));
}

// Gamepads are opened as they come and closed as they go.
class Gamepads {
public:
    ~Gamepads() {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    }
    void Add(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
            SDL_GameControllerClose(pad);
            return;
        }
        pads_[id] = pad;
        Log::Info("Gamepad \"{}\" connected",
                  SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
    }
    bool Remove(SDL_JoystickID id) {
        auto it = pads_.find(id);
        if (it == pads_.end()) return false;
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        return true;
    }

private:
    std::unordered_map<SDL_JoystickID, SDL_GameController*> pads_;
};

// Window events that are the game's controls, once the widgets have had their turn.
void FeedControls(const SDL_Event& e, InputMapper& mapper, Gamepads& pads, bool& rightDrag) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) return;
            mapper.SetDown({InputSource::Kind::Key, int(e.key.keysym.scancode), 0}, e.type == SDL_KEYDOWN);
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            // Either button held over the view drags the camera (the widgets keep their own presses).
            if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_LEFT)
                rightDrag = e.type == SDL_MOUSEBUTTONDOWN;
            mapper.SetDown({InputSource::Kind::MouseButton, int(e.button.button), 0},
                           e.type == SDL_MOUSEBUTTONDOWN);
            return;
        case SDL_MOUSEMOTION:
            // The right button drags the camera anywhere; a press on the empty part of the driving
            // view (the HUD's touch area) drags it too.
            if ((rightDrag || Vant_UIManager::IsTouch()) && e.motion.which != SDL_TOUCH_MOUSEID)
                mapper.AddLook(float(e.motion.xrel), float(e.motion.yrel));
            return;
        case SDL_MOUSEWHEEL:
            mapper.AddZoom(e.wheel.preciseY);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            pads.Add(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pads.Remove(e.cdevice.which)) mapper.ReleaseAll();
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            mapper.SetDown({InputSource::Kind::PadButton, int(e.cbutton.button), 0},
                           e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION:
            mapper.SetPadAxis(int(e.caxis.axis), float(e.caxis.value) / 32767.0f);
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                mapper.ReleaseAll();
                rightDrag = false;
            }
            return;
        default:
            return;
    }
}

void BuildBenchScene(int boxes) {
    SceneManager::CreateScene("RenderBench");
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({45, -30, 0});
    Light& light = sun.AddComponent<Light>();
    light.type = LightType::Directional;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 150;
    RenderSettings::fogEndDistance = 600;
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<Material>("Bench " + std::to_string(i));
        m->color = Color(0.3f + 0.08f * float(i), 0.7f - 0.05f * float(i), 0.4f + 0.06f * float(i % 3));
        materials.push_back(m);
    }
    // A square field of boxes in front of the camera, every one of them in view.
    int side = int(std::ceil(std::sqrt(double(boxes))));
    for (int i = 0; i < boxes; ++i) {
        GameObject& g = GameObject::Create("Box");
        g.transform().SetPosition({(float(i % side) - float(side) * 0.5f) * 2.5f, Random::Range(0.5f, 3.0f),
                                   20.0f + float(i / side) * 2.5f});
        g.transform().SetEulerAngles({0, Random::Range(0.0f, 90.0f), 0});
        g.AddComponent<MeshFilter>(PrimitiveType::Box);
        g.AddComponent<MeshRenderer>(materials[size_t(i) % materials.size()]);
    }
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, float(side) * 1.1f, -10});
    cam.transform().LookAt({0, 0, 20.0f + float(side) * 1.25f});
    Camera& camera = cam.AddComponent<Camera>();
    camera.farClipPlane = 2000;
}

}  // namespace

int WindowRunner::Run(const AppOptions& options, bool fallBackToHeadless) {
    AppWindow window;
    std::string error;
    if (!window.Open(WindowOptionsFor(options, false), error)) {
        if (!fallBackToHeadless) {
            Log::Error("trayek: no window: {}", error);
            return 1;
        }
        Log::Info("No window ({}): running headless", error);
        if (!options.screenshotFile.empty()) return Screenshot(options);
        return HeadlessRunner::Run(options);
    }
    GameHost host(options);
    GameView view(window);
    if (int failed = StartGame(host, view)) return failed;
    InstallSound();
    ScreenCapture::SetFrameSource(true);
    glm::ivec2 drawable = window.drawableSize();
    Screen::SetSize(drawable.x, drawable.y);
    uint64_t screenRequests = Screen::requestVersion();
    Gamepads pads;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) pads.Add(i);

    // --seconds and --frames end a window run too (automation); none: until the window closes.
    double limitSeconds = options.seconds ? *options.seconds : -1;
    int64_t limitFrames = options.frames ? *options.frames : -1;
    bool rightDrag = false;
    auto start = Clock::now(), last = start;
    int64_t frame = 0;
    bool closing = false;
    while (!closing) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) closing = true;
            // A resized window (or a full-screen switch) lays the HUD out anew from the next step on.
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                const glm::ivec2 resized = window.drawableSize();
                Screen::SetSize(resized.x, resized.y);
            }
            if (view.widgets().HandleEvent(e)) continue;
            FeedControls(e, host.mapper(), pads, rightDrag);
        }
        if (view.widgets().textEditing())
            SDL_StartTextInput();
        else if (SDL_IsTextInputActive())
            SDL_StopTextInput();

        auto now = Clock::now();
        double runTime = std::chrono::duration<double>(now - start).count();
        float dt = float(std::chrono::duration<double>(now - last).count());
        last = now;
        host.BeginFrame(runTime);
        if (host.quitRequested()) break;
        const InputState& in = host.input();
        if (in.Pressed(InputControl::Fullscreen)) window.ToggleFullscreen();
        host.Step(std::clamp(dt, 0.0f, 0.25f));
        ++frame;
        // The game's own resolution and full-screen requests.
        if (Screen::requestVersion() != screenRequests) {
            screenRequests = Screen::requestVersion();
            if (Screen::fullScreen() != window.fullscreen()) window.ToggleFullscreen();
            if (!window.fullscreen()) SDL_SetWindowSize(window.sdl(), Screen::width(), Screen::height());
        }

        // The world's render scale follows the pace of the frames so far.
        if (frame > 1) view.FrameTime(dt);
        view.Draw();
        bool done =
            (limitSeconds >= 0 && runTime >= limitSeconds) || (limitFrames >= 0 && frame >= limitFrames);
        if (in.Pressed(InputControl::Screenshot)) WriteScreenshot(view, ScreenshotFile(host.profileDir()));
        if (done && !options.screenshotFile.empty()) WriteScreenshot(view, options.screenshotFile);
        view.ServeCaptures(host.profileDir());
        window.Swap();
        if (done) break;
    }
    host.engine().Quit();
    Trace::Close();
    AudioOutput::SetBackend(nullptr);
    ScreenCapture::SetFrameSource(false);
    return 0;
}

int WindowRunner::Screenshot(const AppOptions& options) {
    if (!AppWindow::DisplayAvailable()) AppWindow::UseOffscreenDriver();
    AppWindow window;
    std::string error;
    if (!window.Open(WindowOptionsFor(options, true), error)) {
        Log::Error("trayek: no offscreen GL 3.3 context for the screenshot: {}", error);
        return 1;
    }
    GameHost host(options);
    GameView view(window);
    if (int failed = StartGame(host, view)) return failed;
    // The game steps before the first drawing: it lays its HUD out for the picture's size.
    const glm::ivec2 drawable = window.drawableSize();
    Screen::SetSize(drawable.x, drawable.y);
    AppOptions timed = options;
    if (!timed.seconds && !timed.frames) timed.seconds = 1.0;
    ScreenCapture::SetFrameSource(true);
    HeadlessRunner::RunFrames(host, std::max<int64_t>(HeadlessRunner::FrameLimit(timed), 1));
    view.Draw();
    view.ServeCaptures(host.profileDir());
    bool ok = WriteScreenshot(view, options.screenshotFile);
    Trace::Close();
    ScreenCapture::SetFrameSource(false);
    return ok ? 0 : 1;
}

namespace {

// The software renderer's thread count as its environment sets it ("all" when unset).
std::string SoftwareThreads() {
    const char* n = std::getenv("LP_NUM_THREADS");
    return n && *n ? fmt::format("{} software-GL threads", n) : "all software-GL threads";
}

struct Measured {
    double fps = 0, ms = 0, scale = 1;
};

// The frame rate over `seconds` (at least ten frames) after `warmUp` frames not counted.
template <typename F>
Measured Measure(double seconds, int warmUp, F&& frame) {
    for (int i = 0; i < warmUp; ++i) frame();
    auto [frames, elapsed] = TimeFrames(seconds, frame);
    Measured m;
    m.fps = double(frames) / elapsed;
    m.ms = 1000.0 * elapsed / double(frames);
    return m;
}

// The 5000 bare boxes (or N) of the plain benchmark.
Measured BenchBoxes(const AppOptions& options, AppWindow& window, double seconds,
                    WorldRenderer::Stats& stats) {
    Engine engine(options.seed);
    BuildBenchScene(options.benchBoxes);
    GameView view(window);
    std::string error;
    if (!view.Init(error)) {
        Log::Error("trayek: the renderer cannot start: {}", error);
        return {};
    }
    Measured m = Measure(seconds, 20, [&] {
        engine.Step(1.0f / 60.0f);
        view.Draw();
        gl::Finish();  // count the drawing, not just its submission
        window.Swap();
        DropEvents();
    });
    stats = view.world().stats();
    return m;
}

// Where a frame's time goes, part by part, each part ended by a GL finish so that its drawing is
// counted in it: the wall time, the main thread's CPU time and the other threads' (the software
// renderer's) CPU time. The finishes keep the parts from overlapping, so the parts add up to more
// than a frame of the plain measure; on a loaded machine the CPU times say more than the wall.
class FrameParts {
public:
    static constexpr const char* kNames[] = {"step", "world", "widgets", "swap"};
    static constexpr int kParts = 4;

    template <typename Step>
    void Measure(int frames, Step&& step, GameView& view, AppWindow& window) {
        for (int f = 0; f < frames; ++f) {
            Mark(-1);
            step();
            Mark(0);
            view.DrawWorld();
            gl::Finish();
            Mark(1);
            view.DrawWidgets();
            gl::Finish();
            Mark(2);
            window.Swap();
            DropEvents();
            Mark(3);
        }
        frames_ += frames;
    }

    // "step 2.1 (2.1 + 0.0)  world ..." in ms a frame: wall (main thread + other threads).
    std::string Line() const {
        std::string line;
        for (int p = 0; p < kParts; ++p) {
            double n = double(std::max(frames_, 1));
            line += fmt::format("{}{} {:.2f} ({:.2f} + {:.2f})", p ? "  " : "", kNames[p],
                                1000.0 * wall_[p] / n, 1000.0 * main_[p] / n, 1000.0 * other_[p] / n);
        }
        return line;
    }

private:
    static double Seconds(clockid_t clock) {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    }
    // Ends part `p` (none for -1) and starts the next.
    void Mark(int p) {
        const double wall = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        const double main = Seconds(CLOCK_THREAD_CPUTIME_ID), all = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        if (p >= 0) {
            wall_[p] += wall - wall0_;
            main_[p] += main - main0_;
            other_[p] += (all - all0_) - (main - main0_);
        }
        wall0_ = wall;
        main0_ = main;
        all0_ = all;
    }
    double wall_[kParts] = {}, main_[kParts] = {}, other_[kParts] = {};
    double wall0_ = 0, main0_ = 0, all0_ = 0;
    int frames_ = 0;
};

}  // namespace

int WindowRunner::BenchRender(const AppOptions& options) {
    bool display = AppWindow::DisplayAvailable();
    if (!display) AppWindow::UseOffscreenDriver();
    AppWindow window;
    WindowOptions w = WindowOptionsFor(options, !display);
    w.vsync = false;
    std::string error;
    if (!window.Open(w, error)) {
        Log::Error("trayek: no GL 3.3 context for the renderer benchmark: {}", error);
        return 1;
    }
    if (options.benchCity) return BenchCity(options, window);
    WorldRenderer::Stats stats;
    Measured m = BenchBoxes(options, window, options.seconds ? *options.seconds : 5.0, stats);
    glm::ivec2 size = window.drawableSize();
    std::printf(
        "Renderer: %d boxes at %dx%d on %s, %s: %.1f frames/s (%.2f ms a frame), %d objects drawn in %d draw "
        "calls\n",
        options.benchBoxes, size.x, size.y, RendererName(), SoftwareThreads().c_str(), m.fps, m.ms,
        stats.objects, stats.drawCalls);
    return 0;
}

// The demo drive through Jakarta as the renderer sees it: the city, its traffic, the lit lamps, the
// rain and the minimap, timed frame by frame after the rain has faded in, at each quality level
// (held there: the adaptive quality is switched off) at full size and with the dynamic render
// scale, side by side with the bare boxes.
int WindowRunner::BenchCity(const AppOptions& options, AppWindow& window) {
    const double seconds = options.seconds ? *options.seconds : 4.0;
    WorldRenderer::Stats boxStats;
    const Measured boxes = BenchBoxes(options, window, std::min(seconds, 3.0), boxStats);

    AppOptions run = options;
    run.mode = AppMode::Headless;
    run.demo = true;
    if (run.weather.empty()) run.weather = "sunsetWheather";
    if (!run.hour && run.weather == "sunsetWheather") run.hour = 22.0f;
    run.seconds.reset();
    run.frames.reset();
    // A benchmark leaves the player's own profile (and their weather choice) alone.
    if (run.profileDir.empty()) {
        std::filesystem::path scratch = std::filesystem::temp_directory_path() / "trayek-bench-profile";
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
        run.profileDir = scratch.string();
    }
    GameHost host(run);
    GameView view(window);
    if (int failed = StartGame(host, view)) return failed;
    double runTime = 0, simSeconds = 0;
    bool dynamic = false;
    auto frameOnce = [&](bool draw) {
        auto began = Clock::now();
        host.BeginFrame(runTime);
        host.Step(HeadlessRunner::kFrameStep);
        runTime += HeadlessRunner::kFrameStep;
        if (!draw) return;
        simSeconds += std::chrono::duration<double>(Clock::now() - began).count();
        view.Draw();
        gl::Finish();
        window.Swap();
        DropEvents();
        if (dynamic) view.FrameTime(std::chrono::duration<double>(Clock::now() - began).count());
    };
    // The drive starts and the rain fades in (about 20 s of game time) before the clock runs.
    for (int i = 0; i < 60 * 22; ++i) frameOnce(false);
    for (Vant_DynamicOcclusionSystem* o : FindObjectsOfType<Vant_DynamicOcclusionSystem>())
        o->autoQuality = false;

    glm::ivec2 size = window.drawableSize();
    std::printf("Renderer: Jakarta (%s%s) at %dx%d on %s, %s, %.0f s a measure:\n", run.weather.c_str(),
                run.hour ? fmt::format(", {:.0f}:00", *run.hour).c_str() : "", size.x, size.y, RendererName(),
                SoftwareThreads().c_str(), seconds);
    std::printf("  %-8s %20s %28s %8s %10s %6s %8s %8s\n", "quality", "full size", "dynamic scale (scale)",
                "objects", "particles", "calls", "shadows", "step ms");
    const std::vector<std::string>& names = QualitySettings::names();
    std::vector<FrameParts> parts(size_t(QualitySettings::count()));
    // --quality Q measures that quality alone.
    auto measures = [&](int q) { return !options.quality || q == *options.quality; };
    for (int q = 0; q < QualitySettings::count(); ++q) {
        if (!measures(q)) continue;
        QualitySettings::SetQualityLevel(q);
        Vant_UIManager::OnQualitySet.Raise(std::min(q, 2));
        dynamic = false;
        view.world().SetRenderScale(1.0f);
        simSeconds = 0;
        int measured = 0;
        Measured full = Measure(seconds, 20, [&] {
            frameOnce(true);
            ++measured;
        });
        const double stepMs = 1000.0 * simSeconds / double(std::max(measured, 1));
        const WorldRenderer::Stats stats = view.world().stats();
        dynamic = true;
        view.renderScale().Reset();
        // The scale settles over a second or so before it is measured.
        Measured scaled = Measure(seconds, 90, [&] { frameOnce(true); });
        scaled.scale = view.world().renderScale();
        // At the settled scale, part by part.
        dynamic = false;
        parts[size_t(q)].Measure(
            std::max(30, int(seconds * 20)),
            [&] {
                host.BeginFrame(runTime);
                host.Step(HeadlessRunner::kFrameStep);
                runTime += HeadlessRunner::kFrameStep;
            },
            view, window);
        std::printf("  %-8s %7.1f fps %6.2f ms %9.1f fps %6.2f ms (%.2f) %8d %10d %6d %8d %8.2f\n",
                    q < int(names.size()) ? names[size_t(q)].c_str() : "?", full.fps, full.ms, scaled.fps,
                    scaled.ms, scaled.scale, stats.objects, stats.particles, stats.drawCalls,
                    stats.shadowCasters, stepMs);
    }
    std::printf("  where a frame goes at the dynamic scale, ms: wall (main thread + other threads' CPU)\n");
    for (int q = 0; q < QualitySettings::count(); ++q)
        if (measures(q))
            std::printf("  %-8s %s\n", q < int(names.size()) ? names[size_t(q)].c_str() : "?",
                        parts[size_t(q)].Line().c_str());
    std::printf("  %d bare boxes: %.1f fps (%.2f ms a frame) in %d draw calls\n", options.benchBoxes,
                boxes.fps, boxes.ms, boxStats.drawCalls);
    Trace::Close();
    return 0;
}

}  // namespace trayek
