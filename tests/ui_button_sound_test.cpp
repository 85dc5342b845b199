/*
 * Checks a component that plays a clip of its own when the button on the same object is clicked.
 * It hooks up during the first frame, so the tests set the clip before the first Step and invoke
 * onClick after it.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/UI/UIButtonSound.h"
#include "platform/audio/vibration.h"
#include "platform/headless/test_world.h"
#include "platform/ui/widgets.h"
#include "scenes/audio_template.h"

using namespace platform;
using Velmora::Corvanth::UI::UIButtonSound;

namespace {

class UIButtonSoundTest : public ::testing::Test {
  protected:
    // Also sets the button field, so a test must call this before it uses button.
    Ref<UIButtonSound> ButtonWithSound(std::shared_ptr<AudioClip> clip) {
        auto o = Object::Create("Button");
        button = o->AddComponent<Button>();
        auto sound = o->AddComponent<UIButtonSound>();
        sound->customClickSound = std::move(clip);
        return sound;
    }

    headless::TestWorld tw;
    Audio::Capture plays;
    Vibration::Capture vibrations;
    std::shared_ptr<AudioClip> custom = std::make_shared<AudioClip>("custom", 0.1f);
    Ref<Button> button;
};

}  // namespace

TEST_F(UIButtonSoundTest, PlaysItsClipBesideTheButtonsOwnClick) {
    auto audio = scenes::AddAudioManager();
    ButtonWithSound(custom);
    button->onClick.AddListener([audio] { audio->PlayButton(); });
    tw.Step();
    plays.Clear();  // the music
    button->onClick.Invoke();
    // The listener was added before the first frame and the component's own during it, so the
    // shared click sounds first. Both sounds vibrate, hence two vibrations.
    ASSERT_EQ(plays.Plays().size(), 2u);
    EXPECT_EQ(plays.Plays()[0].clip, audio->buttonClickSfx);
    EXPECT_EQ(plays.Plays()[1].clip, custom);
    EXPECT_EQ(plays.Plays()[1].source, audio->sfxSource());
    EXPECT_EQ(vibrations.GenericVibrations(), 2);
}

TEST_F(UIButtonSoundTest, StaysInertWhenItsClipWasUnsetAtTheFirstFrame) {
    scenes::AddAudioManager();
    auto sound = ButtonWithSound(nullptr);
    tw.Step();
    // The clip comes one frame too late: the component has already decided not to listen.
    sound->customClickSound = custom;
    tw.Step();
    plays.Clear();
    button->onClick.Invoke();
    EXPECT_TRUE(plays.Plays().empty());
    EXPECT_EQ(vibrations.GenericVibrations(), 0);
}

// A clip is set here, but with no audio manager in the world neither sound nor vibration may
// follow.
TEST_F(UIButtonSoundTest, WithoutAnAudioServiceAClickDoesNothing) {
    ButtonWithSound(custom);
    tw.Step();
    button->onClick.Invoke();
    EXPECT_TRUE(plays.Plays().empty());
    EXPECT_EQ(vibrations.GenericVibrations(), 0);
}
