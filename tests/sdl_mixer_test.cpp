#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/headless/test_world.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_audio.h"
#include "temp_dir.h"

using namespace platform;

namespace {

// Runs the mixer on SDL's disk driver, which writes every mixed sample to a file.
class SdlMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        Audio::SetListenerVolume(1);
        Audio::SetOutput(mixer.get());
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    Ref<AudioSource> Music() {
        auto s = Object::Create("music")->AddComponent<AudioSource>();
        s->clip = Resources::Load<AudioClip>("Audio/music_loop");
        s->loop = true;
        return s;
    }

    // Lets the device mix for a while, then closes it so the file is complete.
    bool HeardSomething() {
        for (int i = 0; i < 20; ++i) {
            tw.Step();
            SDL_Delay(20);
        }
        mixer.reset();
        const std::string raw = ReadAll(output_);
        EXPECT_GT(raw.size(), 4096u);
        for (size_t i = 0; i + 1 < raw.size(); i += 2) {
            int16_t sample;
            std::memcpy(&sample, raw.data() + i, 2);
            if (sample != 0) return true;
        }
        return false;
    }

    TempDir dir_;
    std::filesystem::path output_ = dir_ / "out.raw";
    headless::TestWorld tw;
    std::unique_ptr<sdl::SdlMixer> mixer = std::make_unique<sdl::SdlMixer>();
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
