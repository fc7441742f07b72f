/*
 * Sends clip playback through PlayOn, which checks the sound preference, the channel and the clip.
 * Create builds the object with its child sources and loads clips; Awake then seeds the
 * preference, and Start applies the volume, settles which copy survives and installs PlayerHooks
 * so that the economy can click and mute. Other ride code plays through `instance`, testing it for
 * null first.
 */
#include "ride/Audio.h"

#include "economy/AudioHooks.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"

namespace qv {
namespace {

// The economy's view of the player: a click and the music's mute.
class PlayerHooks : public AudioHooks {
public:
    explicit PlayerHooks(Ref<Audio> audio) : audio_(std::move(audio)) {}
    void ButtonClick() override {
        if (Audio* a = audio_.get()) a->OnButtonClick(a->ButtonClip);
    }
    // Mutes just the music source; the "Audio" preference and the master volume stay as they are.
    void SetMusicMuted(bool muted) override {
        if (Audio* a = audio_.get())
            if (AudioSource* m = a->MenuGamePlay.get()) m->mute = muted;
    }

private:
    // A Ref, so a hook called after the player is gone finds null and does nothing.
    Ref<Audio> audio_;
};

}  // namespace

// Any stored value other than 1 counts as off.
bool Audio::SoundOn() {
    return PlayerPrefs::GetInt("Audio") == 1;
}
void Audio::SetMasterVolume(float v) {
    AudioListener::volume = v;
}
float Audio::MasterVolume() {
    return AudioListener::volume;
}

void Audio::Awake() {
    // Written only when the key is absent: a first run starts with sound on, and a saved 0 is
    // kept. It belongs in Awake because Start already reads the value.
    if (!PlayerPrefs::HasKey("Audio")) PlayerPrefs::SetInt("Audio", 1);
}

void Audio::Start() {
    SetMasterVolume(SoundOn() ? 1.0f : 0.0f);
    // A later copy has by now set the master volume from the same preference, which is harmless to
    // repeat. Returning here keeps it from replacing `instance` or installing a second set of
    // hooks.
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    // The economy's screens sit below this library and reach the player through its hooks.
    hooks_ = ScopedService<AudioHooks>::Install(std::make_unique<PlayerHooks>(Ref<Audio>(this)));
}

// Runs for a discarded copy too, whose hooks_ was never assigned in Start.
void Audio::OnDestroy() {
    hooks_.Reset();
}

// A channel holds one clip at a time, so a new play replaces the last one on that source and
// leaves the other channels alone. With the preference off, new plays are refused here, but a clip
// already running is not stopped.
void Audio::PlayOn(const Ref<AudioSource>& channel, const std::shared_ptr<AudioClip>& clip) {
    if (!SoundOn()) return;
    AudioSource* source = channel.get();
    if (!source || !clip) return;
    source->clip = clip;
    source->Play();
}

void Audio::BGMusic(const std::shared_ptr<AudioClip>& Aud) {
    PlayOn(MenuGamePlay, Aud);
}
void Audio::OnButtonClick(const std::shared_ptr<AudioClip>& Audi) {
    PlayOn(ButtonClick, Audi);
}
void Audio::PublicScreamingCall(const std::shared_ptr<AudioClip>& Aud) {
    PlayOn(PublicScreaming, Aud);
}

void Audio::VehicleSoundPlay(int N) {
    // The cast keeps the comparison signed, so a negative index is caught as well as one past the
    // end. With the eight engine clips that Create loads, 0 to 7 play and 8 is ignored.
    if (N < 0 || N >= static_cast<int>(AllVehicleClips.size())) return;
    PlayOn(VehicleSound, AllVehicleClips[N]);
}
void Audio::Conservation(int N) {
    if (N < 0 || N >= static_cast<int>(ConvoClips.size())) return;
    PlayOn(Conversation, ConvoClips[N]);
}
void Audio::Expression(int N) {
    if (N < 0 || N >= static_cast<int>(MenuPlayerClips.size())) return;
    PlayOn(MenuPlayerExpressions, MenuPlayerClips[N]);
}

void Audio::ClearClip(const Ref<AudioSource>& channel) {
    if (AudioSource* s = channel.get()) {
        s->Stop();
        s->clip = nullptr;
    }
}

GameObject& Audio::Create(Scene& scene) {
    GameObject& go = scene.CreateGameObject("Audio");
    // Each channel is its own child object under the player, so it is kept or destroyed together
    // with it.
    auto channel = [&go](const char* name, bool loop, float volume) {
        GameObject& c = GameObject::Create(name, &go.transform());
        auto& s = c.AddComponent<AudioSource>();
        s.loop = loop;
        s.volume = volume;
        return Ref<AudioSource>(&s);
    };
    auto& a = go.AddComponent<Audio>();
    // Music sits under the effects.
    a.MenuGamePlay = channel("MenuGamePlay", true, 0.45f);
    a.Conversation = channel("Conversation", false, 1.0f);
    a.ButtonClick = channel("ButtonClick", false, 0.9f);
    a.VehicleSound = channel("VehicleSound", true, 0.6f);
    a.PublicScreaming = channel("PublicScreaming", false, 0.8f);
    a.MenuPlayerExpressions = channel("MenuPlayerExpressions", false, 1.0f);
    // Named with their extension: the OGG clips made by tools/gen_sounds.sh.
    a.Menu = AudioClip::FromAssets("menu_music.ogg");
    a.GamePlay = AudioClip::FromAssets("gameplay_music.ogg");
    a.ButtonClip = AudioClip::FromAssets("button_click.ogg");
    a.PublicScreamingClip = AudioClip::FromAssets("crowd_scream.ogg");
    a.CameraPosChangeClip = AudioClip::FromAssets("camera_whoosh.ogg");
    a.PlayerScreaming = AudioClip::FromAssets("player_scream.ogg");
    a.PlayerSafe = AudioClip::FromAssets("safe_cheer.ogg");
    a.GlassBrake = AudioClip::FromAssets("glass_break.ogg");
    // Engine sounds in the order of the vehicles' engine-sound indices.
    for (const char* n : {"engine_0_whirr", "engine_1_rattle", "engine_2_buzz", "engine_3_squeak",
                          "engine_4_clatter", "engine_5_roll", "engine_6_chug", "engine_7_diesel"})
        a.AllVehicleClips.push_back(AudioClip::FromAssets(std::string(n) + ".ogg"));
    return go;
}

}  // namespace qv
