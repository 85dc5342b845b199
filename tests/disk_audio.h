#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/audio.h"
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

    // Runs frames while the device mixes for about 0.4 s, then closes it so the file is complete.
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
    platform::headless::TestWorld tw;
    std::unique_ptr<platform::sdl::SdlMixer> mixer = std::make_unique<platform::sdl::SdlMixer>();
};
