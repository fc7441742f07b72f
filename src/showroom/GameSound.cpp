#include "showroom/GameSound.h"

#include "economy/AudioHooks.h"
#include "platform/audio/AudioListener.h"

namespace qv::GameSound {

void Click() { AudioHooks::PlayButtonClick(); }
void MuteMusic(bool muted) {
    if (AudioHooks::SetMusicMuted) AudioHooks::SetMusicMuted(muted);
}
void MusicVolume(float) {}
void BGMusic(Music) {}
void Conservation(int) {}
void Expression(int) {}
void MasterVolume(float volume) { AudioListener::volume = volume; }

}  // namespace qv::GameSound
