#pragma once
// How the showroom and the menus reach the persistent sound player: the click of every button, the
// music channel's mute and volume, the music clips and the conversation clips. Each call does nothing
// while no sound player exists.
namespace qv::GameSound {

enum class Music { Menu, GamePlay };

// The button click.
void Click();
// Mutes or unmutes the music channel.
void MuteMusic(bool muted);
void MusicVolume(float volume);
void BGMusic(Music clip);
// Conversation clip N (the line index) on the conversation channel.
void Conservation(int N);
// A menu character's exclamation clip.
void Expression(int N);
// The master volume (0 silent, 1 full).
void MasterVolume(float volume);

}  // namespace qv::GameSound
