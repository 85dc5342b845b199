#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/headless/test_world.h"
#include "platform/sdl/sdl_audio.h"
#include "temp_dir.h"

// A headless world heard through the SDL mixer on SDL's disk driver, which writes every mixed sample
// to a file.
class DiskAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        platform::Audio::SetListenerVolume(1);
        platform::Audio::SetOutput(mixer.get());
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // The device opens on a thread of its own from the first start: waits (a few seconds at most)
    // until the driver has made its file.
    void AwaitDevice() {
        for (int i = 0; i < 1000 && !std::filesystem::exists(output_); ++i)
            SDL_Delay(5);
    }

    // Runs frames while the device mixes for about `seconds`, then closes it so the file is complete,
    // and returns the mixed samples.
    std::vector<int16_t> Record(double seconds = 0.4) {
        AwaitDevice();
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            tw.Step();
            SDL_Delay(20);
        }
        mixer.reset();
        const std::string raw = ReadAll(output_);
        EXPECT_GT(raw.size(), 4096u);
        std::vector<int16_t> samples(raw.size() / 2);
        std::memcpy(samples.data(), raw.data(), samples.size() * 2);
        return samples;
    }

    bool HeardSomething() {
        auto samples = Record();
        return std::any_of(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    }

    TempDir dir_;
    std::filesystem::path output_ = dir_ / "out.raw";
    platform::headless::TestWorld tw;
    std::unique_ptr<platform::sdl::SdlMixer> mixer = std::make_unique<platform::sdl::SdlMixer>();
};
