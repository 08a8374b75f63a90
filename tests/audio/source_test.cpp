// Source state without a device: what game code reads from isPlaying(), time() and the
// one-shots must follow real time, pitch and the object's life exactly as with sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"

using namespace ls;

namespace {

// A clip of exactly `seconds` at 1 kHz (the content does not matter to the state).
AudioClipRef clipOf(float seconds, const char* name = "test") {
    return std::make_shared<AudioClip>(name, 1000,
                                       std::vector<std::int16_t>(std::size_t(seconds * 1000), 0));
}

class AudioSourceTest : public testing::Test {
protected:
    void SetUp() override {
        log::setQuiet(true);
        device::setHeadless(true);
        audio::setPaused(false);
        AudioListener::setVolume(1);
        audio::init(world);
        obj = world.create("speaker");
        src = obj->addComponent<AudioSource>();
        src->playOnAwake = false;
    }
    // Frames of 0.1 s of real time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(0.1f);
    }
    World world;
    GameObject* obj = nullptr;
    AudioSource* src = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, RunsSilentWithoutADevice) {
    EXPECT_FALSE(audio::hasDevice());
    EXPECT_NE(world.system<EngineSystem>(), nullptr);
}

TEST_F(AudioSourceTest, ClipPlaysForItsLengthScaledByPitch) {
    struct Case {
        float length, pitch;
        int framesStillPlaying, framesEnded;
    };
    // Played between frames, 1 s at pitch 1 plays through 9 frames of 0.1 s and has ended by
    // the 10th; at pitch 2 half that.
    for (Case c : {Case{1.0f, 1.0f, 9, 10}, Case{1.0f, 2.0f, 4, 5}, Case{0.5f, 0.5f, 9, 10}}) {
        SCOPED_TRACE(testing::Message() << c.length << " s at pitch " << c.pitch);
        src->clip = clipOf(c.length);
        src->setPitch(c.pitch);
        src->play();
        EXPECT_TRUE(src->isPlaying());
        frames(c.framesStillPlaying);
        EXPECT_TRUE(src->isPlaying());
        EXPECT_NEAR(src->time(), 0.1f * float(c.framesStillPlaying) * c.pitch, 1e-4f);
        frames(c.framesEnded - c.framesStillPlaying);
        EXPECT_FALSE(src->isPlaying());
        EXPECT_EQ(src->time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsItsTime) {
    src->clip = clipOf(0.25f);
    src->loop = true;
    src->play();
    frames(31);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_GE(src->time(), 0.0f);
    EXPECT_LT(src->time(), 0.25f);
    src->loop = false;
    frames(3);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsStopResets) {
    src->clip = clipOf(1.0f);
    src->play();
    frames(6);
    src->play();  // from the top again
    frames(6);
    EXPECT_TRUE(src->isPlaying());
    src->playOneShot(clipOf(2.0f));
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
    EXPECT_EQ(src->oneShotsPlaying(), 0);
    src->clip = nullptr;
    src->play();
    EXPECT_FALSE(src->isPlaying());

    // Swapping the clip stops the old one, so "start it if silent" starts the new one.
    src->clip = clipOf(1.0f, "ground");
    src->loop = true;
    src->play();
    frames(2);
    src->clip = clipOf(1.0f, "brake");
    EXPECT_FALSE(src->isPlaying());
    frames(1);
    EXPECT_FALSE(src->isPlaying());
    src->play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsEndOnTheirOwnAndLeaveTheClipAlone) {
    src->clip = clipOf(5.0f);
    src->loop = true;
    src->play();
    src->playOneShot(clipOf(0.3f, "blip"), 0.5f);
    src->playOneShot(clipOf(0.6f, "blop"));
    src->playOneShot(nullptr);
    EXPECT_EQ(src->oneShotsPlaying(), 2);
    frames(4);
    EXPECT_EQ(src->oneShotsPlaying(), 1);
    frames(3);
    EXPECT_EQ(src->oneShotsPlaying(), 0);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->clip->length(), 5.0f);

    src->stop();
    src->playOneShot(clipOf(0.3f));
    EXPECT_FALSE(src->isPlaying()) << "a one-shot is not the source's clip";
}

TEST_F(AudioSourceTest, PauseHoldsAndResumes) {
    src->clip = clipOf(1.0f);
    src->play();
    frames(4);
    float at = src->time();
    src->pause();
    EXPECT_FALSE(src->isPlaying());
    frames(20);
    EXPECT_EQ(src->time(), at);
    src->play();  // resumes, does not restart
    EXPECT_TRUE(src->isPlaying());
    frames(1);
    EXPECT_NEAR(src->time(), at + 0.1f, 1e-4f);

    audio::setPaused(true);  // the window is minimised
    frames(20);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), at + 0.1f, 1e-4f);
    audio::setPaused(false);
    frames(7);
    EXPECT_FALSE(src->isPlaying());
}

// Like the game engines this follows, a source plays in real time: pausing the game with the
// time scale does not stop it.
TEST_F(AudioSourceTest, TimeScaleZeroDoesNotHoldSounds) {
    src->clip = clipOf(0.5f);
    src->play();
    src->playOneShot(clipOf(0.5f));
    Time::setTimeScale(0);
    frames(6);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->oneShotsPlaying(), 0);
    Time::setTimeScale(1);
}

TEST_F(AudioSourceTest, FollowsItsObjectsActivation) {
    // A music object: switching it off stops the music, switching it on starts it again.
    GameObject* music = world.create("MusicObj");
    auto* m = music->addComponent<AudioSource>();  // clip set after adding, as builders do
    m->clip = clipOf(3.0f);
    m->loop = true;
    EXPECT_FALSE(m->isPlaying());
    frames(1);
    EXPECT_TRUE(m->isPlaying()) << "playOnAwake picks up a clip set after the component";
    m->playOneShot(clipOf(1.0f));
    music->setActive(false);
    EXPECT_FALSE(m->isPlaying());
    EXPECT_EQ(m->oneShotsPlaying(), 0);
    m->play();
    m->playOneShot(clipOf(1.0f));
    EXPECT_FALSE(m->isPlaying()) << "an inactive source does not play";
    EXPECT_EQ(m->oneShotsPlaying(), 0);
    music->setActive(true);
    EXPECT_TRUE(m->isPlaying());
    EXPECT_EQ(m->time(), 0.0f);

    m->setEnabled(false);
    EXPECT_FALSE(m->isPlaying());
}

TEST_F(AudioSourceTest, LevelsAreClamped) {
    struct Case {
        float in, volume, pitch;
    };
    float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{-1, 0, 0.05f}, Case{0.5f, 0.5f, 0.5f}, Case{2, 1, 2}, Case{12, 1, 3}}) {
        SCOPED_TRACE(c.in);
        AudioListener::setVolume(c.in);
        EXPECT_EQ(AudioListener::volume(), std::min(1.0f, std::max(0.0f, c.in)));
        src->setVolume(c.in);
        EXPECT_EQ(src->volume(), c.volume);
        src->setPitch(c.in);
        EXPECT_EQ(src->pitch(), c.pitch);
    }
    AudioListener::setVolume(nan);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    src->setPitch(nan);
    EXPECT_EQ(src->pitch(), 1.0f);
    AudioListener::setVolume(1);
}

TEST_F(AudioSourceTest, SeekMovesThePlayHead) {
    src->clip = clipOf(1.0f);
    src->setTime(0.8f);
    src->play();  // from the seek point
    frames(1);
    EXPECT_TRUE(src->isPlaying());
    frames(1);
    EXPECT_FALSE(src->isPlaying());
    src->setTime(7);
    EXPECT_EQ(src->time(), 1.0f);
}
