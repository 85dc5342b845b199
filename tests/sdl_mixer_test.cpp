#include <gtest/gtest.h>

#include <cstdlib>

#include "disk_audio.h"
#include "platform/resources.h"

using namespace platform;

namespace {

class SdlMixerTest : public DiskAudioTest {
  protected:
    Ref<AudioSource> Music() {
        auto s = Object::Create("music")->AddComponent<AudioSource>();
        s->clip = Resources::Load<AudioClip>("Audio/music_loop");
        s->loop = true;
        return s;
    }
};

}  // namespace

TEST_F(SdlMixerTest, MusicIsWrittenToTheDevice) {
    Music()->Play();
    EXPECT_TRUE(HeardSomething());
}

TEST_F(SdlMixerTest, AMutedSourcePlaysSilently) {
    auto music = Music();
    music->mute = true;
    music->Play();
    EXPECT_FALSE(HeardSomething());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SdlMixerTest, OneShotsSoundOverMutedMusic) {
    auto music = Music();
    music->mute = true;
    music->Play();
    auto effects = Object::Create("effects")->AddComponent<AudioSource>();
    auto match = Resources::Load<AudioClip>("Audio/match");
    effects->PlayOneShot(match);
    effects->PlayOneShot(match);
    EXPECT_TRUE(HeardSomething());
}

TEST(SdlMixerNoDeviceTest, RunsSilentlyAfterOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    headless::TestWorld tw;
    Log::Capture logs;
    sdl::SdlMixer mixer;
    Audio::SetOutput(&mixer);
    auto s = Object::Create("music")->AddComponent<AudioSource>();
    s->clip = Resources::Load<AudioClip>("Audio/music_loop");
    s->Play();
    s->PlayOneShot(s->clip);
    tw.Step();
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(logs.Entries().size(), 1u);
    EXPECT_EQ(logs.Entries()[0].level, LogLevel::Warning);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
