// The sound player: every operation gated by the sound setting, each on its own channel; one player for the
// whole process.
#include <gtest/gtest.h>

#include "economy/AudioHooks.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "ride/Audio.h"
#include "worlds/WorldsTestSupport.h"

namespace qv::test {
namespace {

class AudioTest : public WorldsTest {};

// One row of the operation table: the call to make and, as a pointer to member, the source it must
// be heard on. The lambdas capture nothing, so they convert to plain function pointers.
struct Operation {
    const char* name;
    void (*play)(Audio&);
    Ref<AudioSource> Audio::*channel;
};
// Index 7 is the last of the eight vehicle clips. The two calls with index 0 need lists that hold
// a clip, which the test fills in first.
const Operation kOperations[] = {
    {"BGMusic", [](Audio& a) { a.BGMusic(a.GamePlay); }, &Audio::MenuGamePlay},
    {"OnButtonClick", [](Audio& a) { a.OnButtonClick(a.ButtonClip); }, &Audio::ButtonClick},
    {"VehicleSoundPlay", [](Audio& a) { a.VehicleSoundPlay(7); }, &Audio::VehicleSound},
    {"PublicScreamingCall", [](Audio& a) { a.PublicScreamingCall(a.PublicScreamingClip); },
     &Audio::PublicScreaming},
    {"Conservation", [](Audio& a) { a.Conservation(0); }, &Audio::Conversation},
    {"Expression", [](Audio& a) { a.Expression(0); }, &Audio::MenuPlayerExpressions},
};

TEST_F(AudioTest, EveryOperationPlaysOnItsChannelOnlyWithSoundOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        // The fixture has already set up once and will tear down once more at the end, so this
        // pair keeps the calls balanced and gives each sound setting a new start.
        TearDown();
        SetUp();
        // Written before the world starts, because the listener volume checked below must already
        // follow it.
        PlayerPrefs::SetInt("Audio", on ? 1 : 0);
        StartAt(kPanelWorld);
        Audio& a = *Audio::instance;
        // One clip in each list makes index 0 valid for Conservation and Expression.
        a.ConvoClips = {a.PlayerSafe};
        a.MenuPlayerClips = {a.PlayerScreaming};
        EXPECT_EQ(AudioListener::volume, on ? 1.0f : 0.0f);
        for (const Operation& op : kOperations) {
            SCOPED_TRACE(op.name);
            AudioSource& channel = *(a.*op.channel);
            // Loading the world may already have played something on this channel, so only the
            // difference counts.
            int before = channel.playCount();
            op.play(a);
            EXPECT_EQ(channel.playCount() - before, on ? 1 : 0);
            if (on) {
                EXPECT_TRUE(channel.isPlaying());
            }
            if (on) {
                EXPECT_NE(channel.clip, nullptr);
            }
        }
        // An index outside a clip list plays nothing.
        int before = a.VehicleSound->playCount();
        // With eight clips the valid indices are 0 to 7, so 8 and -1 are the nearest misses on
        // either side.
        a.VehicleSoundPlay(8);
        a.VehicleSoundPlay(-1);
        EXPECT_EQ(a.VehicleSound->playCount(), before);
    }
}

TEST_F(AudioTest, EveryClipIsPackagedWithItsLength) {
    StartAt(kPanelWorld);
    Audio& a = *Audio::instance;
    for (auto& clip : {a.Menu, a.GamePlay, a.ButtonClip, a.PublicScreamingClip, a.CameraPosChangeClip,
                       a.PlayerScreaming, a.PlayerSafe, a.GlassBrake}) {
        // Fatal, because the next line dereferences the clip.
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.05f) << clip->name;
    }
    ASSERT_EQ(a.AllVehicleClips.size(), 8u);
    for (auto& clip : a.AllVehicleClips) ASSERT_NE(clip, nullptr);
}

TEST_F(AudioTest, TheFirstPlayerStaysAndASecondRemovesItself) {
    if (!SceneManager::FindDefinition("SecondAudio"))
        SceneManager::RegisterScene("SecondAudio", 98, [](Scene& s) { Audio::Create(s); });
    StartAt(kPanelWorld);
    // Holds when the key is absent or is 1; a stored 0 would keep BGMusic silent and spoil the
    // isPlaying check below.
    EXPECT_FALSE(PlayerPrefs::HasKey("Audio") && PlayerPrefs::GetInt("Audio") != 1);
    Ref<Audio> first = Audio::instance;
    first->BGMusic(first->Menu);
    SceneManager::LoadScene("SecondAudio");
    // Gives the scene change and the removal of the second player time to finish before they are
    // counted.
    app->Frames(4);
    EXPECT_EQ(ActiveScene(), "SecondAudio");
    EXPECT_EQ(Audio::instance, first);
    EXPECT_EQ(FindObjectsOfType<Audio>(true).size(), 1u);
    EXPECT_TRUE(first->MenuGamePlay->isPlaying());
    // The economy's screens reach the live player.
    int clicks = first->ButtonClick->playCount();
    AudioHooks::PlayButtonClick();
    EXPECT_EQ(first->ButtonClick->playCount(), clicks + 1);
}

TEST_F(AudioTest, TheSoundSettingIsCreatedOnOnce) {
    // Shows that the 1 read below comes from starting the world and not from the fixture.
    EXPECT_FALSE(PlayerPrefs::HasKey("Audio"));
    StartAt(kPanelWorld);
    EXPECT_EQ(PlayerPrefs::GetInt("Audio"), 1);
}

}  // namespace
}  // namespace qv::test
