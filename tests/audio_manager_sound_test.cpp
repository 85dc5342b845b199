/*
 * Starts a scene with an AudioManager and checks whether sound is really heard, not just whether
 * sources report that they play.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/Managers/AudioManager.h"
#include "disk_audio.h"
#include "scenes/audio_template.h"

using namespace platform;

namespace {

class AudioManagerSoundTest : public DiskAudioTest {
  protected:
    Ref<AudioManager> StartScene() {
        tw.world().RegisterScene("Home", 1, [] { scenes::AddAudioManager(); });
        tw.world().LoadScene("Home");
        tw.Step();
        return AudioManager::Instance();
    }
};

}  // namespace

TEST_F(AudioManagerSoundTest, TheMusicIsHeard) {
    StartScene();
    EXPECT_TRUE(HeardSomething());
}

TEST_F(AudioManagerSoundTest, MutedMusicIsSilent) {
    // The preference is set before the scene loads, so the music starts muted: its source counts
    // as playing yet nothing is heard.
    tw.prefs().SetInt("BGMMute", 1);
    auto audio = StartScene();
    EXPECT_TRUE(audio->bgmSource()->isPlaying());
    EXPECT_FALSE(HeardSomething());
}

TEST_F(AudioManagerSoundTest, EffectsSoundWhileTheMusicIsMuted) {
    tw.prefs().SetInt("BGMMute", 1);
    auto audio = StartScene();
    // With the music muted, whatever is heard has to come from these effects.
    audio->PlayButton();
    audio->PlayMatch();
    EXPECT_TRUE(HeardSomething());
}
