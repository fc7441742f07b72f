#include "ride/Audio.h"

#include "economy/AudioHooks.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"

namespace qv {

bool Audio::SoundOn() { return PlayerPrefs::GetInt("Audio") == 1; }

void Audio::PlayOn(const Ref<AudioSource>& channel, const std::shared_ptr<AudioClip>& clip) {
    if (!SoundOn()) return;
    AudioSource* s = channel.get();
    if (!s || !clip) return;
    s->clip = clip;
    s->Play();
}

void Audio::ClearClip(const Ref<AudioSource>& channel) {
    if (AudioSource* s = channel.get()) {
        s->Stop();
        s->clip = nullptr;
    }
}

void Audio::Awake() {
    if (!PlayerPrefs::HasKey("Audio")) PlayerPrefs::SetInt("Audio", 1);
}

void Audio::Start() {
    AudioListener::volume = PlayerPrefs::GetInt("Audio") == 0 ? 0.0f : 1.0f;
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    Ref<Audio> self = this;
    AudioHooks::ButtonClick = [self] {
        if (auto* a = self.get()) a->OnButtonClick(a->ButtonClip);
    };
    AudioHooks::SetMusicMuted = [self](bool muted) {
        if (auto* a = self.get())
            if (auto* m = a->MenuGamePlay.get()) m->mute = muted;
    };
}

void Audio::OnDestroy() {
    if (instance.get() == this) {
        AudioHooks::ButtonClick = nullptr;
        AudioHooks::SetMusicMuted = nullptr;
    }
}

void Audio::BGMusic(std::shared_ptr<AudioClip> Aud) { PlayOn(MenuGamePlay, Aud); }
void Audio::OnButtonClick(std::shared_ptr<AudioClip> Audi) { PlayOn(ButtonClick, Audi); }
void Audio::VehicleSoundPlay(int N) {
    if (N >= 0 && N < static_cast<int>(AllVehicleClips.size())) PlayOn(VehicleSound, AllVehicleClips[N]);
}
void Audio::PublicScreamingCall(std::shared_ptr<AudioClip> Aud) { PlayOn(PublicScreaming, Aud); }
void Audio::Conservation(int N) {
    if (N >= 0 && N < static_cast<int>(ConvoClips.size())) PlayOn(Conversation, ConvoClips[N]);
}
void Audio::Expression(int N) {
    if (N >= 0 && N < static_cast<int>(MenuPlayerClips.size())) PlayOn(MenuPlayerExpressions, MenuPlayerClips[N]);
}

GameObject& Audio::Create(Scene& scene) {
    (void)scene;
    GameObject& go = GameObject::Create("Audio");
    auto& a = go.AddComponent<Audio>();
    auto channel = [&go](const char* name, bool loop) {
        GameObject& c = GameObject::Create(name, &go.transform());
        auto& s = c.AddComponent<AudioSource>();
        s.loop = loop;
        return Ref<AudioSource>(&s);
    };
    a.MenuGamePlay = channel("MenuGamePlay", true);
    a.Conversation = channel("Conversation", false);
    a.ButtonClick = channel("ButtonClick", false);
    a.VehicleSound = channel("VehicleSound", true);
    a.PublicScreaming = channel("PublicScreaming", false);
    a.MenuPlayerExpressions = channel("MenuPlayerExpressions", false);
    a.Menu = AudioClip::FromAssets("music_menu");
    a.GamePlay = AudioClip::FromAssets("music_ride");
    a.ButtonClip = AudioClip::FromAssets("click");
    a.PublicScreamingClip = AudioClip::FromAssets("crowd_scream");
    a.CameraPosChangeClip = AudioClip::FromAssets("whoosh");
    a.PlayerScreaming = AudioClip::FromAssets("scream");
    a.PlayerSafe = AudioClip::FromAssets("safe");
    a.GlassBrake = AudioClip::FromAssets("glass");
    for (int i = 0; i < 8; ++i) a.AllVehicleClips.push_back(AudioClip::FromAssets("engine" + std::to_string(i)));
    return go;
}

}  // namespace qv
