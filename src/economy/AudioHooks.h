#pragma once
// How the economy's screens reach the sound player (Audio), which sits above this library. The player
// installs itself here (qv::ScopedService<AudioHooks>::Install(*this)) while it exists; until then a button
// click and muting the music are silent.
#include "platform/core/ScopedService.h"

class AudioHooks {
public:
    virtual ~AudioHooks() = default;
    // Audio.OnButtonClick(Audio.ButtonClip).
    virtual void ButtonClick() = 0;
    // Mutes (true) or unmutes the music channel.
    virtual void SetMusicMuted(bool muted) = 0;

    static void PlayButtonClick() {
        if (auto* audio = qv::ScopedService<AudioHooks>::Current()) audio->ButtonClick();
    }
    static void MuteMusic() {
        if (auto* audio = qv::ScopedService<AudioHooks>::Current()) audio->SetMusicMuted(true);
    }
};
