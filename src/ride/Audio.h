#pragma once
// The game's single sound player: six channels and the game's clips. Every play does nothing unless the
// preference "Audio" is 1, and sets its channel's clip and starts it from the beginning. Created by the first
// scene that holds one and kept for the whole process; a copy in a later scene removes itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ScopedService.h"

namespace qv {

class Scene;
class GameObject;

class Audio : public Component {
public:
    static inline Ref<Audio> instance;

    // Channels.
    Ref<AudioSource> MenuGamePlay, Conversation, ButtonClick, VehicleSound, PublicScreaming,
        MenuPlayerExpressions;
    // Clips.
    std::shared_ptr<AudioClip> Menu, GamePlay, ButtonClip, PublicScreamingClip, CameraPosChangeClip,
        PlayerScreaming, PlayerSafe, GlassBrake;
    std::vector<std::shared_ptr<AudioClip>> AllVehicleClips, ConvoClips, MenuPlayerClips;

    void BGMusic(const std::shared_ptr<AudioClip>& Aud);
    void OnButtonClick(const std::shared_ptr<AudioClip>& Audi);
    void VehicleSoundPlay(int N);
    void PublicScreamingCall(const std::shared_ptr<AudioClip>& Aud);
    void Conservation(int N);
    void Expression(int N);

    // The master volume of the platform (0 or 1).
    static void SetMasterVolume(float v);
    static float MasterVolume();
    static bool SoundOn();

    // Clears a channel's clip (stopping it), as callers do when a ride ends.
    static void ClearClip(const Ref<AudioSource>& channel);

    // The sound player as the first scene holds it: an "Audio" object with its six channels and the game's
    // clips from assets/sounds/.
    static GameObject& Create(Scene& scene);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void PlayOn(const Ref<AudioSource>& channel, const std::shared_ptr<AudioClip>& clip);
    // The economy's screens reach the player through its audio hooks while this one lives.
    ServiceInstallation hooks_;
};

}  // namespace qv
