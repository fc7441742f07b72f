#pragma once
// How the economy's screens reach the sound player (Audio), which sits above this library. The player fills
// these in while it exists; until then a button click and muting the music are silent.
#include <functional>

struct AudioHooks {
    // Audio.OnButtonClick(Audio.ButtonClip).
    static inline std::function<void()> ButtonClick;
    // Mutes (true) or unmutes the music channel.
    static inline std::function<void(bool)> SetMusicMuted;

    static void PlayButtonClick() {
        if (ButtonClick) ButtonClick();
    }
    static void MuteMusic() {
        if (SetMusicMuted) SetMusicMuted(true);
    }
};
