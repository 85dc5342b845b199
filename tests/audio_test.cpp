#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "temp_dir.h"

using namespace platform;

namespace {

std::shared_ptr<AudioClip> Clip(std::string name, float seconds) {
    return std::make_shared<AudioClip>(std::move(name), seconds);
}

// The listener volume is static state shared by the whole process, so it is put back to 1 before
// and after a test; a value left behind would scale the volumes expected elsewhere.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override { Audio::SetListenerVolume(1); }
    void TearDown() override { Audio::SetListenerVolume(1); }

    // The source gets a two-second clip, which the time spans in the tests below rely on.
    Ref<AudioSource> Source(std::string name = "source") {
        auto s = Object::Create(std::move(name))->AddComponent<AudioSource>();
        s->clip = Clip("music", 2.0f);
        return s;
    }

    headless::TestWorld tw;
    Audio::Capture capture;
};

}  // namespace

TEST_F(AudioTest, MuteIsNotStop) {
    auto s = Source();
    s->mute = true;
    s->Play();
    tw.Step(3);
    // Time must advance while muted, and the captured volume stays at 1: mute is recorded as a
    // flag of its own and does not show up as volume 0.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->time(), 0);
    ASSERT_EQ(capture.Plays().size(), 1u);
    EXPECT_TRUE(capture.Plays()[0].muted);
    EXPECT_FLOAT_EQ(capture.Plays()[0].volume, 1);
    EXPECT_EQ(capture.Plays()[0].source, s);
}

TEST_F(AudioTest, UnPauseActsOnlyOnAPausedSource) {
    auto s = Source();
    // Nothing has been started yet, so there is nothing to resume.
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    tw.Step(6);
    // The position reached while playing serves as the reference: a needless UnPause must not move
    // it, and a pause must hold it there through six more steps.
    const float before = s->time();
    s->UnPause();
    EXPECT_FLOAT_EQ(s->time(), before);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    tw.Step(6);
    EXPECT_FLOAT_EQ(s->time(), before);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    tw.Step();
    EXPECT_GT(s->time(), before);

    // Stop ends the paused state too, so UnPause cannot revive the source. The single captured
    // play shows that resuming does not count as a new start.
    s->Stop();
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(capture.Plays().size(), 1u);
}

TEST_F(AudioTest, PlayRestartsFromTheBeginning) {
    auto s = Source();
    s->Play();
    // Half a second into a two-second clip, so the second Play interrupts a running one. It
    // rewinds to 0 and is captured as a play of its own.
    tw.StepSeconds(0.5);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(capture.Plays().size(), 2u);
}

TEST_F(AudioTest, AClipEndsUnlessItLoops) {
    auto once = Source("once");
    auto looped = Source("looped");
    looped->loop = true;
    once->Play();
    looped->Play();
    // At 2.5 s the two-second clip is over. The looped source has wrapped round to about 0.5 s,
    // hence the bound of 1.
    tw.StepSeconds(2.5);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 1.0f);
}

TEST_F(AudioTest, OneShotsOverlapAndEachPlaysInFull) {
    auto s = Source();
    s->PlayOneShot(Clip("click", 0.2f));
    s->PlayOneShot(Clip("chime", 0.5f), 0.5f);
    // A null clip is ignored: it is neither counted as playing nor captured.
    s->PlayOneShot(nullptr);
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    // One-shots are counted apart from the source's own clip, so isPlaying stays false while they
    // sound.
    EXPECT_FALSE(s->isPlaying());
    // 0.25 s outlasts the 0.2 s click but not the 0.5 s chime; 0.3 s more brings the total to 0.55
    // s and ends the chime as well.
    tw.StepSeconds(0.25);
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    tw.StepSeconds(0.3);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    ASSERT_EQ(capture.Plays().size(), 2u);
    EXPECT_TRUE(capture.Plays()[1].oneShot);
    EXPECT_FLOAT_EQ(capture.Plays()[1].volume, 0.5f);
}

TEST_F(AudioTest, ListenerVolumeScalesEverySourceButThoseThatIgnoreIt) {
    auto plain = Source("plain");
    auto ignoring = Source("ignoring");
    ignoring->ignoreListenerVolume = true;
    plain->SetVolume(0.5f);
    ignoring->SetVolume(0.5f);
    Audio::SetListenerVolume(0.4f);
    plain->PlayOneShot(plain->clip, 0.8f);
    ignoring->PlayOneShot(ignoring->clip, 0.8f);
    plain->Play();
    ASSERT_EQ(capture.Plays().size(), 3u);
    // A one-shot multiplies source, call and listener volume: 0.5 * 0.8 * 0.4 = 0.16. Ignoring the
    // listener leaves 0.5 * 0.8 = 0.4, and a plain Play has no call volume, so 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(capture.Plays()[0].volume, 0.16f);
    EXPECT_FLOAT_EQ(capture.Plays()[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(capture.Plays()[2].volume, 0.2f);
}

TEST_F(AudioTest, VolumesAreClampedToTheUnitRange) {
    auto s = Source();
    // Pairs of given and kept value. NaN needs its own case because it compares false with both
    // bounds; it must come out as 0, while infinity is cut to 1.
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-1, 0}, {2, 1}, {NAN, 0}, {INFINITY, 1}};
    for (auto [given, kept] : cases) {
        s->SetVolume(given);
        EXPECT_EQ(s->volume(), kept) << given;
        Audio::SetListenerVolume(given);
        EXPECT_EQ(Audio::ListenerVolume(), kept) << given;
    }
}

TEST_F(AudioTest, AllActiveListsSourcesOnActiveObjectsInCreationOrder) {
    auto a = Source("a");
    auto hidden = Source("hidden");
    auto off = Source("off");
    // An inactive object drops its source from the list, whereas a disabled component on an active
    // object stays in it.
    hidden->object().SetActive(false);
    off->SetEnabled(false);
    std::vector<std::string> names;
    for (auto& s : AudioSource::AllActive())
        names.push_back(s->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "off"}));
}

TEST_F(AudioTest, ASwitchedOffOrInactiveSourceStopsAndDoesNotPlay) {
    auto s = Source();
    s->Play();
    s->PlayOneShot(s->clip);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);

    // Calls made while the source is off have no effect and are not captured.
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);

    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());  // started on enable
    s->object().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // The three are the first Play, the first one-shot and the start on enable.
    EXPECT_EQ(capture.Plays().size(), 3u);
}

TEST_F(AudioTest, PlayOnStartStartsTheClipWhenTheSceneEnablesTheSource) {
    Ref<AudioSource> starting, silent;
    // The sources are made inside the scene callback, so both references are empty until the scene
    // has been loaded.
    tw.world().RegisterScene("S", 0, [&] {
        starting = Source("starting");
        silent = Source("silent");
        silent->playOnStart = false;
    });
    tw.world().LoadScene("S");
    tw.Step();
    EXPECT_TRUE(starting->isPlaying());
    EXPECT_FALSE(silent->isPlaying());
}

namespace {

// An output that keeps each voice's state, to check what the model hands the mixer.
struct FakeOutput : AudioOutput {
    struct Voice {
        std::string clip;
        bool loop;
        float volume;
        bool paused = false;
        bool sounding = true;
    };
    std::map<int, Voice> voices;
    // Voices stay in the map after they stop, so size plus one gives a fresh id: 1, 2, 3 in order
    // of starting. The output test below addresses voices by these numbers.
    int Start(const AudioClip& clip, bool loop, float volume) override {
        int id = static_cast<int>(voices.size()) + 1;
        voices[id] = {clip.name(), loop, volume};
        return id;
    }
    // at() throws for an id that Start did not hand out, so a call for an unknown voice fails the
    // test rather than creating an entry.
    void SetVolume(int voice, float volume) override { voices.at(voice).volume = volume; }
    void SetPaused(int voice, bool paused) override { voices.at(voice).paused = paused; }
    void Stop(int voice) override { voices.at(voice).sounding = false; }
    bool IsSounding(int voice) const override { return voices.at(voice).sounding; }
};

}  // namespace

TEST_F(AudioTest, TheOutputHearsMuteAndVolumeChangesEveryFrame) {
    FakeOutput out;
    Audio::SetOutput(&out);
    auto music = Source("music");
    music->loop = true;
    music->mute = true;
    music->Play();
    music->PlayOneShot(Clip("chime", 1), 0.5f);
    ASSERT_EQ(out.voices.size(), 2u);
    EXPECT_TRUE(out.voices[1].loop);
    EXPECT_EQ(out.voices[1].volume, 0);  // muted, yet started
    EXPECT_EQ(out.voices[2].volume, 0);

    music->mute = false;
    Audio::SetListenerVolume(0.5f);
    tw.Step();
    // Voices already sounding take up the new values on the next step: 1 * 0.5 for the clip and
    // 0.5 * 0.5 = 0.25 for the one-shot.
    EXPECT_FLOAT_EQ(out.voices[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(out.voices[2].volume, 0.25f);

    music->Pause();
    EXPECT_TRUE(out.voices[1].paused && out.voices[2].paused);
    music->UnPause();
    music->Play();  // the old voice makes way for the restart
    EXPECT_FALSE(out.voices[1].sounding);
    EXPECT_TRUE(out.voices[3].sounding);
    music->Stop();
    // Stop on the source silences the one-shot along with the restarted clip.
    EXPECT_FALSE(out.voices[2].sounding || out.voices[3].sounding);
    // The output is a local variable, so it has to be detached before it goes out of scope.
    Audio::SetOutput(nullptr);
}

TEST(AudioClipTest, LoadsNameAndLengthFromTheWavFile) {
    auto clip = Resources::Load<AudioClip>("Audio/match");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "match");
    EXPECT_NEAR(clip->length(), 0.52f, 1e-3f);
    // Loading the same path again gives back the same clip, not a second copy.
    EXPECT_EQ(Resources::Load<AudioClip>("Audio/match"), clip);
}

TEST(AudioClipTest, MissingOrBrokenFilesGiveNoneAndAnErrorNamingThePath) {
    TempDir dir;
    // The file has the RIFF and WAVE marks but no usable chunks after them, so it is found and
    // then fails to parse.
    dir.Write("Audio/broken.wav", "RIFF....WAVEjunk");
    Resources::SetRoot(dir.Path());
    Log::Capture logs;
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/broken"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Audio/absent"));
    // The resource root is shared, so it is restored before the assertions; a failed ASSERT
    // returns at once and would leave later tests looking in the temporary directory.
    Resources::SetRoot(CORVANTH_RESOURCES_DIR);
    ASSERT_EQ(logs.Entries().size(), 2u);
    EXPECT_NE(logs.Entries()[0].text.find("Audio/broken"), std::string::npos);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Audio clip not found: Audio/absent"));
}
