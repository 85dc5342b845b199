/*
 * Checks how the kit's music player, switches and sliders keep the audio volumes, the stored
 * music_on and sound_on flags and the button sprites in step. Music is heard through the source
 * beside BackgroundMusic, while the sound flag acts on the global listener volume. A test usually
 * stores the flags first, builds the objects in one go with Build, and steps once so that they
 * start from those flags. Then it toggles, fades or moves a slider and reads back the volume, the
 * flag and the sprite.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/InitialPreferences.h"
#include "Assets/Scripts/UI/Kit/MusicButton.h"
#include "Assets/Scripts/UI/Kit/MusicManager.h"
#include "Assets/Scripts/UI/Kit/MuteBackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/SoundButton.h"
#include "Assets/Scripts/UI/Kit/SoundManager.h"
#include "Assets/Scripts/UI/Kit/SpriteSwapper.h"
#include "platform/core/template.h"
#include "platform/headless/test_world.h"
#include "platform/ui/widgets.h"
#include "scenes/audio_template.h"

using namespace platform;
using namespace Velmora::Corvanth::UI;

namespace {

class KitMusicTest : public ::testing::Test {
  protected:
    // The listener volume is reached through a static call rather than through the test world, so
    // it is set back on both sides of a test.
    void SetUp() override { Audio::SetListenerVolume(1); }
    void TearDown() override { Audio::SetListenerVolume(1); }

    // Builds objects as a scene does: every creation step before any first-frame step.
    static void Build(const std::function<void()>& fn) {
        Template("scene", [&](Ref<Object>) {
            fn();
            return Ref<Object>();
        }).Instantiate();
    }
    static Ref<BackgroundMusic> AddMusic() {
        auto o = Object::Create("BackgroundMusic");
        // The source sits on the same object as BackgroundMusic, which is where MusicSource looks
        // for it, and it is complete before that component is added.
        auto source = o->AddComponent<AudioSource>();
        source->clip = std::make_shared<AudioClip>("music", 10);
        source->loop = true;
        return o->AddComponent<BackgroundMusic>();
    }
    // "<name>/Button" with a swapper between the on and off sprites.
    template <class Switch>
    Ref<Switch> AddSwitch(const char* name) {
        // Both switches have a child called "Button", so SpriteOf needs the path with the parent's
        // name to tell them apart. The switch itself is added last, once the image and swapper are
        // in place.
        auto button = Object::Create("Button", Object::Create(name));
        auto image = button->AddComponent<Image>();
        image->SetSprite(onSprite);
        auto swapper = button->AddComponent<SpriteSwapper>();
        swapper->enabledSprite = onSprite;
        swapper->disabledSprite = offSprite;
        return button->AddComponent<Switch>();
    }
    template <class Manager>
    Ref<Slider> AddSlider(std::function<void(Manager&)> onChange) {
        auto o = Object::Create("Slider");
        auto slider = o->AddComponent<Slider>();
        auto manager = o->AddComponent<Manager>();
        // The listener drops the new value, and SwitchMusic and SwitchSound take no argument, so
        // the manager has to get the value from the slider on its own object.
        slider->onValueChanged.AddSceneListener(manager,
                                                [m = manager.Get(), onChange](float) { onChange(*m); });
        return slider;
    }
    static Ref<AudioSource> MusicSource() { return BackgroundMusic::Instance()->GetComponent<AudioSource>(); }
    static std::shared_ptr<Sprite> SpriteOf(const char* path) {
        return Object::FindActive(path)->GetComponent<Image>()->sprite();
    }

    // Declared first, so the world is built before the sprites and destroyed after them.
    headless::TestWorld tw;
    // The two sprites look alike, but the tests compare pointers, so they still count as
    // different.
    std::shared_ptr<Sprite> onSprite = Sprite::Create(Texture::Create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f});
    std::shared_ptr<Sprite> offSprite = Sprite::Create(Texture::Create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f});
};

}  // namespace

TEST_F(KitMusicTest, WithoutInitialPreferencesTheFirstLaunchIsSilent) {
    Build([] { AddMusic(); });
    tw.Step();
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 0);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0);
    // The music ignores the listener volume, so switching the sound off does not silence it as
    // well.
    EXPECT_TRUE(MusicSource()->ignoreListenerVolume);
}

TEST_F(KitMusicTest, InitialPreferencesWritesOnlyAbsentKeys) {
    tw.prefs().SetInt("music_on", 0);
    Build([] {
        Object::Create("Preferences")->AddComponent<InitialPreferences>();
        AddMusic();
    });
    tw.Step();
    EXPECT_EQ(tw.prefs().GetInt("music_on", -1), 0);
    // The default of -1 tells a missing key from a stored 0. The stored music_on stays 0, while
    // the absent sound_on is filled in with 1, early enough for the listener volume to come out as
    // 1 and not as 0.
    EXPECT_EQ(tw.prefs().GetInt("sound_on", -1), 1);
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 0);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 1);
}

TEST_F(KitMusicTest, OnePlayerAtATimeSurvivesSceneLoads) {
    tw.prefs().SetInt("music_on", 1);
    tw.world().RegisterScene("Kit", 0, [] { AddMusic(); });
    tw.world().LoadScene("Kit");
    tw.Step(2);
    auto first = BackgroundMusic::Instance();
    // The second load runs AddMusic again. The newcomer has to give way, so that the player from
    // the first load is still the instance and the only one left.
    tw.world().LoadScene("Kit");
    tw.Step(2);
    EXPECT_EQ(BackgroundMusic::Instance(), first);
    EXPECT_EQ(Object::FindAllOfType<BackgroundMusic>().size(), 1u);
}

TEST_F(KitMusicTest, FadesRunOnlyWhileTheMusicIsOnAndEndExactly) {
    tw.prefs().SetInt("music_on", 1);
    Build([] { AddMusic(); });
    tw.Step();
    auto music = BackgroundMusic::Instance();
    music->FadeOut();
    tw.StepSeconds(0.5);
    EXPECT_GT(MusicSource()->volume(), 0.3f);
    EXPECT_LT(MusicSource()->volume(), 0.8f);
    tw.StepSeconds(1.6);
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 0);
    music->FadeIn();
    tw.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 1);

    // Changing the stored flag does not touch the volume by itself. It makes FadeOut do nothing,
    // so the volume is still 1 after the time a full fade would take.
    tw.prefs().SetInt("music_on", 0);
    music->FadeOut();
    tw.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 1);
}

TEST_F(KitMusicTest, MuteBackgroundMusicSilencesTheMusicWhileItExists) {
    tw.prefs().SetInt("music_on", 1);
    Build([] { AddMusic(); });
    tw.Step();
    auto quiet = Object::Create("Quiet");
    quiet->AddComponent<MuteBackgroundMusic>();
    tw.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 0);
    Object::Destroy(quiet);
    tw.StepSeconds(2.1);
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 1);

    // Two ways to have no music: here it is destroyed before the new component gets its first
    // step, and for "Alone" it is gone from the beginning. Neither may log anything.
    Object::Create("Lonely")->AddComponent<MuteBackgroundMusic>();
    Object::Destroy(BackgroundMusic::Instance()->objectRef());
    tw.Step();
    Object::Create("Alone")->AddComponent<MuteBackgroundMusic>();
    tw.Step();
    EXPECT_TRUE(tw.logs().Entries().empty());
}

TEST_F(KitMusicTest, ButtonsShowTheStoredStateAndToggleTheAudio) {
    tw.prefs().SetInt("music_on", 0);
    tw.prefs().SetInt("sound_on", 1);
    Ref<MusicButton> music;
    Ref<SoundButton> sound;
    Build([&] {
        AddMusic();
        music = AddSwitch<MusicButton>("MusicButton");
        sound = AddSwitch<SoundButton>("SoundButton");
    });
    tw.Step();
    EXPECT_EQ(SpriteOf("MusicButton/Button"), offSprite);
    EXPECT_EQ(SpriteOf("SoundButton/Button"), onSprite);

    // An odd volume shows that Toggle goes by the stored flag and not by the current level: the
    // flag is 0, so the music is switched on and the volume goes to 1, not back to 0.7.
    MusicSource()->SetVolume(0.7f);
    music->Toggle();
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 1);
    EXPECT_EQ(tw.prefs().GetInt("music_on"), 1);
    EXPECT_EQ(SpriteOf("MusicButton/Button"), offSprite) << "the sprite is the swapper's to change";
    music->Toggle();
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 0);
    EXPECT_EQ(tw.prefs().GetInt("music_on"), 0);

    sound->Toggle();
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0);
    EXPECT_EQ(tw.prefs().GetInt("sound_on"), 0);
    sound->Toggle();
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 1);
    EXPECT_EQ(tw.prefs().GetInt("sound_on"), 1);
}

TEST_F(KitMusicTest, SlidersSetTheVolumeStoreItTruncatedAndFlipTheButtons) {
    tw.prefs().SetInt("music_on", 1);
    tw.prefs().SetInt("sound_on", 1);
    Ref<Slider> musicSlider, soundSlider;
    Build([&] {
        AddMusic();
        AddSwitch<MusicButton>("MusicButton");
        AddSwitch<SoundButton>("SoundButton");
        musicSlider = AddSlider<MusicManager>([](MusicManager& m) { m.SwitchMusic(); });
        soundSlider = AddSlider<SoundManager>([](SoundManager& m) { m.SwitchSound(); });
    });
    tw.Step();
    // The first-frame value change ran before the buttons were found: their sprites stay.
    EXPECT_FLOAT_EQ(musicSlider->value(), 1);
    EXPECT_EQ(SpriteOf("MusicButton/Button"), onSprite);
    EXPECT_EQ(SpriteOf("SoundButton/Button"), onSprite);

    // The flag is stored as an integer, so 0.7 is cut down to 0 although the music still plays at
    // 0.7. The button flips from on to off because the value changed, not because the music
    // stopped.
    musicSlider->SetValue(0.7f);
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 0.7f);
    EXPECT_EQ(tw.prefs().GetInt("music_on", -1), 0);
    EXPECT_EQ(SpriteOf("MusicButton/Button"), offSprite);
    musicSlider->SetValue(0.9f);
    EXPECT_EQ(SpriteOf("MusicButton/Button"), onSprite) << "every change flips the button";

    soundSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0.4f);
    EXPECT_EQ(tw.prefs().GetInt("sound_on", -1), 0);
    EXPECT_EQ(SpriteOf("SoundButton/Button"), offSprite);
}

TEST_F(KitMusicTest, WithoutTheMusicObjectTheSwitchesTouchNothing) {
    tw.prefs().SetInt("music_on", 1);
    Ref<MusicButton> music;
    Ref<Slider> slider;
    Build([&] {
        music = AddSwitch<MusicButton>("MusicButton");
        slider = AddSlider<MusicManager>([](MusicManager& m) { m.SwitchMusic(); });
    });
    tw.Step();
    music->Toggle();
    // With a music object present, this would set the volume and store 0. Without one, the flag
    // stays 1 and the button keeps its sprite.
    slider->SetValue(0);
    EXPECT_EQ(tw.prefs().GetInt("music_on"), 1);
    EXPECT_EQ(SpriteOf("MusicButton/Button"), onSprite);
}

TEST_F(KitMusicTest, TheGamesEffectsVolumeReachesTheKitMusic) {
    tw.prefs().SetInt("music_on", 1);
    Build([] { AddMusic(); });
    auto audio = scenes::AddAudioManager();
    tw.Step();
    // The effects volume also lands on the kit's music source, while the manager's own music
    // source keeps its stored level, or 0.7 if none is stored.
    audio->SetSFXVolume(0.3f);
    EXPECT_FLOAT_EQ(MusicSource()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(audio->bgmSource()->volume(), tw.prefs().GetFloat("BGMVolume", 0.7f));
}
