/*
 * Looks up the Audio instance afresh on every call that needs it and forwards to it, keeping no
 * pointer between calls. MasterVolume takes another path: it sets the listener's volume and needs
 * no player.
 */
#include "showroom/GameSound.h"

#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "ride/Audio.h"

namespace qv::GameSound {

void Click() {
    if (auto* a = Audio::instance.get()) a->OnButtonClick(a->ButtonClip);
}
void MuteMusic(bool muted) {
    if (auto* a = Audio::instance.get())
        if (auto* music = a->MenuGamePlay.get()) music->mute = muted;
}
void MusicVolume(float volume) {
    if (auto* a = Audio::instance.get())
        if (auto* music = a->MenuGamePlay.get()) music->volume = volume;
}
void BGMusic(Music clip) {
    if (auto* a = Audio::instance.get()) a->BGMusic(clip == Music::Menu ? a->Menu : a->GamePlay);
}
// Fills the player's clip list with Conv0.ogg to Conv4.ogg when it is still empty, then hands N on
// unchecked. A list that already holds clips is left as it is.
void Conservation(int N) {
    auto* a = Audio::instance.get();
    if (!a) return;
    // The conversation's clips, in the order of its lines.
    if (a->ConvoClips.empty())
        for (int i = 0; i < 5; ++i)
            a->ConvoClips.push_back(AudioClip::FromAssets("conversation/Conv" + std::to_string(i) + ".ogg"));
    a->Conservation(N);
}
void Expression(int N) {
    if (auto* a = Audio::instance.get()) a->Expression(N);
}
void MasterVolume(float volume) {
    AudioListener::volume = volume;
}

}  // namespace qv::GameSound
