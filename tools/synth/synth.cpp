// Builds every sound the game plays (engine, horns, musical horns, bus and world effects, weather, UI
// and the lobby tune) from oscillators, noise and filters, and writes them as 16-bit mono 22050 Hz WAV
// files together with the audio list, audio.json, that the audio manager loads.
//
// Regenerate the shipped sounds from the repository root:
//     trayek_synth content/audio
// (built by the `trayek_synth` target, or alone: g++ -std=c++20 -O2 tools/synth/synth.cpp -o trayek_synth).
// Every noise source has a fixed seed, so a run writes the same files every time. Loops are built
// circularly (tails wrap to the start, filters run in their steady state), so they repeat without a seam.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SAMPLE_RATE = 22050;
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * std::numbers::pi;

using Buffer = std::vector<float>;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * SAMPLE_RATE)); }
Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(Samples(seconds)), 0.0f); }
double TimeOf(int sample) { return static_cast<double>(sample) / SAMPLE_RATE; }
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Raised-cosine step from 0 to 1 over x in [0, 1]; every fade uses it so no edge clicks.
double Ramp(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(PI * x);
}

// 1 between start and end, with smooth ramps of the given lengths inside that span.
double Gate(double t, double start, double end, double attack, double release) {
    if (t < start || t >= end) return 0.0;
    return std::min(Ramp((t - start) / attack), Ramp((end - t) / release));
}

// Per-sample coefficient of a one-pole follower reaching 63 % of a step in `seconds`.
double Follow(double seconds) { return 1.0 - std::exp(-1.0 / (seconds * SAMPLE_RATE)); }

// splitmix64: small, fast and the same everywhere, unlike the standard distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed) {}

    uint64_t Next() {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    float Noise() { return static_cast<float>(Range(-1.0, 1.0)); }

private:
    uint64_t state;
};

Buffer NoiseBuffer(double seconds, Rng& rng) {
    Buffer buffer = Silence(seconds);
    for (float& x : buffer) x = rng.Noise();
    return buffer;
}

// Second-order filter after the well-known cookbook formulas; Tune keeps the state, so a sweep can
// retune it while it runs.
class Biquad {
public:
    enum class Kind { LOW_PASS, HIGH_PASS, BAND_PASS, PEAK };

    Biquad(Kind kind, double freq, double q, double gainDb = 0.0) : kind(kind) { Tune(freq, q, gainDb); }

    void Tune(double freq, double q, double gainDb = 0.0) {
        freq = std::clamp(freq, 10.0, 0.45 * SAMPLE_RATE);
        const double w0 = TWO_PI * freq / SAMPLE_RATE;
        const double cosW = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * q);
        double a0 = 1.0 + alpha;
        a1 = -2.0 * cosW;
        a2 = 1.0 - alpha;
        switch (kind) {
            case Kind::LOW_PASS:
                b0 = b2 = (1.0 - cosW) / 2.0;
                b1 = 1.0 - cosW;
                break;
            case Kind::HIGH_PASS:
                b0 = b2 = (1.0 + cosW) / 2.0;
                b1 = -(1.0 + cosW);
                break;
            case Kind::BAND_PASS:
                b0 = alpha;
                b1 = 0.0;
                b2 = -alpha;
                break;
            case Kind::PEAK: {
                const double a = std::pow(10.0, gainDb / 40.0);
                b0 = 1.0 + alpha * a;
                b1 = -2.0 * cosW;
                b2 = 1.0 - alpha * a;
                a0 = 1.0 + alpha / a;
                a2 = 1.0 - alpha / a;
                break;
            }
        }
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 /= a0;
        a2 /= a0;
    }

    float Process(float in) {
        const double x = in;
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }

    void Run(Buffer& buffer) {
        for (float& x : buffer) x = Process(x);
    }

    // For a loop: one pass settles the filter on the repeating input, the second writes the steady
    // state, whose end joins its start.
    void RunLoop(Buffer& buffer) {
        for (float x : buffer) Process(x);
        Run(buffer);
    }

    void Run(Buffer& buffer, bool loop) { loop ? RunLoop(buffer) : Run(buffer); }

private:
    Kind kind;
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

using Kind = Biquad::Kind;

double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Band-limited saw/pulse oscillator (polyBLEP), so high horn notes do not alias at 22050 Hz.
class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase(phase) {}

    // One sample of sawMix × saw + (1 − sawMix) × pulse of the given duty cycle, without DC.
    double Step(double freq, double sawMix, double duty = 0.5) {
        const double dt = std::clamp(freq / SAMPLE_RATE, 1e-6, 0.5);
        const double saw = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        double pulse = phase < duty ? 1.0 : -1.0;
        pulse += PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
        pulse -= 2.0 * duty - 1.0;
        Advance(dt);
        return sawMix * saw + (1.0 - sawMix) * pulse;
    }

    double Sine(double freq) {
        const double value = std::sin(TWO_PI * phase);
        Advance(freq / SAMPLE_RATE);
        return value;
    }

private:
    void Advance(double dt) {
        phase += dt;
        phase -= std::floor(phase);
    }

    double phase;
};

// Adds src into dst from sample `at`; with wrap, what runs past the end continues at the start, as a
// loop would play it.
void MixInto(Buffer& dst, const Buffer& src, int at, double gain, bool wrap) {
    const int n = static_cast<int>(dst.size());
    for (int i = 0; i < static_cast<int>(src.size()); ++i) {
        int index = at + i;
        if (wrap) {
            index %= n;
        } else if (index < 0 || index >= n) {
            continue;
        }
        dst[static_cast<size_t>(index)] += static_cast<float>(gain * src[static_cast<size_t>(i)]);
    }
}

// A damped sine whose pitch glides from freq to endFreq: knocks, thumps, kicks and ticks.
void AddPing(Buffer& out, double at, double freq, double tau, double gain, double endFreq = 0.0,
             bool wrap = false) {
    if (endFreq <= 0.0) endFreq = freq;
    Buffer ping = Silence(tau * 7.0);
    Oscillator osc;
    const double end = TimeOf(static_cast<int>(ping.size()));
    for (int i = 0; i < static_cast<int>(ping.size()); ++i) {
        const double t = TimeOf(i);
        const double f = endFreq + (freq - endFreq) * std::exp(-t / (tau * 0.6));
        ping[static_cast<size_t>(i)] =
            static_cast<float>(osc.Sine(f) * std::exp(-t / tau) * Gate(t, 0.0, end, 0.0008, tau));
    }
    MixInto(out, ping, Samples(at), gain, wrap);
}

// A burst of noise with an exponential decay, coloured by one filter.
void AddBurst(Buffer& out, double at, double tau, double gain, Biquad filter, Rng& rng, bool wrap = false) {
    Buffer burst = Silence(tau * 7.0);
    const double end = TimeOf(static_cast<int>(burst.size()));
    for (int i = 0; i < static_cast<int>(burst.size()); ++i) {
        const double t = TimeOf(i);
        burst[static_cast<size_t>(i)] =
            static_cast<float>(rng.Noise() * std::exp(-t / tau) * Gate(t, 0.0, end, 0.0005, tau));
    }
    filter.Run(burst);
    MixInto(out, burst, Samples(at), gain, wrap);
}

struct Partial {
    double ratio;
    double amp;
    double tau;
};

// A struck bell, chime or metallophone bar: sine partials each with its own decay.
void AddBell(Buffer& out, double at, double freq, const std::vector<Partial>& partials, double gain,
             bool wrap = false) {
    double longest = 0.0;
    for (const Partial& p : partials) longest = std::max(longest, p.tau);
    Buffer bell = Silence(longest * 6.0);
    const double end = TimeOf(static_cast<int>(bell.size()));
    for (const Partial& p : partials) {
        if (freq * p.ratio >= 0.45 * SAMPLE_RATE) continue;
        Oscillator osc;
        for (int i = 0; i < static_cast<int>(bell.size()); ++i) {
            const double t = TimeOf(i);
            const double env = std::exp(-t / p.tau) * Gate(t, 0.0, end, 0.001, longest);
            bell[static_cast<size_t>(i)] += static_cast<float>(p.amp * env * osc.Sine(freq * p.ratio));
        }
    }
    MixInto(out, bell, Samples(at), gain, wrap);
}

// Three formant resonances in parallel turn a buzz into a vowel.
void ApplyVowel(Buffer& buffer, double f1, double f2, double f3, bool loop) {
    Buffer a = buffer, b = buffer, c = buffer;
    Biquad(Kind::BAND_PASS, f1, 4.0).Run(a, loop);
    Biquad(Kind::BAND_PASS, f2, 6.0).Run(b, loop);
    Biquad(Kind::BAND_PASS, f3, 8.0).Run(c, loop);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = a[i] + 0.6f * b[i] + 0.3f * c[i];
}

// A child's shout: a buzz whose pitch swoops up, sags a little and shakes.
void AddShout(Buffer& source, double start, double length, double pitch, double rise, Rng& rng, bool wrap) {
    Buffer shout = Silence(length);
    Oscillator osc(rng.Uniform());
    const double rate = rng.Range(5.5, 7.5);
    const double depth = rng.Range(0.01, 0.02);
    const double shake = rng.Range(0.0, TWO_PI);
    for (int i = 0; i < static_cast<int>(shout.size()); ++i) {
        const double t = TimeOf(i);
        const double contour = 1.0 + rise * Ramp(t / 0.18) - 0.08 * t / length;
        const double f = pitch * contour * (1.0 + depth * std::sin(TWO_PI * rate * t + shake));
        const double env =
            Gate(t, 0.0, length, 0.04, std::min(0.12, length * 0.4)) * (1.0 - 0.35 * t / length);
        shout[static_cast<size_t>(i)] = static_cast<float>(osc.Step(f, 1.0) * env);
    }
    MixInto(source, shout, Samples(start), 1.0, wrap);
}

// Last step of every sound: no DC, the chosen peak level, and for one-shots a guard ramp at both ends.
void Finish(Buffer& buffer, float peak, bool loop) {
    Biquad(Kind::HIGH_PASS, 20.0, 0.707).Run(buffer, loop);
    float maxAbs = 0.0f;
    for (float x : buffer) maxAbs = std::max(maxAbs, std::fabs(x));
    if (maxAbs > 0.0f) {
        for (float& x : buffer) x *= peak / maxAbs;
    }
    if (loop) return;
    const int n = static_cast<int>(buffer.size());
    const int in = std::min(Samples(0.001), n);
    const int out = std::min(Samples(0.006), n);
    for (int i = 0; i < in; ++i) buffer[static_cast<size_t>(i)] *= static_cast<float>(Ramp(double(i) / in));
    for (int i = 0; i < out; ++i)
        buffer[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(Ramp(double(i) / out));
}

// ---- Bus ----

Buffer MakeEngine() {
    // A six-cylinder diesel idling at 720 rpm fires 36 times a second; the loop is exactly one second,
    // so every firing, every hum partial (whole hertz) and the filtered noise repeat without a seam.
    // The game raises the pitch with rpm by playing the loop faster.
    constexpr int FIRINGS = 36;
    const int n = SAMPLE_RATE;
    Buffer out(static_cast<size_t>(n), 0.0f);
    Rng rng(0xE0E0001);
    const double cylinder[6] = {1.0, 0.82, 0.94, 0.78, 0.97, 0.86};
    const int burstLength = Samples(0.07);
    for (int k = 0; k < FIRINGS; ++k) {
        const int start = static_cast<int>(std::lround(k * static_cast<double>(n) / FIRINGS));
        const double amp = cylinder[k % 6] * rng.Range(0.92, 1.0);
        for (int i = 0; i < burstLength; ++i) {
            const double t = TimeOf(i);
            const double body = std::sin(TWO_PI * 68.0 * t) * std::exp(-t / 0.020) +
                                0.6 * std::sin(TWO_PI * 240.0 * t) * std::exp(-t / 0.009) +
                                0.25 * rng.Noise() * std::exp(-t / 0.005);
            out[static_cast<size_t>((start + i) % n)] +=
                static_cast<float>(amp * body * Gate(t, 0.0, 0.07, 0.002, 0.02));
        }
    }
    // The diesel's clatter: what a small speaker plays of an engine whose firing itself is too low for it.
    for (int k = 0; k < FIRINGS; ++k) {
        const double at = TimeOf(static_cast<int>(std::lround(k * static_cast<double>(n) / FIRINGS)));
        const double amp = cylinder[(k + 2) % 6];
        AddBurst(out, at + 0.002, 0.004, 1.0 * amp, Biquad(Kind::BAND_PASS, 1100.0, 1.5), rng, true);
        AddPing(out, at + 0.001, 420.0, 0.006, 0.6 * amp, 0.0, true);
    }
    Buffer breath(static_cast<size_t>(n));
    for (float& x : breath) x = rng.Noise();
    Biquad(Kind::LOW_PASS, 600.0, 0.7).RunLoop(breath);
    for (int i = 0; i < n; ++i) {
        const double t = TimeOf(i);
        const double hum = 0.15 * std::sin(TWO_PI * 36.0 * t) + 0.08 * std::sin(TWO_PI * 72.0 * t + 1.0) +
                           0.08 * std::sin(TWO_PI * 108.0 * t + 2.0) + 0.04 * std::sin(TWO_PI * 18.0 * t);
        const double pulse = std::pow(0.5 + 0.5 * std::cos(TWO_PI * 36.0 * t), 3.0);
        out[static_cast<size_t>(i)] +=
            static_cast<float>(hum + 0.35 * breath[static_cast<size_t>(i)] * (0.3 + pulse));
    }
    Biquad(Kind::LOW_PASS, 2500.0, 0.707).RunLoop(out);
    Biquad(Kind::PEAK, 250.0, 1.0, 5.0).RunLoop(out);
    Finish(out, 0.8f, true);
    return out;
}

struct HornSpec {
    double low;      // Hz of the lower tone
    double high;     // Hz of the upper tone
    double sawMix;   // 0 buzzy pulse (electric horn) .. 1 saw (air horn)
    double duty;     // pulse width of the buzz
    double formant;  // Hz of the trumpet's resonance
    double scoop;    // how far below pitch the tone starts, as a fraction
    double length;   // seconds the horn sounds
    uint64_t seed;
};

// An ordinary two-tone horn. It is a one-shot long enough to hold; releasing the button stops it.
Buffer MakeHorn(const HornSpec& spec) {
    Buffer out = Silence(spec.length + 0.06);
    Rng rng(spec.seed);
    Oscillator low(rng.Uniform()), high(rng.Uniform());
    const double phase1 = rng.Range(0.0, TWO_PI);
    const double phase2 = rng.Range(0.0, TWO_PI);
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const double t = TimeOf(i);
        const double env = Gate(t, 0.0, spec.length, 0.012, 0.07);
        const double scoop = 1.0 - spec.scoop * std::exp(-t / 0.035);
        const double wobble =
            1.0 + 0.0025 * std::sin(TWO_PI * 4.3 * t + phase1) + 0.0015 * std::sin(TWO_PI * 7.1 * t + phase2);
        const double f = scoop * wobble;
        const double v = low.Step(spec.low * f, spec.sawMix, spec.duty) +
                         0.9 * high.Step(spec.high * f, spec.sawMix, spec.duty);
        out[static_cast<size_t>(i)] = static_cast<float>(std::tanh(0.7 * v) * env);
    }
    Biquad(Kind::PEAK, spec.formant, 1.2, 8.0).Run(out);
    Biquad(Kind::LOW_PASS, 4500.0, 0.707).Run(out);
    Biquad(Kind::HIGH_PASS, 120.0, 0.707).Run(out);
    Finish(out, 0.85f, false);
    return out;
}

struct Note {
    double midi;
    double beats;
    bool slur = false;  // glides from the previous note without a break
};

struct MelodySpec {
    std::vector<Note> notes;
    double beat;         // seconds per beat
    double sawMix;       // blend of saw against square
    double detuneCents;  // spread of the two trumpets playing in unison
    uint64_t seed;
};

// A musical horn: a set of tuned air trumpets fired in turn, playing a short tune with a little vibrato.
Buffer MakeMelody(const MelodySpec& spec) {
    struct Span {
        int start;
        int end;
        double freq;
        bool slur;
    };
    constexpr double GAP = 0.035;  // the valve closing between two separate notes
    std::vector<Span> spans;
    double cursor = 0.0;
    for (size_t k = 0; k < spec.notes.size(); ++k) {
        const Note& note = spec.notes[k];
        const double length = note.beats * spec.beat;
        const bool nextSlurred = k + 1 < spec.notes.size() && spec.notes[k + 1].slur;
        spans.push_back({Samples(cursor), Samples(cursor + length - (nextSlurred ? 0.0 : GAP)),
                         MidiToHz(note.midi), note.slur});
        cursor += length;
    }
    Buffer out = Silence(cursor + 0.08);
    Rng rng(spec.seed);
    Oscillator first(rng.Uniform()), second(rng.Uniform());
    const double detune = std::pow(2.0, spec.detuneCents / 1200.0);
    const double glide = Follow(0.03);
    const double attack = Follow(0.006);
    const double release = Follow(0.012);
    double freq = spans.front().freq;
    double gate = 0.0;
    size_t current = 0;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        while (current + 1 < spans.size() && i >= spans[current + 1].start) {
            ++current;
            if (!spans[current].slur) freq = spans[current].freq;
        }
        const Span& span = spans[current];
        const bool sounding = i >= span.start && i < span.end;
        if (span.slur) freq += (span.freq - freq) * glide;
        gate += ((sounding ? 1.0 : 0.0) - gate) * (sounding ? attack : release);
        const double t = TimeOf(i - span.start);
        const double scoop = span.slur ? 1.0 : 1.0 - 0.025 * std::exp(-t / 0.02);
        const double vibrato = 1.0 + 0.005 * std::sin(TWO_PI * 5.5 * TimeOf(i)) * Ramp((t - 0.08) / 0.15);
        const double f = freq * scoop * vibrato;
        const double v = first.Step(f, spec.sawMix) + 0.8 * second.Step(f * detune, spec.sawMix);
        out[static_cast<size_t>(i)] = static_cast<float>(std::tanh(0.8 * v) * gate);
    }
    Biquad(Kind::PEAK, 1100.0, 1.0, 6.0).Run(out);
    Biquad(Kind::PEAK, 2600.0, 1.5, 3.0).Run(out);
    Biquad(Kind::LOW_PASS, 5000.0, 0.707).Run(out);
    Biquad(Kind::HIGH_PASS, 180.0, 0.707).Run(out);
    Finish(out, 0.85f, false);
    return out;
}

// Pneumatic door: valve click, a hiss of air, then the leaf's thunk against its stop and a short rattle.
Buffer MakeDoor() {
    Buffer out = Silence(1.15);
    Rng rng(0xD00A);
    AddPing(out, 0.0, 1500.0, 0.004, 0.35);
    AddBurst(out, 0.0, 0.006, 0.4, Biquad(Kind::BAND_PASS, 2500.0, 1.0), rng);
    Buffer hiss = NoiseBuffer(1.15, rng);
    Biquad(Kind::HIGH_PASS, 1800.0, 0.707).Run(hiss);
    Biquad(Kind::PEAK, 4200.0, 1.5, 6.0).Run(hiss);
    for (int i = 0; i < static_cast<int>(hiss.size()); ++i) {
        const double t = TimeOf(i);
        const double env = Ramp((t - 0.01) / 0.06) * (t < 0.25 ? 1.0 : std::exp(-(t - 0.25) / 0.18)) *
                           (1.0 - Ramp((t - 0.85) / 0.15));
        hiss[static_cast<size_t>(i)] *= static_cast<float>(env);
    }
    MixInto(out, hiss, 0, 0.45, false);
    AddPing(out, 0.72, 95.0, 0.07, 1.0, 55.0);
    AddBurst(out, 0.72, 0.012, 0.5, Biquad(Kind::LOW_PASS, 900.0, 0.707), rng);
    AddPing(out, 0.765, 310.0, 0.012, 0.25);
    AddPing(out, 0.80, 280.0, 0.010, 0.15);
    Finish(out, 0.85f, false);
    return out;
}

// Impacts, one per kind of thing the bus runs into. A metal pole: an inharmonic clang over a
// short knock.
Buffer MakeImpactPole() {
    Buffer out = Silence(1.2);
    Rng rng(0x1A01);
    AddBurst(out, 0.0, 0.012, 0.8, Biquad(Kind::BAND_PASS, 1800.0, 0.9), rng);
    AddPing(out, 0.0, 110.0, 0.05, 0.7, 80.0);
    const double partials[][3] = {
        {430.0, 0.5, 0.35}, {1187.0, 0.35, 0.22}, {2315.0, 0.22, 0.14}, {3790.0, 0.12, 0.08}};
    for (const auto& p : partials) AddPing(out, 0.004, p[0], p[2], p[1]);
    Finish(out, 0.85f, false);
    return out;
}

// A young tree: a dull thud, the crack of the trunk and the leaves' rustle.
Buffer MakeImpactWood() {
    Buffer out = Silence(0.9);
    Rng rng(0x1A02);
    AddPing(out, 0.0, 95.0, 0.07, 0.9, 60.0);
    AddBurst(out, 0.01, 0.02, 0.6, Biquad(Kind::BAND_PASS, 900.0, 1.4), rng);
    AddBurst(out, 0.05, 0.012, 0.4, Biquad(Kind::BAND_PASS, 1400.0, 2.0), rng);
    AddBurst(out, 0.08, 0.18, 0.35, Biquad(Kind::HIGH_PASS, 2500.0, 0.707), rng);
    Finish(out, 0.8f, false);
    return out;
}

// Bodywork against a car: a crunch of sheet metal with a rattle of small parts.
Buffer MakeImpactCar() {
    Buffer out = Silence(0.9);
    Rng rng(0x1A03);
    AddPing(out, 0.0, 70.0, 0.08, 0.9, 45.0);
    AddBurst(out, 0.0, 0.06, 0.9, Biquad(Kind::BAND_PASS, 700.0, 0.8), rng);
    AddBurst(out, 0.02, 0.05, 0.5, Biquad(Kind::BAND_PASS, 2600.0, 1.2), rng);
    for (int k = 0; k < 6; ++k)
        AddPing(out, 0.05 + 0.045 * k + 0.01 * rng.Uniform(), rng.Range(1500.0, 4200.0), 0.02, 0.15);
    Finish(out, 0.9f, false);
    return out;
}

// The bus into a wall: a deep boom and a long crunch.
Buffer MakeImpactHeavy() {
    Buffer out = Silence(1.4);
    Rng rng(0x1A04);
    AddPing(out, 0.0, 55.0, 0.18, 1.0, 35.0);
    AddBurst(out, 0.0, 0.12, 1.0, Biquad(Kind::LOW_PASS, 500.0, 0.707), rng);
    AddBurst(out, 0.01, 0.09, 0.6, Biquad(Kind::BAND_PASS, 1200.0, 0.8), rng);
    AddBurst(out, 0.06, 0.2, 0.25, Biquad(Kind::HIGH_PASS, 3000.0, 0.707), rng);
    Finish(out, 0.95f, false);
    return out;
}

// A street bin knocked over: the hollow bonk of its shell, the lid clattering and the rubbish
// inside rattling as it rolls.
Buffer MakeImpactBin() {
    Buffer out = Silence(1.0);
    Rng rng(0x1A06);
    AddPing(out, 0.0, 160.0, 0.06, 0.9, 120.0);
    AddBurst(out, 0.0, 0.02, 0.6, Biquad(Kind::BAND_PASS, 600.0, 1.1), rng);
    AddPing(out, 0.005, 520.0, 0.09, 0.3);
    for (int k = 0; k < 5; ++k)
        AddPing(out, 0.12 + 0.09 * k + 0.02 * rng.Uniform(), rng.Range(900.0, 2200.0), 0.025,
                0.22 - 0.03 * k);
    AddBurst(out, 0.15, 0.25, 0.18, Biquad(Kind::BAND_PASS, 1800.0, 0.9), rng);
    Finish(out, 0.8f, false);
    return out;
}

// A wheel hitting the kerb: a short rubbery thump.
Buffer MakeImpactKerb() {
    Buffer out = Silence(0.45);
    Rng rng(0x1A05);
    AddPing(out, 0.0, 85.0, 0.05, 1.0, 55.0);
    AddBurst(out, 0.0, 0.015, 0.35, Biquad(Kind::LOW_PASS, 900.0, 0.707), rng);
    Finish(out, 0.75f, false);
    return out;
}

// Air brake released: a sharp valve "chk", then a loud hiss that falls away.
Buffer MakeAirBrake() {
    Buffer out = Silence(1.05);
    Rng rng(0xB4A4E);
    AddPing(out, 0.0, 1200.0, 0.005, 0.4);
    Buffer hiss = NoiseBuffer(1.05, rng);
    Biquad(Kind::HIGH_PASS, 1200.0, 0.707).Run(hiss);
    Biquad(Kind::PEAK, 3500.0, 1.5, 6.0).Run(hiss);
    Biquad(Kind::LOW_PASS, 7000.0, 0.707).Run(hiss);
    for (int i = 0; i < static_cast<int>(hiss.size()); ++i) {
        const double t = TimeOf(i);
        const double env = Ramp(t / 0.004) * (t < 0.12 ? 1.0 : std::exp(-(t - 0.12) / 0.25)) *
                           (1.0 - Ramp((t - 0.95) / 0.1));
        hiss[static_cast<size_t>(i)] *= static_cast<float>(env);
    }
    MixInto(out, hiss, 0, 1.0, false);
    Finish(out, 0.8f, false);
    return out;
}

// A short pneumatic puff with a mechanical knock, for the suspension and gear-shift air valves.
Buffer MakeAirPuff() {
    Buffer out = Silence(0.35);
    Rng rng(0x5B0C2);
    AddPing(out, 0.0, 90.0, 0.03, 0.6, 70.0);
    AddPing(out, 0.0, 900.0, 0.004, 0.25);
    Buffer puff = NoiseBuffer(0.35, rng);
    Biquad(Kind::HIGH_PASS, 800.0, 0.707).Run(puff);
    Biquad(Kind::PEAK, 2200.0, 1.2, 6.0).Run(puff);
    for (int i = 0; i < static_cast<int>(puff.size()); ++i) {
        const double t = TimeOf(i);
        puff[static_cast<size_t>(i)] *=
            static_cast<float>(Ramp(t / 0.003) * std::exp(-t / 0.07) * (1.0 - Ramp((t - 0.3) / 0.05)));
    }
    MixInto(out, puff, 0, 0.8, false);
    Finish(out, 0.75f, false);
    return out;
}

// Wiper stroke: the blade's swish sweeping in pitch, the motor's whine under it and a soft stop.
Buffer MakeWiper(bool up) {
    constexpr double LENGTH = 0.5;
    Buffer out = Silence(LENGTH);
    Rng rng(up ? 0x3A1 : 0x3A2);
    Buffer swish = NoiseBuffer(LENGTH, rng);
    Biquad band(Kind::BAND_PASS, 700.0, 2.0);
    Oscillator motor;
    for (int i = 0; i < static_cast<int>(swish.size()); ++i) {
        const double t = TimeOf(i);
        const double x = t / LENGTH;
        if (i % 32 == 0) band.Tune(up ? 700.0 + 800.0 * x : 1500.0 - 800.0 * x, 2.0);
        const double env = std::pow(std::sin(PI * x), 1.5);
        const double whine = 0.12 * motor.Sine(up ? 180.0 : 170.0);
        out[static_cast<size_t>(i)] =
            static_cast<float>(env * (band.Process(swish[static_cast<size_t>(i)]) + whine));
    }
    AddPing(out, LENGTH - 0.07, 130.0, 0.015, 0.15);
    Finish(out, 0.5f, false);
    return out;
}

// The turn-signal relay: tick (closing) and a slightly duller tock (opening).
Buffer MakeWinker(bool tick) {
    Buffer out = Silence(0.07);
    Rng rng(tick ? 0x71C : 0x70C);
    AddBurst(out, 0.0, 0.0015, 0.6, Biquad(Kind::BAND_PASS, tick ? 2500.0 : 1600.0, 1.5), rng);
    AddPing(out, 0.0, tick ? 1800.0 : 1150.0, 0.006, 0.5);
    Finish(out, tick ? 0.6f : 0.5f, false);
    return out;
}

// Out of fuel: three falling warning beeps from the dashboard.
Buffer MakeEmptyFuel() {
    Buffer out = Silence(0.75);
    const double notes[3] = {880.0, 740.0, 587.0};
    for (int k = 0; k < 3; ++k) {
        Oscillator osc;
        const double start = 0.22 * k;
        for (int i = Samples(start); i < Samples(start + 0.17); ++i) {
            const double t = TimeOf(i);
            out[static_cast<size_t>(i)] +=
                static_cast<float>(osc.Step(notes[k], 0.0) * Gate(t, start, start + 0.16, 0.005, 0.015));
        }
    }
    Biquad(Kind::LOW_PASS, 2500.0, 0.707).Run(out);
    Finish(out, 0.6f, false);
    return out;
}

// ---- Money, police, crowds ----

// Money in: two quick bright chimes, a rising fourth.
Buffer MakeCoin() {
    Buffer out = Silence(0.8);
    const std::vector<Partial> chime = {{1.0, 1.0, 0.25}, {2.0, 0.25, 0.12}, {3.0, 0.10, 0.06}};
    AddBell(out, 0.0, 987.8, chime, 0.7);
    AddBell(out, 0.08, 1318.5, chime, 0.9);
    Finish(out, 0.7f, false);
    return out;
}

// Money out: the register's clack, its drawer sliding and the bell.
Buffer MakeRegister() {
    Buffer out = Silence(1.0);
    Rng rng(0xCA54);
    AddBurst(out, 0.0, 0.008, 0.7, Biquad(Kind::BAND_PASS, 1200.0, 1.0), rng);
    AddPing(out, 0.0, 400.0, 0.02, 0.4);
    AddBurst(out, 0.07, 0.006, 0.5, Biquad(Kind::BAND_PASS, 1500.0, 1.0), rng);
    Buffer slide = NoiseBuffer(0.25, rng);
    Biquad(Kind::LOW_PASS, 600.0, 0.707).Run(slide);
    for (int i = 0; i < static_cast<int>(slide.size()); ++i) {
        slide[static_cast<size_t>(i)] *= static_cast<float>(std::sin(PI * TimeOf(i) / 0.25));
    }
    MixInto(out, slide, Samples(0.09), 0.5, false);
    const std::vector<Partial> bell = {{1.0, 1.0, 0.5}, {2.0, 0.35, 0.3}, {2.76, 0.4, 0.2}, {4.1, 0.15, 0.1}};
    AddBell(out, 0.12, 1980.0, bell, 0.8);
    AddBell(out, 0.20, 1980.0, bell, 0.35);
    Finish(out, 0.75f, false);
    return out;
}

// A police pea whistle: a short and a long blast with the trill of the pea.
Buffer MakeWhistle() {
    Buffer out = Silence(1.3);
    Rng rng(0x9E1);
    Buffer breath = NoiseBuffer(1.3, rng);
    Biquad(Kind::BAND_PASS, 3000.0, 2.0).Run(breath);
    Oscillator osc;
    const double blasts[2][2] = {{0.0, 0.25}, {0.33, 1.25}};
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const double t = TimeOf(i);
        const double env = Gate(t, blasts[0][0], blasts[0][1], 0.015, 0.04) +
                           Gate(t, blasts[1][0], blasts[1][1], 0.015, 0.06);
        const double trill = std::sin(TWO_PI * 28.0 * t);
        const double f = 2900.0 * (1.0 + 0.03 * trill);
        const double tone = osc.Sine(f) * (0.7 + 0.3 * trill);
        out[static_cast<size_t>(i)] =
            static_cast<float>(env * (tone + 0.25 * breath[static_cast<size_t>(i)]));
    }
    Finish(out, 0.7f, false);
    return out;
}

// Children cheering "yeaay!" with clapping, when the musical horn answers their call.
Buffer MakeCheer() {
    constexpr double LENGTH = 2.4;
    Rng rng(0xC4EE4);
    Buffer ye = Silence(LENGTH), ah = Silence(LENGTH);
    for (int v = 0; v < 16; ++v) {
        const double start = rng.Range(0.0, 0.3);
        const double length = rng.Range(1.0, 1.9);
        AddShout(v % 2 ? ye : ah, start, length, rng.Range(320.0, 520.0), rng.Range(0.12, 0.3), rng, false);
    }
    ApplyVowel(ye, 700.0, 2300.0, 3200.0, false);
    ApplyVowel(ah, 950.0, 1600.0, 3000.0, false);
    Buffer out = Silence(LENGTH);
    for (size_t i = 0; i < out.size(); ++i) out[i] = ye[i] + ah[i];
    float voicePeak = 0.0f;
    for (float x : out) voicePeak = std::max(voicePeak, std::fabs(x));
    for (float& x : out) x /= std::max(voicePeak, 1e-6f);
    Buffer claps = Silence(LENGTH);
    for (double t = 0.15; t < 2.1; t += rng.Range(0.02, 0.09)) {
        AddBurst(claps, t, 0.006, rng.Range(0.4, 1.0),
                 Biquad(Kind::BAND_PASS, rng.Range(1200.0, 2000.0), 1.2), rng);
    }
    Buffer crowd = NoiseBuffer(LENGTH, rng);
    Biquad(Kind::BAND_PASS, 1200.0, 0.7).Run(crowd);
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const double t = TimeOf(i);
        const double env = Ramp(t / 0.1) * (1.0 - Ramp((t - 1.9) / 0.45));
        out[static_cast<size_t>(i)] =
            static_cast<float>(env * (out[static_cast<size_t>(i)] + 1.2 * claps[static_cast<size_t>(i)] +
                                      0.25 * crowd[static_cast<size_t>(i)]));
    }
    Finish(out, 0.85f, false);
    return out;
}

// A roadside group of children chanting for the musical horn, over and over: a two-second loop.
Buffer MakeCall() {
    constexpr double LENGTH = 2.0;
    struct Syllable {
        double at;
        double length;
        bool open;  // "o" against "e"
        double lift;
    };
    const Syllable chant[5] = {{0.0, 0.24, true, 0.05},
                               {0.32, 0.12, false, 0.1},
                               {0.47, 0.12, true, 0.06},
                               {0.62, 0.26, false, 0.15},
                               {0.97, 0.32, true, 0.02}};
    Rng rng(0xCA11);
    Buffer o = Silence(LENGTH), e = Silence(LENGTH);
    double pitches[6];
    for (double& p : pitches) p = rng.Range(330.0, 430.0);
    for (const Syllable& s : chant) {
        for (double pitch : pitches) {
            AddShout(s.open ? o : e, s.at + rng.Range(0.0, 0.025), s.length + rng.Range(-0.02, 0.03),
                     pitch * rng.Range(0.98, 1.02), s.lift, rng, true);
        }
    }
    ApplyVowel(o, 520.0, 1000.0, 2800.0, true);
    ApplyVowel(e, 600.0, 2300.0, 3100.0, true);
    Buffer out = Silence(LENGTH);
    for (size_t i = 0; i < out.size(); ++i) out[i] = o[i] + e[i];
    Finish(out, 0.7f, true);
    return out;
}

// ---- Railway crossing ----

// The crossing's warning bell, two strikes a second, as a one-second loop.
Buffer MakeTrainBell() {
    Buffer out = Silence(1.0);
    Rng rng(0xBE11);
    const std::vector<Partial> bell = {
        {1.0, 1.0, 0.35}, {2.41, 0.5, 0.2}, {3.87, 0.3, 0.12}, {5.2, 0.15, 0.07}};
    for (double at : {0.0, 0.5}) {
        AddBell(out, at, 1250.0, bell, 1.0, true);
        AddBurst(out, at, 0.002, 0.4, Biquad(Kind::HIGH_PASS, 3000.0, 0.707), rng, true);
    }
    Finish(out, 0.7f, true);
    return out;
}

// The locomotive's chord horn: a short and a long blast.
Buffer MakeTrainHorn() {
    Buffer out = Silence(2.8);
    Rng rng(0x74A1);
    const double tones[3] = {220.0, 262.0, 330.0};
    const double amps[3] = {1.0, 0.9, 0.5};
    std::vector<Oscillator> oscs;
    for (int k = 0; k < 6; ++k) oscs.emplace_back(rng.Uniform());
    const double blasts[2][2] = {{0.0, 0.45}, {0.6, 2.65}};
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const double t = TimeOf(i);
        const double first = Gate(t, blasts[0][0], blasts[0][1], 0.03, 0.06);
        const double second = Gate(t, blasts[1][0], blasts[1][1], 0.03, 0.08);
        const double sinceOnset = t < blasts[1][0] ? t : t - blasts[1][0];
        const double scoop = 1.0 - 0.04 * std::exp(-sinceOnset / 0.05);
        double v = 0.0;
        for (int k = 0; k < 3; ++k) {
            v += amps[k] * (oscs[static_cast<size_t>(2 * k)].Step(tones[k] * scoop, 0.9) +
                            0.7 * oscs[static_cast<size_t>(2 * k + 1)].Step(tones[k] * scoop * 1.004, 0.9));
        }
        out[static_cast<size_t>(i)] = static_cast<float>(std::tanh(0.5 * v) * (first + second));
    }
    Biquad(Kind::PEAK, 700.0, 1.0, 6.0).Run(out);
    Biquad(Kind::LOW_PASS, 2500.0, 0.707).Run(out);
    Finish(out, 0.85f, false);
    return out;
}

// ---- Weather ----

// Steady rain on the roof and road with single drops in it: a three-second loop.
Buffer MakeRain() {
    constexpr double LENGTH = 3.0;
    Rng rng(0x4A1);
    Buffer out = NoiseBuffer(LENGTH, rng);
    Biquad(Kind::LOW_PASS, 3500.0, 0.707).RunLoop(out);
    Biquad(Kind::HIGH_PASS, 300.0, 0.707).RunLoop(out);
    Buffer drops = Silence(LENGTH);
    for (int k = 0; k < 270; ++k) {
        AddPing(drops, rng.Range(0.0, LENGTH), rng.Range(1500.0, 4500.0), rng.Range(0.003, 0.008),
                rng.Range(0.2, 1.0), 0.0, true);
    }
    Buffer roof = NoiseBuffer(LENGTH, rng);
    Biquad(Kind::LOW_PASS, 200.0, 0.707).RunLoop(roof);
    for (size_t i = 0; i < out.size(); ++i) out[i] = 0.5f * out[i] + 0.5f * drops[i] + 1.5f * roof[i];
    Finish(out, 0.5f, true);
    return out;
}

// Normalised to a peak of 1, so layers can be mixed by their gains.
void ToUnitPeak(Buffer& buffer) {
    float maxAbs = 0.0f;
    for (float x : buffer) maxAbs = std::max(maxAbs, std::fabs(x));
    if (maxAbs > 0.0f) {
        for (float& x : buffer) x /= maxAbs;
    }
}

// Thunder: a crack, then rolling swells of rumble that die away. The deep layer is felt on big speakers;
// the rolling body around 350 Hz is what a phone plays.
Buffer MakeThunder() {
    constexpr double LENGTH = 5.0;
    Rng rng(0x7B0);
    Buffer deep = Silence(LENGTH), body = Silence(LENGTH), roll = Silence(LENGTH);
    double brown = 0.0;
    for (size_t i = 0; i < deep.size(); ++i) {
        brown = 0.995 * brown + 0.05 * rng.Noise();
        deep[i] = body[i] = static_cast<float>(brown);
        roll[i] = rng.Noise();
    }
    Biquad(Kind::LOW_PASS, 180.0, 0.707).Run(deep);
    Biquad(Kind::LOW_PASS, 140.0, 0.707).Run(deep);
    Biquad(Kind::BAND_PASS, 350.0, 0.6).Run(body);
    Biquad(Kind::LOW_PASS, 10.0, 0.707).Run(roll);
    Biquad(Kind::LOW_PASS, 10.0, 0.707).Run(roll);
    Buffer crackle = NoiseBuffer(LENGTH, rng);
    Biquad(Kind::BAND_PASS, 900.0, 0.8).Run(crackle);
    ToUnitPeak(deep);
    ToUnitPeak(body);
    ToUnitPeak(roll);
    ToUnitPeak(crackle);
    const double swellAt[5] = {0.05, 0.4, 1.1, 1.9, 2.8};
    const double swellAmp[5] = {1.0, 0.8, 0.9, 0.6, 0.4};
    const double swellTau[5] = {0.5, 0.6, 0.8, 0.9, 1.0};
    Buffer out = Silence(LENGTH);
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const size_t k = static_cast<size_t>(i);
        const double t = TimeOf(i);
        double env = 0.0;
        for (int s = 0; s < 5; ++s) {
            const double since = t - swellAt[s];
            if (since > 0.0) env += swellAmp[s] * Ramp(since / 0.15) * std::exp(-since / swellTau[s]);
        }
        env *= 1.0 - Ramp((t - 4.4) / 0.6);
        const double rolling = std::clamp(0.6 + 0.8 * roll[k], 0.1, 1.4);
        const double crackleEnv =
            std::exp(-t / 0.35) * Ramp(t / 0.01) * (0.6 + 0.4 * std::sin(TWO_PI * 13.0 * t));
        out[k] = static_cast<float>(env * (0.7 * deep[k] + 0.8 * rolling * body[k]) +
                                    0.35 * crackleEnv * crackle[k]);
    }
    AddBurst(out, 0.0, 0.04, 0.5, Biquad(Kind::HIGH_PASS, 400.0, 0.707), rng);
    Biquad(Kind::HIGH_PASS, 25.0, 0.707).Run(out);
    Finish(out, 0.9f, false);
    return out;
}

// ---- UI ----

// The button confirmation: a short falling blip with a click on its front.
Buffer MakeButton() {
    Buffer out = Silence(0.09);
    Rng rng(0xB77);
    Oscillator osc;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const double t = TimeOf(i);
        const double f = 1000.0 + 600.0 * std::exp(-t / 0.012);
        out[static_cast<size_t>(i)] =
            static_cast<float>(osc.Sine(f) * Ramp(t / 0.001) * std::exp(-t / 0.018));
    }
    AddBurst(out, 0.0, 0.001, 0.3, Biquad(Kind::LOW_PASS, 5000.0, 0.707), rng);
    Finish(out, 0.6f, false);
    return out;
}

// Camera shutter: the curtain's two clicks with the small whir of the mechanism between them.
Buffer MakeShutter() {
    Buffer out = Silence(0.2);
    Rng rng(0xCA3);
    AddBurst(out, 0.0, 0.003, 0.8, Biquad(Kind::BAND_PASS, 3500.0, 1.2), rng);
    AddPing(out, 0.0, 2200.0, 0.004, 0.4);
    Oscillator whir;
    for (int i = Samples(0.015); i < Samples(0.07); ++i) {
        const double t = TimeOf(i);
        out[static_cast<size_t>(i)] +=
            static_cast<float>(0.08 * whir.Sine(900.0) * Gate(t, 0.015, 0.07, 0.01, 0.01) *
                               (0.6 + 0.4 * std::sin(TWO_PI * 120.0 * t)));
    }
    AddBurst(out, 0.075, 0.004, 0.7, Biquad(Kind::BAND_PASS, 1800.0, 1.2), rng);
    AddPing(out, 0.075, 1300.0, 0.006, 0.35);
    Finish(out, 0.7f, false);
    return out;
}

// ---- Music ----

// The lobby tune: four bars at 120 beats a minute (C, Am, F, G) on a metallophone arpeggio with a
// plucked bass, a soft pad and light drums; an eight-second loop.
Buffer MakeLobbyMusic() {
    constexpr double BEAT = 0.5;
    Buffer out = Silence(16 * BEAT);
    Rng rng(0x1088);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[4] = {48, 45, 41, 43};
    const int arpeggio[8] = {0, 1, 2, 1, 2, 3, 2, 1};
    const std::vector<Partial> metal = {{1.0, 1.0, 0.35}, {2.0, 0.3, 0.15}, {4.0, 0.1, 0.06}};
    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * 4 * BEAT;
        for (int note : chords[bar]) {
            Buffer pad = Silence(4 * BEAT + 0.3);
            Oscillator osc(rng.Uniform());
            for (int i = 0; i < static_cast<int>(pad.size()); ++i) {
                const double t = TimeOf(i);
                pad[static_cast<size_t>(i)] = static_cast<float>(osc.Step(MidiToHz(note), 0.3) *
                                                                 Gate(t, 0.0, 4 * BEAT + 0.3, 0.15, 0.3));
            }
            Biquad(Kind::LOW_PASS, 1200.0, 0.707).Run(pad);
            MixInto(out, pad, Samples(barStart), 0.05, true);
        }
        const double bassBeats[4] = {0.0, 1.5, 2.0, 3.0};
        const int bassNotes[4] = {roots[bar], roots[bar], roots[bar] + 7, roots[bar]};
        for (int k = 0; k < 4; ++k) {
            Buffer pluck = Silence(0.45);
            Oscillator osc;
            for (int i = 0; i < static_cast<int>(pluck.size()); ++i) {
                const double t = TimeOf(i);
                pluck[static_cast<size_t>(i)] =
                    static_cast<float>(osc.Step(MidiToHz(bassNotes[k]), 1.0) * std::exp(-t / 0.18) *
                                       Gate(t, 0.0, 0.45, 0.004, 0.1));
            }
            Biquad(Kind::LOW_PASS, 700.0, 0.9).Run(pluck);
            MixInto(out, pluck, Samples(barStart + bassBeats[k] * BEAT), 0.35, true);
        }
        for (int k = 0; k < 8; ++k) {
            const int index = arpeggio[k];
            const int note = index == 3 ? chords[bar][0] + 12 : chords[bar][index];
            AddBell(out, barStart + k * BEAT / 2, MidiToHz(note + 12), metal, k % 2 ? 0.16 : 0.22, true);
        }
        for (int beat = 0; beat < 4; ++beat) {
            const double at = barStart + beat * BEAT;
            if (beat % 2 == 0) {
                AddPing(out, at, 110.0, 0.12, 0.5, 45.0, true);
            } else {
                AddBurst(out, at, 0.05, 0.25, Biquad(Kind::BAND_PASS, 1800.0, 0.8), rng, true);
                AddPing(out, at, 190.0, 0.04, 0.12, 0.0, true);
            }
            AddBurst(out, at + BEAT / 2, 0.02, 0.1, Biquad(Kind::HIGH_PASS, 5000.0, 0.707), rng, true);
        }
    }
    Finish(out, 0.8f, true);
    return out;
}

// ---- The audio list ----

struct Category {
    std::string name;
    double volume;
};

struct Item {
    std::string name;
    std::string category;
    double volume;
    bool loop;
    bool spatial;
    std::function<Buffer()> make;
    // The item whose sound file this one plays (the AI buses' spatial replies reuse the player's
    // tunes); such an item writes no file of its own.
    std::string soundOf = {};
};

// "Get_Money" -> "get-money.wav", "Klakson-1" -> "klakson-1.wav".
std::string FileName(const std::string& name) {
    std::string file;
    for (char c : name) {
        if (c == '_' || c == ' ') {
            file += '-';
        } else {
            file += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return file + ".wav";
}

std::string FileOf(const Item& item) { return FileName(item.soundOf.empty() ? item.name : item.soundOf); }

const std::vector<Category>& Categories() {
    static const std::vector<Category> categories = {{"Klakson", 1.0}, {"Hoonka", 1.0}, {"AIHoonka", 1.0},
                                                     {"Engine", 1.0},  {"SFX", 1.0},    {"Ambient", 1.0},
                                                     {"UI", 1.0},      {"Music", 0.7}};
    return categories;
}

std::vector<Item> Items() {
    const HornSpec horns[] = {
        {392.0, 494.0, 0.2, 0.30, 2500.0, 0.03, 1.4, 0x4B01},  // car: G4/B4, buzzy
        {466.0, 554.0, 0.1, 0.25, 3000.0, 0.02, 1.3, 0x4B02},  // small car, higher and thinner
        {220.0, 277.0, 0.8, 0.50, 900.0, 0.08, 1.6, 0x4B03},   // bus air horn, major third
        {147.0, 175.0, 0.9, 0.50, 700.0, 0.10, 1.7, 0x4B04},   // truck air horn, deep minor third
        {349.0, 440.0, 0.4, 0.45, 1600.0, 0.04, 1.5, 0x4B05},  // two-tone F4/A4, brassy
        {262.0, 349.0, 0.6, 0.40, 1200.0, 0.06, 1.6, 0x4B06},  // coach horn, a fourth apart
    };
    const std::vector<MelodySpec> melodies = {
        // te-lo-let, rising to a held top note
        {{{67, 1}, {72, 1}, {76, 1}, {79, 3}, {76, 1}, {79, 5}}, 0.16, 0.5, 7.0, 0x4F01},
        // a cascade down and back up
        {{{84, 1}, {81, 1}, {79, 1}, {76, 1}, {79, 1}, {81, 1}, {84, 4}, {79, 2}, {84, 5}},
         0.15,
         0.4,
         6.0,
         0x4F02},
        // fanfare
        {{{72, 1}, {72, 1}, {72, 1}, {79, 4}, {76, 2}, {79, 6}}, 0.14, 0.6, 8.0, 0x4F03},
        // call and answer in A
        {{{69, 1}, {73, 1}, {76, 2}, {81, 3}, {76, 1}, {81, 1}, {76, 1}, {81, 4}}, 0.17, 0.5, 6.0, 0x4F04},
        // siren-like swoops between two notes
        {{{72, 1.5}, {77, 1.5, true}, {72, 1.5, true}, {77, 1.5, true}, {72, 1.5, true}, {79, 3, true}},
         0.2,
         0.7,
         9.0,
         0x4F05},
        // a quick playful run up to a high B
        {{{67, 1}, {71, 1}, {74, 1}, {79, 2}, {78, 1}, {74, 1}, {79, 2}, {74, 1}, {79, 1}, {83, 6}},
         0.12,
         0.45,
         7.0,
         0x4F06},
    };

    std::vector<Item> items;
    int number = 1;
    for (const HornSpec& spec : horns) {
        items.push_back({"Klakson-" + std::to_string(number++), "Klakson", 1.0, false, false,
                         [spec] { return MakeHorn(spec); }});
    }
    number = 1;
    for (const MelodySpec& spec : melodies) {
        items.push_back({"Hoonka-" + std::to_string(number++), "Hoonka", 1.0, false, false,
                         [spec] { return MakeMelody(spec); }});
    }
    // An AI bus answers with the same tunes, heard from where it stands and in a category of its
    // own, so stopping or turning down the player's horn leaves the answer alone.
    for (int tune = 1; tune < number; ++tune) {
        items.push_back({"AIHoonka-" + std::to_string(tune), "AIHoonka", 1.0, false, true, nullptr,
                         "Hoonka-" + std::to_string(tune)});
    }
    const std::vector<Item> rest = {
        {"Bus_Engine", "Engine", 0.8, true, false, MakeEngine},
        {"Bus_Door", "SFX", 1.0, false, false, MakeDoor},
        {"Bus_Brake", "SFX", 1.0, false, false, MakeAirBrake},
        {"Spok2", "SFX", 1.0, false, false, MakeAirPuff},
        {"Impact_Pole", "SFX", 1.0, false, false, MakeImpactPole},
        {"Impact_Wood", "SFX", 1.0, false, false, MakeImpactWood},
        {"Impact_Car", "SFX", 1.0, false, false, MakeImpactCar},
        {"Impact_Heavy", "SFX", 1.0, false, false, MakeImpactHeavy},
        {"Impact_Kerb", "SFX", 0.8, false, false, MakeImpactKerb},
        {"Impact_Bin", "SFX", 1.0, false, false, MakeImpactBin},
        // Two other vehicles colliding, heard from where they met.
        {"Impact_Traffic", "SFX", 1.0, false, true, nullptr, "Impact_Car"},
        {"Wiper_Up", "SFX", 0.8, false, false, [] { return MakeWiper(true); }},
        {"Wiper_Down", "SFX", 0.8, false, false, [] { return MakeWiper(false); }},
        {"Winker_1", "SFX", 0.8, false, false, [] { return MakeWinker(true); }},
        {"Winker_2", "SFX", 0.8, false, false, [] { return MakeWinker(false); }},
        {"Empty_Fuel", "SFX", 1.0, false, false, MakeEmptyFuel},
        {"Get_Money", "SFX", 1.0, false, false, MakeCoin},
        {"Use_Money", "SFX", 1.0, false, false, MakeRegister},
        {"Police_Peluit", "SFX", 1.0, false, false, MakeWhistle},
        {"Bocah_Cheer", "SFX", 1.0, false, false, MakeCheer},
        {"Bocah_Call", "SFX", 0.9, true, true, MakeCall},
        {"Train_Bell", "SFX", 1.0, true, true, MakeTrainBell},
        {"Train_Horn", "SFX", 1.0, false, true, MakeTrainHorn},
        {"Rain", "Ambient", 0.6, true, false, MakeRain},
        {"Thunder", "Ambient", 1.0, false, false, MakeThunder},
        {"Button_OK", "UI", 1.0, false, false, MakeButton},
        {"Camera_Click", "UI", 1.0, false, false, MakeShutter},
        {"Music_Lobby", "Music", 0.6, true, false, MakeLobbyMusic},
    };
    items.insert(items.end(), rest.begin(), rest.end());
    return items;
}

void PutU16(std::vector<char>& bytes, uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::vector<char>& bytes, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
}

bool WriteFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

// 16-bit mono PCM WAV: RIFF header, "fmt " chunk, "data" chunk.
std::vector<char> EncodeWav(const Buffer& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    PutU32(bytes, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // PCM
    PutU16(bytes, 1);  // mono
    PutU32(bytes, SAMPLE_RATE);
    PutU32(bytes, SAMPLE_RATE * 2);
    PutU16(bytes, 2);
    PutU16(bytes, 16);
    tag("data");
    PutU32(bytes, dataBytes);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(bytes, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return bytes;
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    while (s.size() > 3 && s.back() == '0') s.pop_back();
    return s;
}

std::string AudioList(const std::vector<Item>& items) {
    std::string json = "{\n  \"version\": 1,\n  \"categories\": [\n";
    const std::vector<Category>& categories = Categories();
    for (size_t k = 0; k < categories.size(); ++k) {
        json += "    {\"name\": \"" + categories[k].name + "\", \"volume\": " + Number(categories[k].volume) +
                "}";
        json += k + 1 < categories.size() ? ",\n" : "\n";
    }
    json += "  ],\n  \"items\": [\n";
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        json += "    {\"name\": \"" + item.name + "\", \"file\": \"" + FileOf(item) + "\", \"category\": \"" +
                item.category + "\", \"volume\": " + Number(item.volume) +
                ", \"loop\": " + (item.loop ? "true" : "false") +
                ", \"spatial\": " + (item.spatial ? "true" : "false") + "}";
        json += k + 1 < items.size() ? ",\n" : "\n";
    }
    json += "  ]\n}\n";
    return json;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trayek_synth <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "trayek_synth: cannot create folder %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return 1;
    }

    const std::vector<Item> items = Items();
    for (const Item& item : items) {
        const bool known = std::any_of(Categories().begin(), Categories().end(),
                                       [&item](const Category& c) { return c.name == item.category; });
        if (!known) {
            std::fprintf(stderr, "trayek_synth: item %s has unknown category %s\n", item.name.c_str(),
                         item.category.c_str());
            return 1;
        }
    }

    size_t totalBytes = 0;
    for (const Item& item : items) {
        if (!item.soundOf.empty()) continue;
        const Buffer samples = item.make();
        const std::vector<char> bytes = EncodeWav(samples);
        const std::filesystem::path path = folder / FileName(item.name);
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "trayek_synth: cannot write %s\n", path.string().c_str());
            return 1;
        }
        totalBytes += bytes.size();
        std::printf("%-16s %-20s %5.2f s\n", item.name.c_str(), FileName(item.name).c_str(),
                    TimeOf(static_cast<int>(samples.size())));
    }

    const std::string list = AudioList(items);
    const std::filesystem::path listPath = folder / "audio.json";
    if (!WriteFile(listPath, std::vector<char>(list.begin(), list.end()))) {
        std::fprintf(stderr, "trayek_synth: cannot write %s\n", listPath.string().c_str());
        return 1;
    }
    std::printf("%zu sounds, %.2f MB, and %s\n", items.size(), totalBytes / 1048576.0,
                listPath.string().c_str());
    return 0;
}
