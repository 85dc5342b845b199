/*
 * Drives the settings popup in a headless world and checks what its sliders, toggles and close
 * button do to the audio manager and to the preferences file. Most tests share a fixture that
 * builds the popup hidden in a small scene. Load has to come first, then Show, because the popup's
 * own setup runs in the frame after it is activated. From there a changed control goes to the
 * audio manager, whose values end up in the preference store and then in a file inside a temporary
 * folder. The last test runs the popup under UIManager, where closing destroys it instead of
 * hiding it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/SettingsManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "platform/audio/audio.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "played_sounds.h"
#include "scenes/audio_template.h"
#include "scenes/settings_popup.h"
#include "scenes/ui_parts.h"
#include "temp_dir.h"

using namespace platform;
using namespace Velmora::Corvanth;
using Managers::SettingsManager;

namespace {

// The home scene's way of showing the popup: a scene object, hidden at the start, that is activated
// and deactivated.
class SettingsManagerTest : public ::testing::Test {
  protected:
    // Builds the scene and leaves the popup hidden, so a test can still change controls or
    // listeners before the popup's first frame. Passing false leaves out the audio manager, and
    // audio() must then not be dereferenced.
    void Load(bool withAudio = true) {
        // withAudio is captured by value because the world holds on to this builder and runs it
        // later, from LoadScene.
        tw.world().RegisterScene("Home", 1, [=, this] {
            if (withAudio) scenes::AddAudioManager();
            scenes::AddEventSystem();
            popup = scenes::BuildSettingsPopup(scenes::AddScreenCanvas("Canvas"));
            settings = popup->GetComponent<SettingsManager>();
            popup->SetActive(false);
        });
        tw.world().LoadScene("Home");
        tw.Step();
        // The scene load's own save, made off the frame.
        tw.prefs().FinishBackgroundSave();
        // The baseline is read after the background save has finished; a save still under way
        // could otherwise be counted against the test.
        writes = tw.prefs().fileWrites();
    }
    // The step after activation gives the popup the frame in which it wires and fills its
    // controls. Without it a test would see the values from before the showing.
    void Show() {
        popup->SetActive(true);
        tw.Step();
    }
    // The frame between closing and showing lets the popup spend a frame hidden, so the second
    // Show is a real new showing that reads the audio values again.
    void Reopen() {
        settings->Close();
        tw.Step();
        Show();
    }
    Ref<AudioManager> audio() { return AudioManager::Instance(); }
    // Reads the file itself, not the store in memory, so it shows what has really been saved. A
    // missing file or key gives -1, which no volume can be. The key must hold a float: std::get
    // throws for an int such as a mute flag.
    float Stored(const char* key) {
        auto onDisk = PreferenceStore::ReadFile(dir / "prefs.json");
        return onDisk && onDisk->contains(key) ? std::get<float>(onDisk->at(key)) : -1;
    }

    // Must stay above tw: the world's preferences path is made from dir, and members are destroyed
    // in reverse order, so the world is gone before its folder is.
    TempDir dir;
    headless::TestWorld tw{{.prefsFile = dir / "prefs.json"}};
    Ref<Object> popup;
    Ref<SettingsManager> settings;
    int writes = 0;
};

TEST_F(SettingsManagerTest, ShowingFillsTheControlsFromTheAudioServiceWithoutWriting) {
    struct Case {
        const char* what;
        std::function<void(PreferenceStore&)> store;
        float music, sound, vibration;
        bool musicOn, soundOn, vibrationOn;
    };
    // Damaged entries fall back to something usable: a volume of 5.0 is clamped to 1.0, a string
    // where a float belongs gives the default 1.0, and mute flags of 7 and -3 count as not muted.
    // Vibration has no stored volume here, so its slider shows 1 or 0 from the mute flag.
    const Case cases[] = {
        {"defaults", [](PreferenceStore&) {}, 0.7f, 1.0f, 1, true, true, true},
        {"stored",
         [](PreferenceStore& p) {
             p.SetFloat("BGMVolume", 0.4f);
             p.SetInt("SFXMute", 1);
             p.SetInt("VibrationMute", 1);
         },
         0.4f, 1.0f, 0, true, false, false},
        {"tampered",
         [](PreferenceStore& p) {
             p.SetFloat("BGMVolume", 5.0f);
             p.SetString("SFXVolume", "loud");
             p.SetInt("VibrationMute", 7);
             p.SetInt("BGMMute", -3);
         },
         1.0f, 1.0f, 1, true, true, true},
    };
    for (const auto& c : cases) {
        TempDir caseDir;
        headless::TestWorld w({.prefsFile = caseDir / "prefs.json"});
        // Entries go in before the scene is loaded, so the audio manager finds them when it
        // starts.
        c.store(w.prefs());
        w.world().RegisterScene("Home", 1, [&] {
            scenes::AddAudioManager();
            popup = scenes::BuildSettingsPopup(scenes::AddScreenCanvas("Canvas"));
        });
        w.world().LoadScene("Home");
        w.Step();
        // Taken once the scene has run its first frame. The hide and show that follow must leave
        // both the write count and the entries as they are, which proves that filling the controls
        // doesn't echo back as changes.
        const int saved = w.prefs().fileWrites();
        const auto entries = w.prefs().AllEntries();
        popup->SetActive(false);
        w.Step();
        popup->SetActive(true);
        w.Step(2);
        auto s = popup->GetComponent<SettingsManager>();
        EXPECT_FLOAT_EQ(s->musicSlider->value(), c.music) << c.what;
        EXPECT_FLOAT_EQ(s->soundSlider->value(), c.sound) << c.what;
        EXPECT_FLOAT_EQ(s->vibrationSlider->value(), c.vibration) << c.what;
        EXPECT_EQ(s->musicToggle->isOn(), c.musicOn) << c.what;
        EXPECT_EQ(s->soundToggle->isOn(), c.soundOn) << c.what;
        EXPECT_EQ(s->vibrationToggle->isOn(), c.vibrationOn) << c.what;
        EXPECT_EQ(w.prefs().fileWrites(), saved) << c.what;
        EXPECT_EQ(w.prefs().AllEntries(), entries) << c.what;
        EXPECT_FALSE(s->isInitializing);
    }
}

TEST_F(SettingsManagerTest, TheMusicSliderSetsVolumeAndMuteAndTheToggleKeepsItsLookUntilShownAgain) {
    Load();
    Show();
    // 0.03 lies under the 0.05 threshold, so the slider mutes the music yet still stores 0.03 as
    // the volume. The toggle stays on until the next showing, and moving to 0.6 lifts the mute
    // again.
    settings->musicSlider->SetValue(0.03f);
    EXPECT_FLOAT_EQ(audio()->BGMVolume(), 0.03f);
    EXPECT_TRUE(audio()->BGMMuted());
    EXPECT_TRUE(settings->musicToggle->isOn());
    settings->musicSlider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(audio()->BGMVolume(), 0.6f);
    EXPECT_FALSE(audio()->BGMMuted());
    EXPECT_FLOAT_EQ(audio()->bgmSource()->volume(), 0.6f);

    settings->musicSlider->SetValue(0.03f);
    Reopen();
    EXPECT_FALSE(settings->musicToggle->isOn());
    EXPECT_FLOAT_EQ(settings->musicSlider->value(), 0.03f);
}

TEST_F(SettingsManagerTest, TheThresholdsAreStrict) {
    struct Case {
        const char* control;
        float value;
        bool off;
    };
    // Off means strictly below the threshold: 0.05 for music and sound, 0.5 for vibration. So
    // 0.0499 mutes, while exactly 0.05 does not.
    const Case cases[] = {{"music", 0.0499f, true}, {"music", 0.05f, false},    {"sound", 0.04f, true},
                          {"sound", 0.05f, false},  {"vibration", 0.49f, true}, {"vibration", 0.5f, false}};
    Load();
    Show();
    for (const auto& c : cases) {
        const std::string control = c.control;
        // Start from the other side, so every case changes the value.
        if (control == "music") {
            settings->musicSlider->SetValue(c.off ? 1.0f : 0.0f);
            settings->musicSlider->SetValue(c.value);
            EXPECT_EQ(audio()->BGMMuted(), c.off) << c.value;
            EXPECT_FLOAT_EQ(audio()->BGMVolume(), c.value);
        } else if (control == "sound") {
            settings->soundSlider->SetValue(c.off ? 1.0f : 0.0f);
            settings->soundSlider->SetValue(c.value);
            EXPECT_EQ(audio()->SFXMuted(), c.off) << c.value;
            EXPECT_FLOAT_EQ(audio()->SFXVolume(), c.value);
            EXPECT_FLOAT_EQ(audio()->sfxSource()->volume(), c.value);
        } else {
            settings->vibrationSlider->SetValue(c.off ? 1.0f : 0.0f);
            settings->vibrationSlider->SetValue(c.value);
            EXPECT_EQ(audio()->VibrationMuted(), c.off) << c.value;
        }
    }
}

// Muting is kept apart from the volume: with the music toggle off, the volume and its slider both
// stay at 0.7, so switching it on again needs no value restored.
TEST_F(SettingsManagerTest, TogglesMuteWithoutTouchingVolumeOrSliders) {
    Load();
    Show();
    settings->musicToggle->SetIsOn(false);
    settings->soundToggle->SetIsOn(false);
    settings->vibrationToggle->SetIsOn(false);
    EXPECT_TRUE(audio()->BGMMuted());
    EXPECT_TRUE(audio()->SFXMuted());
    EXPECT_TRUE(audio()->VibrationMuted());
    EXPECT_FLOAT_EQ(audio()->BGMVolume(), 0.7f);
    EXPECT_FLOAT_EQ(settings->musicSlider->value(), 0.7f);
    EXPECT_FLOAT_EQ(settings->vibrationSlider->value(), 1.0f) << "not updated until shown again";
    // No frame is stepped between the toggles and this read, so the flag must have reached the
    // file within SetIsOn itself. Slider changes, in contrast, wait for the frame.
    auto onDisk = PreferenceStore::ReadFile(dir / "prefs.json");
    EXPECT_EQ(std::get<int>(onDisk->at("VibrationMute")), 1) << "a toggle saves at once";
    settings->musicToggle->SetIsOn(true);
    EXPECT_FALSE(audio()->BGMMuted());
}

TEST_F(SettingsManagerTest, ValuesChangedElsewhereShowWhenThePopupIsShownAgain) {
    Load();
    Show();
    settings->Close();
    tw.Step();
    EXPECT_FALSE(popup->activeSelf());
    // A Ref tests false once its object is destroyed, so this tells a hidden popup from a
    // destroyed one.
    EXPECT_TRUE(popup) << "closing hides the popup, it is not destroyed";
    audio()->SetBGMMuted(true);
    audio()->SetSFXVolume(0.2f);
    audio()->SetVibrationMuted(true);
    Show();
    EXPECT_FALSE(settings->musicToggle->isOn());
    EXPECT_FLOAT_EQ(settings->soundSlider->value(), 0.2f);
    EXPECT_FLOAT_EQ(settings->vibrationSlider->value(), 0.0f);
    EXPECT_FALSE(settings->vibrationToggle->isOn());
}

TEST_F(SettingsManagerTest, TheFirstFrameReplacesRunTimeListenersAndKeepsSceneBoundOnes) {
    Load();
    int runTime = 0, sceneBound = 0;
    // The popup hasn't had a frame yet, so these listeners are in place before it wires its own.
    // That wiring clears listeners added by code and keeps the scene-bound one, hence 0 and 1
    // below.
    settings->musicSlider->onValueChanged.AddListener([&](float) { ++runTime; });
    settings->musicSlider->onValueChanged.AddSceneListener(settings, [&](float) { ++sceneBound; });
    settings->closeButton->onClick.AddListener([&] { ++runTime; });
    Show();
    settings->musicSlider->SetValue(0.5f);
    EXPECT_EQ(runTime, 0);
    EXPECT_EQ(sceneBound, 1);
    EXPECT_FLOAT_EQ(audio()->BGMVolume(), 0.5f);
    EXPECT_EQ(settings->musicSlider->onValueChanged.codeListenerCount(), 1);

    // The capture has to exist before the click, as it is what collects the sound being checked.
    Audio::Capture capture;
    settings->closeButton->onClick.Invoke();
    EXPECT_EQ(runTime, 0);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(PlayedEffects(capture), std::vector<std::string>{"button_click"});
    Show();
    EXPECT_EQ(settings->musicSlider->onValueChanged.codeListenerCount(), 1) << "wired once";
}

TEST_F(SettingsManagerTest, WithoutAnAudioServiceTheControlsKeepTheirValuesAndChangeNothing) {
    Load(false);
    // Sets a value without calling listeners. With no audio manager to fill from, the popup must
    // leave this 0.25 alone; a reset to a default would show up here.
    settings->musicSlider->SetValueWithoutNotify(0.25f);
    Show();
    EXPECT_FLOAT_EQ(settings->musicSlider->value(), 0.25f);
    settings->musicSlider->SetValue(0.9f);
    settings->soundToggle->SetIsOn(false);
    settings->closeButton->onClick.Invoke();
    tw.Step();
    EXPECT_TRUE(tw.prefs().AllEntries().empty());
    EXPECT_EQ(tw.prefs().fileWrites(), writes);
    EXPECT_FALSE(popup->activeSelf());
}

// Each frame of a drag moves the slider several times; the store reaches the file once a frame,
// holding the frame's last value.
TEST_F(SettingsManagerTest, ADraggedSliderWritesTheFileOncePerFrame) {
    Load();
    Show();
    auto rect = settings->musicSlider->GetComponent<UIRect>();
    auto corners = rect->GetWorldCorners();
    auto camera = Canvas::Of(settings->musicSlider->object())->camera();
    // Turns a fraction of the slider's width into a screen point at half its height: 0 is the x of
    // corner 0 and 1 that of the opposite corner 2.
    auto at = [&](float t) {
        Vec3 p{corners[0].x + (corners[2].x - corners[0].x) * t, (corners[0].y + corners[2].y) / 2, 0};
        return UIPoints::WorldToScreenPoint(camera, p);
    };
    const int before = tw.prefs().fileWrites();
    tw.PointerDown(at(0.9f));
    // The whole drag is queued before a frame runs: one press, nine moves from 0.9 down to 0.1 and
    // one release, 11 events for the 11 steps below.
    for (int i = 0; i <= 8; ++i)
        tw.PointerMove(at(0.9f - 0.1f * static_cast<float>(i)));
    tw.PointerUp(at(0.1f));
    int frames = 0;
    float last = settings->musicSlider->value();
    for (int i = 0; i < 11; ++i) {
        const int writesBefore = tw.prefs().fileWrites();
        tw.Step();
        ++frames;
        EXPECT_LE(tw.prefs().fileWrites() - writesBefore, 1);
        // A frame that leaves the value alone may write once or not at all; one that changes it
        // must write exactly once and leave the new value in the file.
        if (settings->musicSlider->value() != last) {
            EXPECT_EQ(tw.prefs().fileWrites() - writesBefore, 1);
            EXPECT_FLOAT_EQ(Stored("BGMVolume"), settings->musicSlider->value());
            last = settings->musicSlider->value();
        }
    }
    EXPECT_LT(settings->musicSlider->value(), 0.3f) << "the drag moved the slider";
    EXPECT_GT(tw.prefs().fileWrites() - before, 3);

    for (int frame = 0; frame < 3; ++frame) {
        const int writesBefore = tw.prefs().fileWrites();
        // Four changes before one step must give one write. In frame 0 the value 0.02 mutes the
        // music and 0.4 unmutes it, so the mute flips are folded into that write too; the file
        // ends with 0.4, then 0.5 and 0.6.
        for (float v : {0.2f, 0.3f, 0.02f, 0.4f})
            settings->musicSlider->SetValue(v + 0.1f * static_cast<float>(frame));
        tw.Step();
        EXPECT_EQ(tw.prefs().fileWrites() - writesBefore, 1);
        EXPECT_FLOAT_EQ(Stored("BGMVolume"), 0.4f + 0.1f * static_cast<float>(frame));
    }
    EXPECT_FALSE(audio()->BGMMuted());
}

// In the gameplay scene the popup is UIManager's current one until it closes.
TEST(SettingsManagerGameplayTest, ClosingReleasesThePopupShowsTheInterfaceAndShowsAKeptBackWin) {
    headless::TestWorld tw;
    Ref<Managers::UIManager> ui;
    Ref<Object> topBar;
    tw.world().RegisterScene("Gameplay", 2, [&] {
        scenes::AddAudioManager();
        // The grid and the tray stay empty, which counts as a won board when the kept back win is
        // looked at again after closing.
        Object::Create("Grid")->AddComponent<Core::GridManager>();
        Object::Create("Tray")->AddComponent<Core::TrayManager>();
        auto canvas = scenes::AddScreenCanvas("Canvas");
        topBar = Object::Create("TopBar", canvas);
        ui = Object::Create("UIManager")->AddComponent<Managers::UIManager>();
        ui->popupParent = canvas;
        ui->settingsPanelTemplate = Template("SettingsPanel", scenes::BuildSettingsPopup);
        ui->winPanelTemplate =
            Template("WinPanel", [](Ref<Object> parent) { return Object::Create("WinPanel", parent); });
        ui->gameplayUIElements = {topBar};
    });
    tw.world().LoadScene("Gameplay");
    tw.Step();
    ui->ShowSettingsPanel();
    auto settings = ui->currentPopup->GetComponent<SettingsManager>();
    ASSERT_TRUE(settings);
    tw.Step();
    EXPECT_FALSE(topBar->activeSelf());
    // Asked for while the settings are still open, the win panel must not replace them. It waits
    // until the close button frees the place of the current popup.
    ui->ShowWinPanel();
    EXPECT_EQ(ui->currentPopup->name(), "SettingsPanel") << "the win is kept back";

    settings->closeButton->onClick.Invoke();
    tw.Step();
    EXPECT_FALSE(settings) << "released: the popup is gone";
    ASSERT_TRUE(ui->currentPopup);
    EXPECT_EQ(ui->currentPopup->name(), "WinPanel") << "the empty board and tray are a win";
}

}  // namespace
