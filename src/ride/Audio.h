#pragma once
// The game's single sound player: six channels and the game's clips. Every play respects the player's
// sound setting (preference "Audio": 1 on, 0 off). Kept across scene loads; a later copy removes itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class Scene;
class GameObject;

class Audio : public Component {
public:
    static inline Ref<Audio> instance;

    // Channels.
    Ref<AudioSource> MenuGamePlay, Conversation, ButtonClick, VehicleSound, PublicScreaming, MenuPlayerExpressions;
    // Clips.
    std::shared_ptr<AudioClip> Menu, GamePlay, ButtonClip, PublicScreamingClip, CameraPosChangeClip, PlayerScreaming,
        PlayerSafe, GlassBrake;
    std::vector<std::shared_ptr<AudioClip>> AllVehicleClips, ConvoClips, MenuPlayerClips;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void BGMusic(std::shared_ptr<AudioClip> Aud);
    void OnButtonClick(std::shared_ptr<AudioClip> Audi);
    void VehicleSoundPlay(int N);
    void PublicScreamingCall(std::shared_ptr<AudioClip> Aud);
    void Conservation(int N);
    void Expression(int N);

    // Clears a channel's clip (stopping it), as callers do when a ride ends.
    static void ClearClip(const Ref<AudioSource>& channel);

    // An object with the six channels and the packaged clips.
    static GameObject& Create(Scene& scene);

private:
    static bool SoundOn();
    static void PlayOn(const Ref<AudioSource>& channel, const std::shared_ptr<AudioClip>& clip);
};

}  // namespace qv
