/*
 * Plays sound clips on SDL_mixer channels and hands out voice numbers for them. Play rounds the
 * pitch to a step, fetches a sample copy for it, takes a channel and notes the settings in the
 * matching row of `channels_`; later calls find that row by voice number. A row keeps its voice
 * after the clip has run out, until the channel is reused. Nothing sounds before Open succeeds,
 * but listener, mute and pause set earlier are remembered and apply to later voices.
 */
#include "app/backends/MixerAudioBackend.h"

#include "platform/data/Content.h"
#include "platform/engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace trayek {
namespace {

constexpr float kMinPitch = 0.25f, kMaxPitch = 4.0f;
constexpr int kStepsPerOctave = 24;  // half semitones

// The name as given goes before the content folder. If neither exists it is returned unchanged, so
// that loading fails and Chunk reports it.
std::string ResolveClip(const std::string& clip) {
    std::error_code ec;
    if (std::filesystem::exists(clip, ec)) return clip;
    std::string inContent = Content::Path(clip);
    if (std::filesystem::exists(inContent, ec)) return inContent;
    return clip;
}

}  // namespace

// Channels are halted before their chunks are freed, because a playing channel still reads the
// samples. The resampled data in `buffers_` is a member and so outlives the chunks that point into
// it.
MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::Open(std::string& why) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's "dummy" driver discards sound and "disk" writes it to a file, so both count as having
    // no audio. Each failure after the subsystem has started shuts it down again.
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
        why = driver ? std::string("the audio driver is \"") + driver + "\"" : "no audio driver";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may open with another format than the one asked for, and Chunk needs the real one
    // to read samples.
    int channels = 2;
    Mix_QuerySpec(&frequency_, &format_, &channels);
    outChannels_ = channels;
    Mix_AllocateChannels(kChannels);
    channels_.assign(kChannels, Channel{});
    open_ = true;
    return true;
}

// Rounding keeps the number of copies per clip small: the limits of 0.25 and 4 are steps -48 and
// 48. A pitch of 1.5 gives 14.04, so step 14; a pitch that is not finite counts as 1.
int MixerAudioBackend::PitchStep(float pitch) {
    pitch = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, kMinPitch, kMaxPitch);
    return int(std::lround(std::log2(pitch) * kStepsPerOctave));
}

// Step 0 is the clip as loaded, and every other step is made from it on first use. Failure is
// remembered per clip and not per step, so a bad file is logged once however its pitch varies.
Mix_Chunk* MixerAudioBackend::Chunk(const std::string& clip, int pitchStep) {
    auto key = std::make_pair(clip, pitchStep);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second;
    if (failed_.count(clip)) return nullptr;

    Mix_Chunk* base = nullptr;
    if (auto it = chunks_.find({clip, 0}); it != chunks_.end()) {
        base = it->second;
    } else {
        base = Mix_LoadWAV(ResolveClip(clip).c_str());
        if (!base) {
            failed_[clip] = true;
            Log::Error("Sound \"{}\" cannot be played: {}", clip, Mix_GetError());
            return nullptr;
        }
        chunks_[{clip, 0}] = base;
    }
    if (pitchStep == 0) return base;
    // Other pitches are resampled copies; only 16-bit samples are resampled, others keep the pitch.
    if (format_ != AUDIO_S16SYS || outChannels_ < 1) return base;
    // Step 24 gives ratio 2: 1000 frames become 500, and output frame 10 reads source frame 20.
    // Step -24 gives 0.5, so output frame 5 reads position 2.5, halfway between frames 2 and 3.
    double ratio = std::exp2(double(pitchStep) / kStepsPerOctave);
    const auto* in = reinterpret_cast<const int16_t*>(base->abuf);
    size_t frames = base->alen / (sizeof(int16_t) * size_t(outChannels_));
    size_t outFrames = std::max<size_t>(1, size_t(double(frames) / ratio));
    std::vector<uint8_t> buffer(outFrames * sizeof(int16_t) * size_t(outChannels_));
    auto* out = reinterpret_cast<int16_t*>(buffer.data());
    for (size_t f = 0; f < outFrames; ++f) {
        double src = double(f) * ratio;
        // Both indices stop at the last frame, so interpolation near the end repeats it. An empty
        // clip yields a single silent frame.
        size_t i0 = std::min(size_t(src), frames ? frames - 1 : 0);
        size_t i1 = std::min(i0 + 1, frames ? frames - 1 : 0);
        double t = src - double(i0);
        for (int c = 0; c < outChannels_; ++c) {
            double a = frames ? in[i0 * size_t(outChannels_) + size_t(c)] : 0;
            double b = frames ? in[i1 * size_t(outChannels_) + size_t(c)] : 0;
            out[f * size_t(outChannels_) + size_t(c)] = int16_t(std::lround(a + (b - a) * t));
        }
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer.data(), Uint32(buffer.size()));
    // The fallback is not stored under the pitch key. Each chunk thus stands in the table once,
    // and the destructor frees it once.
    if (!chunk) return base;
    // The chunk points at these samples without copying them. Moving the vector hands over its
    // memory block, so the address stays valid.
    buffers_.push_back(std::move(buffer));
    chunks_[key] = chunk;
    return chunk;
}

int MixerAudioBackend::ChannelOf(AudioVoice voice) const {
    if (!open_ || voice == 0) return -1;
    for (int i = 0; i < kChannels; ++i)
        if (channels_[size_t(i)].voice == voice) return i;
    return -1;
}

// A larger number means less important. If every channel is busy, a newcomer of priority 100
// replaces the first of the voices with the highest number above 100; if none is above 100, the
// result is -1 and the newcomer is dropped.
int MixerAudioBackend::FreeChannel(int priority) {
    int steal = -1;
    for (int i = 0; i < kChannels; ++i) {
        if (!Mix_Playing(i)) return i;
        // When every channel is busy, the least important voice that is less important than the
        // newcomer gives way.
        if (channels_[size_t(i)].priority > priority &&
            (steal < 0 || channels_[size_t(i)].priority > channels_[size_t(steal)].priority))
            steal = i;
    }
    if (steal >= 0) Mix_HaltChannel(steal);
    return steal;
}

// Muting leaves the stored volume alone, so the same call restores it afterwards.
void MixerAudioBackend::ApplyVolume(int channel) {
    const Channel& c = channels_[size_t(channel)];
    float v = muted_ ? 0.0f : std::clamp(c.volume, 0.0f, 1.0f);
    Mix_Volume(channel, int(std::lround(v * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::ApplyPanning(int channel) {
    const Channel& c = channels_[size_t(channel)];
    if (!c.spatial || outChannels_ < 2) {
        Mix_SetPanning(channel, 255, 255);
        return;
    }
    // The inverse rotation expresses the offset in the listener's own axes, where x runs to the
    // right. Only direction counts here; distance does not change the volume.
    glm::vec3 local = glm::inverse(listenerRotation_) * (c.position - listenerPosition_);
    float horizontal = std::sqrt(local.x * local.x + local.z * local.z);
    // Straight ahead, behind or on top of the listener plays in the middle.
    float pan = horizontal > 0.01f ? std::clamp(local.x / horizontal, -1.0f, 1.0f) : 0.0f;
    // The far side never drops below 0.3: a source fully to the right gives 77 left and 255 right,
    // and one in the middle gives 255 on both.
    auto side = [](float p) { return Uint8(std::lround(255.0f * std::clamp(1.0f + p, 0.3f, 1.0f))); };
    Mix_SetPanning(channel, side(-pan), side(pan));
}

AudioVoice MixerAudioBackend::Play(const Request& r) {
    if (!open_ || r.clip.empty()) return 0;
    int step = PitchStep(r.pitch);
    Mix_Chunk* chunk = Chunk(r.clip, step);
    if (!chunk) return 0;
    // Taken only once the chunk is there, so a clip that cannot load does not cut off another
    // voice.
    int channel = FreeChannel(r.priority);
    if (channel < 0) return 0;
    Channel& c = channels_[size_t(channel)];
    c = Channel{};
    c.voice = nextVoice_++;
    // Zero means no voice, so it is skipped when the counter wraps.
    if (nextVoice_ == 0) nextVoice_ = 1;
    c.clip = r.clip;
    c.pitchStep = step;
    c.volume = r.volume;
    c.loop = r.loop;
    c.spatial = r.spatial;
    c.position = r.position;
    c.priority = r.priority;
    ApplyVolume(channel);
    ApplyPanning(channel);
    if (Mix_PlayChannel(channel, chunk, r.loop ? -1 : 0) < 0) {
        c.voice = 0;
        return 0;
    }
    if (paused_) Mix_Pause(channel);
    return c.voice;
}

void MixerAudioBackend::Stop(AudioVoice voice) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channels_[size_t(ch)].voice = 0;
}

// A voice sounds only when neither its own pause nor the overall one is set. Resuming it during an
// overall pause just records the wish, which SetPaused(false) then carries out.
void MixerAudioBackend::Pause(AudioVoice voice, bool paused) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    channels_[size_t(ch)].paused = paused;
    if (paused || paused_)
        Mix_Pause(ch);
    else
        Mix_Resume(ch);
}

void MixerAudioBackend::SetVolume(AudioVoice voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    channels_[size_t(ch)].volume = volume;
    ApplyVolume(ch);
}

void MixerAudioBackend::SetPitch(AudioVoice voice, float pitch) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    Channel& c = channels_[size_t(ch)];
    // Steps are compared, not pitches: going from 1.0 to 1.01 stays at step 0 and does not restart
    // the loop.
    int step = PitchStep(pitch);
    // Only a looping voice changes pitch while it plays: it restarts on the copy at the new
    // pitch, which a loop does not betray; a one-shot keeps the pitch it started with.
    if (step == c.pitchStep || !c.loop || !Mix_Playing(ch)) return;
    Mix_Chunk* chunk = Chunk(c.clip, step);
    if (!chunk) return;
    c.pitchStep = step;
    Mix_PlayChannel(ch, chunk, -1);
    // Starting a chunk clears the channel's pause, so it has to be set again.
    if (c.paused || paused_) Mix_Pause(ch);
}

void MixerAudioBackend::SetPosition(AudioVoice voice, const glm::vec3& position) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    channels_[size_t(ch)].position = position;
    ApplyPanning(ch);
}

void MixerAudioBackend::SetListener(const glm::vec3& position, const glm::quat& rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
    if (!open_) return;
    for (int i = 0; i < kChannels; ++i)
        if (channels_[size_t(i)].voice && channels_[size_t(i)].spatial) ApplyPanning(i);
}

// The mixer has to be asked as well, since a finished clip keeps its voice number in the row.
bool MixerAudioBackend::IsPlaying(AudioVoice voice) const {
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudioBackend::StopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& c : channels_) c.voice = 0;
}

void MixerAudioBackend::SetMuted(bool muted) {
    if (muted_ == muted) return;
    muted_ = muted;
    if (!open_) return;
    for (int i = 0; i < kChannels; ++i) ApplyVolume(i);
}

void MixerAudioBackend::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (!open_) return;
    // Voices paused on their own stay paused when the overall pause ends.
    for (int i = 0; i < kChannels; ++i) {
        if (paused)
            Mix_Pause(i);
        else if (!channels_[size_t(i)].paused)
            Mix_Resume(i);
    }
}

}  // namespace trayek
