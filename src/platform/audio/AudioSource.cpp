/*
 * Keeps each source's playback state as flags and timestamps on the unscaled clock and mirrors it
 * onto one mixer channel, so isPlaying and time never ask the mixer. Play takes the channel on
 * first use and the source holds it until OnDestroy gives it back; Stop and OnDisable only halt
 * it. LateUpdate carries later changes of volume, mute and the listener's settings to the channel
 * and ends clips that have run out.
 */
#include "platform/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Math.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"

namespace qv {
namespace {
const ProcessStateReset resetListener("AudioListener", [] {
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
});
}  // namespace

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

float AudioSource::effectiveVolume() const {
    if (mute) return 0.0f;
    return Mathf::Clamp01(volume) * Mathf::Clamp01(AudioListener::volume);
}

void AudioSource::ApplyVolume() {
    float v = effectiveVolume();
    if (channel_ >= 0 && AudioDevice::isOpen() && v != appliedVolume_) {
        // The 0..1 level is rounded to the mixer's 0..128 scale: 0.5 is sent as 64.
        Mix_Volume(channel_, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
        appliedVolume_ = v;
    }
}

void AudioSource::Play() {
    if (!clip) return;
    // A play restarts: what this source played is cut.
    if (channel_ < 0) channel_ = AudioDevice::AllocateChannel();
    if (channel_ >= 0) {
        Mix_HaltChannel(channel_);
        // No effective volume is negative, so -1 makes ApplyVolume send the level again even if it
        // has not changed.
        appliedVolume_ = -1;
        ApplyVolume();
        if (clip->chunk()) Mix_PlayChannel(channel_, clip->chunk(), loop ? -1 : 0);
        if (AudioListener::pause) Mix_Pause(channel_);
    }
    playing_ = true;
    paused_ = false;
    startedAt_ = Time::unscaledTime;
    // Keeps the clip that was started, so assigning another to clip during playback does not
    // change the length that isPlaying and time work with.
    playingClip_ = clip;
    lastStarted_ = clip;
    ++playCount_;
}

void AudioSource::Stop() {
    if (channel_ >= 0 && AudioDevice::isOpen()) Mix_HaltChannel(channel_);
    playing_ = false;
    paused_ = false;
    playingClip_.reset();
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    if (channel_ >= 0 && AudioDevice::isOpen()) Mix_Pause(channel_);
    paused_ = true;
    pausedAt_ = Time::unscaledTime;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    if (channel_ >= 0 && AudioDevice::isOpen()) Mix_Resume(channel_);
    // Moves the start by the length of the pause so that it does not count as played: started at
    // 10, paused at 12 and resumed at 15 gives a start of 13 and a time of 2.
    startedAt_ += Time::unscaledTime - pausedAt_;
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    int c = AudioDevice::OneShotChannel();
    if (c >= 0 && oneShot->chunk()) {
        Mix_Volume(c, static_cast<int>(
                          std::lround(effectiveVolume() * Mathf::Clamp01(volumeScale) * MIX_MAX_VOLUME)));
        Mix_PlayChannel(c, oneShot->chunk(), 0);
    }
    lastStarted_ = oneShot;
    ++oneShotCount_;
    ++playCount_;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (paused_) return false;
    if (loop) return true;
    float len = playingClip_ ? playingClip_->length() : 0;
    return Time::unscaledTime - startedAt_ < len;
}

float AudioSource::time() const {
    if (!playing_ || !playingClip_) return 0;
    double t = (paused_ ? pausedAt_ : Time::unscaledTime) - startedAt_;
    float len = playingClip_->length();
    if (len <= 0) return 0;
    // A loop wraps around: 7 seconds into a 3 second clip reads 1.
    if (loop) return static_cast<float>(std::fmod(t, len));
    return static_cast<float>(std::min<double>(t, len));
}

void AudioSource::LateUpdate() {
    ApplyVolume();
    if (channel_ >= 0 && AudioDevice::isOpen() && playing_ && !paused_) {
        if (AudioListener::pause)
            Mix_Pause(channel_);
        else
            Mix_Resume(channel_);
    }
    if (playing_ && !loop && !paused_ && !isPlaying()) playing_ = false;
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    AudioDevice::FreeChannel(channel_);
    channel_ = -1;
}

}  // namespace qv
