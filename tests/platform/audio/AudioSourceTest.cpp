// Audio sources as the game observes them, with SDL's dummy driver (or no device at all).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// Each test gets its own TestApp with one object and one source in the active scene. Volume and
// pause on AudioListener are static and so shared by all tests in the process, which is why SetUp
// sets them rather than trusting what an earlier test left.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 tells setenv not to overwrite, so a driver already chosen in the environment
        // wins over the dummy one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        AudioListener::volume = 1;
        AudioListener::pause = false;
        click = AudioClip::FromAssets("click");    // 0.12 s
        tone = AudioClip::FromAssets("tone.wav");  // 1 s
        // A fatal failure here leaves SetUp early, and GoogleTest then skips the test body, so the
        // null source below is not dereferenced.
        ASSERT_TRUE(click && tone);
        go = &app.engine().activeScene().CreateGameObject("Audio");
        source = &go->AddComponent<AudioSource>();
    }
    void TearDown() override { AudioListener::volume = 1; }
    TestApp app;
    std::shared_ptr<AudioClip> click, tone;
    GameObject* go = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, ClipsKnowTheirLength) {
    EXPECT_NEAR(click->length(), 0.12f, 0.01f);
    EXPECT_NEAR(tone->length(), 1.0f, 0.01f);
    EXPECT_EQ(AudioClip::FromAssets("no-such-sound"), nullptr);
}

TEST_F(AudioTest, PlayRestartsTheClipFromItsStart) {
    source->clip = tone;
    source->Play();
    app.Run(0.6);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.6f, 0.02f);
    source->Play();  // cut and start again
    EXPECT_EQ(source->playCount(), 2);
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);
    app.Run(0.6);
    EXPECT_TRUE(source->isPlaying());  // a second later than the first start, but only 0.6 s into the restart
    // This makes 1.1 s since the restart, past the end of the 1 s tone, so it ends with no call to
    // Stop.
    app.Run(0.5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->lastStartedClip(), tone);
}

TEST_F(AudioTest, LoopKeepsPlayingAndStopEnds) {
    source->clip = click;
    source->loop = true;
    source->Play();
    // One second is more than eight lengths of the 0.12 s click, so only looping can explain that
    // it still plays.
    app.Run(1.0);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioTest, MuteAndMasterVolumeSilenceWithoutStopping) {
    source->clip = tone;
    source->volume = 0.5f;
    source->Play();
    EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.5f);
    source->mute = true;
    app.Frame();
    EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    source->mute = false;
    AudioListener::volume = 0;
    app.Frame();
    EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    AudioListener::volume = 0.5f;
    // No frame runs between the write and this read, so the result must follow the master volume
    // at once: 0.5 of the source times 0.5 of the listener is 0.25.
    EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.25f);
}

TEST_F(AudioTest, OneShotsPlayBesideTheSourcesClip) {
    source->clip = tone;
    source->Play();
    source->PlayOneShot(click);
    source->PlayOneShot(click);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->oneShotCount(), 2);
    // One Play and two one-shots make three starts. The last started clip follows the one-shots
    // too, though the source's own clip is still the tone.
    EXPECT_EQ(source->playCount(), 3);
    EXPECT_EQ(source->lastStartedClip(), click);
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);  // the one-shots did not restart the clip
}

TEST_F(AudioTest, SixSourcesGetTheirOwnChannels) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 6; ++i) {
        auto& s =
            app.engine().activeScene().CreateGameObject("S" + std::to_string(i)).AddComponent<AudioSource>();
        s.clip = tone;
        s.Play();
        sources.push_back(&s);
    }
    app.Frame();
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
    // Channel numbers are compared only with an open device. The set drops duplicates, so a size
    // of 6 means that no two sources share a channel.
    if (AudioDevice::isOpen()) {
        std::set<int> channels;
        for (auto* s : sources) channels.insert(s->channel());
        EXPECT_EQ(channels.size(), 6u);
    }
}

TEST_F(AudioTest, DeactivatingTheObjectStopsItsSource) {
    source->clip = tone;
    source->Play();
    go->SetActive(false);
    // Checked without running a frame: deactivation must stop the source inside SetActive.
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace qv::test
