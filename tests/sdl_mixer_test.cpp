#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "disk_audio.h"
#include "platform/base/resources.h"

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

// The device opens on a thread of its own, so these voices are held when they are stopped or paused:
// the device, once open, keeps to that.
TEST_F(SdlMixerTest, MusicStoppedAtOnceIsNeverHeard) {
    auto music = Music();
    music->Play();
    music->Stop();
    EXPECT_FALSE(HeardSomething());
}

TEST_F(SdlMixerTest, MusicPausedAtOnceStaysSilent) {
    auto music = Music();
    music->Play();
    music->Pause();
    EXPECT_FALSE(HeardSomething());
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

// The loudest moment of play: the music at full volume under a tile landing, a match chime and a
// power-up at once. The mix leaves headroom, so none of it is clipped.
TEST_F(SdlMixerTest, OverlappingEffectsOverTheMusicNeverClip) {
    auto music = Music();
    music->SetVolume(1);
    music->Play();
    auto effects = Object::Create("effects")->AddComponent<AudioSource>();
    for (const char* clip : {"Audio/tile_place", "Audio/match", "Audio/powerup"})
        effects->PlayOneShot(Resources::Load<AudioClip>(clip));
    auto samples = Record(1.0);
    const auto clipped =
        std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s >= 32767 || s <= -32768; });
    EXPECT_EQ(clipped, 0);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t s) { return std::abs(s) > 8000; }));
}

TEST(SdlMixerNoDeviceTest, RunsSilentlyAfterOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    headless::TestWorld tw;
    Log::Capture logs;
    auto mixer = std::make_unique<sdl::SdlMixer>();
    Audio::SetOutput(mixer.get());
    auto s = Object::Create("music")->AddComponent<AudioSource>();
    s->clip = Resources::Load<AudioClip>("Audio/music_loop");
    s->Play();
    s->PlayOneShot(s->clip);
    tw.Step();
    EXPECT_TRUE(s->isPlaying());
    // Waits for the device search to end.
    mixer.reset();
    ASSERT_EQ(logs.Entries().size(), 1u);
    EXPECT_EQ(logs.Entries()[0].level, LogLevel::Warning);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
