#pragma once
// Plays a clip on its own mixer channel. Play starts the clip from its beginning, cutting what the source
// played; PlayOneShot plays beside it on a spare channel. The effective volume is volume x master volume,
// 0 while muted (a muted source keeps playing silently, as the engine's does).
//
// What a source plays is tracked on the game's unscaled clock, so isPlaying, time and the play counter
// mean the same with a real device, SDL's dummy driver or no device at all.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace qv {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    float pitch = 1.0f;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    // Seconds into the current clip.
    float time() const;
    // Volume sent to the mixer now.
    float effectiveVolume() const;

    // What was started last, and how many times Play/PlayOneShot started something (observable for tests).
    std::shared_ptr<AudioClip> lastStartedClip() const { return lastStarted_; }
    int playCount() const { return playCount_; }
    int oneShotCount() const { return oneShotCount_; }
    int channel() const { return channel_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ApplyVolume();
    int channel_ = -1;
    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;
    double pausedAt_ = 0;
    std::shared_ptr<AudioClip> playingClip_;
    std::shared_ptr<AudioClip> lastStarted_;
    int playCount_ = 0;
    int oneShotCount_ = 0;
    float appliedVolume_ = -1;
};

}  // namespace qv
