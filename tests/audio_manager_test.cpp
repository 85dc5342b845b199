#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Assets/Scripts/Managers/AudioManager.h"
#include "platform/headless/test_world.h"
#include "platform/store/prefs.h"
#include "scenes/audio_template.h"
#include "temp_dir.h"

using namespace platform;

namespace {

class AudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The listener volume is set through a static call rather than on the world, so it is put
        // back to full before each test.
        Audio::SetListenerVolume(1);
        // "Home" and "Gameplay" both bring a manager of their own, which makes a second load
        // produce a duplicate. "Bare" brings none, so what is found there has survived from an
        // earlier scene.
        tw.world().RegisterScene("Home", 1, [] { scenes::AddAudioManager(); });
        tw.world().RegisterScene("Gameplay", 2, [] { scenes::AddAudioManager(); });
        tw.world().RegisterScene("Bare", 3, [] {});
    }

    // Loads a scene and runs its first frame.
    Ref<AudioManager> Load(std::string_view scene) {
        tw.world().LoadScene(scene);
        tw.Step();
        return AudioManager::Instance();
    }

    PreferenceStore& store() { return tw.prefs(); }

    headless::TestWorld tw;
    Audio::Capture capture;
};

}  // namespace

TEST_F(AudioManagerTest, EmptyStoreGivesDefaultsAndGettersWriteNothing) {
    auto audio = Load("Home");
    ASSERT_TRUE(audio);
    EXPECT_FLOAT_EQ(audio->bgmSource()->volume(), 0.7f);
    EXPECT_FLOAT_EQ(audio->sfxSource()->volume(), 1.0f);
    EXPECT_FALSE(audio->bgmSource()->mute || audio->sfxSource()->mute);
    EXPECT_TRUE(audio->bgmSource()->loop);
    EXPECT_FALSE(audio->sfxSource()->loop);
    EXPECT_TRUE(audio->bgmSource()->isPlaying());

    EXPECT_FLOAT_EQ(audio->BGMVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio->SFXVolume(), 1.0f);
    EXPECT_FALSE(audio->BGMMuted() || audio->SFXMuted() || audio->VibrationMuted());
    // The two mute keys for music and effects are left out because loading a scene writes those
    // back, as the next test checks.
    for (const char* key : {"BGMVolume", "SFXVolume", "VibrationMute"})
        EXPECT_FALSE(store().HasKey(key)) << key;
}

TEST_F(AudioManagerTest, OnlyAStoredOneMutesAndTheNextSceneLoadWritesItBack) {
    // Just the value 1 counts as muted. The stored 2 reads as unmuted and the load replaces it
    // with 0, while the stored 1 stays 1.
    store().SetInt("BGMMute", 2);
    store().SetInt("SFXMute", 1);
    store().SetInt("VibrationMute", 2);
    auto audio = Load("Home");
    EXPECT_FALSE(audio->BGMMuted());
    EXPECT_TRUE(audio->SFXMuted());
    EXPECT_FALSE(audio->VibrationMuted());
    EXPECT_EQ(store().GetInt("BGMMute"), 0);
    EXPECT_EQ(store().GetInt("SFXMute"), 1);
}

TEST_F(AudioManagerTest, PlayBGMRestartsTheClipAlreadyPlaying) {
    auto audio = Load("Home");
    // Moves playback away from the start, so a time of 0 after PlayBGM means a real restart. The
    // two plays are the one at scene load and this one; passing null afterwards leaves the current
    // clip in place.
    tw.StepSeconds(1);
    audio->PlayBGM(audio->bgmClip);
    EXPECT_FLOAT_EQ(audio->bgmSource()->time(), 0);
    EXPECT_EQ(capture.Plays().size(), 2u);
    audio->PlayBGM(nullptr);
    EXPECT_EQ(audio->bgmSource()->clip, audio->bgmClip);
}

TEST_F(AudioManagerTest, EffectsOfOneFrameOverlapOnTheEffectsSource) {
    auto audio = Load("Home");
    // Drops the recorded start of the music, so the three plays counted below are the effects
    // alone.
    capture.Clear();
    audio->PlayMatch();
    audio->PlayTilePlace();
    audio->PlayWin();
    EXPECT_EQ(audio->sfxSource()->oneShotsPlaying(), 3);
    ASSERT_EQ(capture.Plays().size(), 3u);
    EXPECT_EQ(capture.Plays()[0].clip, audio->matchSfx);
    EXPECT_EQ(capture.Plays()[2].source, audio->sfxSource());
    EXPECT_TRUE(audio->bgmSource()->isPlaying());
}

TEST_F(AudioManagerTest, SceneLoadsKeepTheMusicGoingAndCopiesDestroyThemselves) {
    auto audio = Load("Home");
    tw.StepSeconds(1);
    const float before = audio->bgmSource()->time();
    // The manager from "Home" stays the instance and the one added by "Gameplay" goes away with
    // its sources. One manager and its two sources remain, and the single recorded play means the
    // music was never restarted.
    EXPECT_EQ(Load("Gameplay"), audio);
    Load("Bare");
    EXPECT_GT(audio->bgmSource()->time(), before);
    EXPECT_EQ(capture.Plays().size(), 1u);
    EXPECT_EQ(Object::FindAllOfType<AudioManager>().size(), 1u);
    EXPECT_EQ(Object::FindAllOfType<AudioSource>().size(), 2u);
}

TEST_F(AudioManagerTest, ASceneLoadLeavesMutedStoppedMusicStopped) {
    auto audio = Load("Home");
    // Stopping alone is not enough to stay silent: a scene load starts stopped music again unless
    // it is muted, as the second half checks by unmuting before the next load.
    audio->SetBGMMuted(true);
    audio->StopBGM();
    Load("Bare");
    EXPECT_FALSE(audio->bgmSource()->isPlaying());

    audio->SetBGMMuted(false);
    Load("Bare");
    EXPECT_TRUE(audio->bgmSource()->isPlaying());
}

TEST_F(AudioManagerTest, MutedMusicStartsSilentlyAndUnmutingMakesItAudible) {
    store().SetInt("BGMMute", 1);
    auto audio = Load("Home");
    EXPECT_TRUE(audio->bgmSource()->isPlaying());
    ASSERT_EQ(capture.Plays().size(), 1u);
    // Muting does not prevent the start; it is recorded with its muted flag set. Unmuting then
    // just clears the flag on the source, so the play count stays at one.
    EXPECT_TRUE(capture.Plays()[0].muted);
    audio->SetBGMMuted(false);
    EXPECT_FALSE(audio->bgmSource()->mute);
    EXPECT_EQ(capture.Plays().size(), 1u);
}

TEST_F(AudioManagerTest, UnpauseBGMNeedsPausedMusicAndAConfiguredClip) {
    auto audio = Load("Home");
    audio->UnpauseBGM();
    EXPECT_TRUE(audio->bgmSource()->isPlaying());

    audio->PauseBGM();
    EXPECT_TRUE(audio->bgmSource()->isPaused());
    auto configured = audio->bgmClip;
    // With no configured clip, UnpauseBGM leaves the music paused. Once the clip is back the music
    // resumes from its pause, which adds no new play to the capture.
    audio->bgmClip = nullptr;
    audio->UnpauseBGM();
    EXPECT_TRUE(audio->bgmSource()->isPaused());

    audio->bgmClip = configured;
    audio->UnpauseBGM();
    EXPECT_TRUE(audio->bgmSource()->isPlaying());
    EXPECT_EQ(capture.Plays().size(), 1u);
}

TEST_F(AudioManagerTest, EffectsVolumeSpreadsToEveryActiveSourceButTheMusic) {
    auto audio = Load("Home");
    auto other = Object::Create("kit music")->AddComponent<AudioSource>();
    auto hidden = Object::Create("hidden")->AddComponent<AudioSource>();
    // An inactive object's source is passed over and keeps its volume of 1, whereas "kit music" is
    // changed although the manager does not own it.
    hidden->object().SetActive(false);
    audio->SetSFXVolume(0.3f);
    EXPECT_FLOAT_EQ(audio->sfxSource()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(other->volume(), 0.3f);
    EXPECT_FLOAT_EQ(hidden->volume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->bgmSource()->volume(), 0.7f);
    EXPECT_FLOAT_EQ(audio->SFXVolume(), 0.3f);
}

// A volume slider mutes below 0.05 and the vibration slider below 0.5. The limit itself does not
// mute: 0.04 mutes, 0.05 does not. The volume sliders also store the value they were given, even
// when it mutes.
TEST_F(AudioManagerTest, SlidersCompareStrictly) {
    auto audio = Load("Home");
    struct Case {
        float value;
        bool muted;
    };
    for (Case c : {Case{0.04f, true}, Case{0.05f, false}, Case{0, true}}) {
        audio->SetSFXMutedFromSlider(c.value);
        EXPECT_EQ(audio->SFXMuted(), c.muted) << c.value;
        EXPECT_EQ(store().GetFloat("SFXVolume"), c.value);
        audio->SetBGMMutedFromSlider(c.value);
        EXPECT_EQ(audio->BGMMuted(), c.muted) << c.value;
        EXPECT_EQ(store().GetFloat("BGMVolume"), c.value);
    }
    for (Case c : {Case{0.49f, true}, Case{0.5f, false}}) {
        audio->SetVibrationFromSlider(c.value);
        EXPECT_EQ(audio->VibrationMuted(), c.muted) << c.value;
    }
    // The two toggles read their argument in opposite senses: false turns vibration off in the
    // first and lifts the mute in the second.
    audio->SetVibrationActiveFromToggle(false);
    EXPECT_TRUE(audio->VibrationMuted());
    audio->SetVibrationMutedFromToggle(false);
    EXPECT_FALSE(audio->VibrationMuted());
}

TEST_F(AudioManagerTest, OutOfRangeVolumesAreStoredAsTheyAreHeard) {
    auto audio = Load("Home");
    struct Case {
        float asked, heard;
    };
    // Volumes are clamped to the range 0 to 1 before being stored and applied: 1.5 becomes 1,
    // -0.25 becomes 0, and 0.4 passes unchanged.
    for (Case c : {Case{1.5f, 1}, Case{-0.25f, 0}, Case{0.4f, 0.4f}}) {
        SCOPED_TRACE(c.asked);
        audio->SetBGMVolume(c.asked);
        audio->SetSFXVolume(c.asked);
        EXPECT_EQ(store().GetFloat("BGMVolume"), c.heard);
        EXPECT_EQ(store().GetFloat("SFXVolume"), c.heard);
        EXPECT_EQ(audio->bgmSource()->volume(), c.heard);
        EXPECT_EQ(audio->sfxSource()->volume(), c.heard);
    }
    // A value stored out of range by an older build reads as what plays.
    store().SetFloat("BGMVolume", 3);
    EXPECT_EQ(audio->BGMVolume(), 1);
}

TEST_F(AudioManagerTest, TheHookSkipsItsWorkWhenASourceIsGone) {
    auto audio = Load("Home");
    // A load with both sources present would rewrite this 2 as 0. Finding it intact after the load
    // means the hook left the store alone once the effects source was gone. PlayMatch and SFXMuted
    // must still be callable in that state.
    store().SetInt("BGMMute", 2);
    Object::Destroy(Ref<Component>(audio->sfxSource()));
    tw.Step();
    Load("Bare");
    EXPECT_EQ(store().GetInt("BGMMute"), 2);
    audio->PlayMatch();
    EXPECT_FALSE(audio->SFXMuted());
}

TEST(AudioManagerStoreTest, EverySetterReachesTheFileAtOnce) {
    TempDir dir;
    const auto file = dir / "prefs.json";
    headless::TestWorld tw({.prefsFile = file});
    auto audio = scenes::AddAudioManager();
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"BGMMute", [&] { audio->SetBGMMuted(true); }},
        {"SFXMute", [&] { audio->SetSFXMuted(true); }},
        {"BGMVolume", [&] { audio->SetBGMVolume(0.25f); }},
        {"SFXVolume", [&] { audio->SetSFXVolume(0.5f); }},
        {"VibrationMute", [&] { audio->SetVibrationMuted(true); }},
    };
    // The file is read back straight after each setter, with no frame, scene load or shutdown
    // between, so a setter that merely changed memory and left saving for later would fail here.
    // The check covers the key's presence, not its value.
    for (const auto& [key, set] : setters) {
        set();
        auto onDisk = PreferenceStore::ReadFile(file);
        ASSERT_TRUE(onDisk);
        EXPECT_TRUE(onDisk->contains(key)) << key;
    }
}
