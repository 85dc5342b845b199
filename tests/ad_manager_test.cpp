/*
 * Drives AdManager frame by frame in a headless world and checks its action queue, loading and
 * retries, interstitial pacing, rewarded ads and threading. AdScene sets up the world with the
 * audio and ad services and runs one frame, so a test begins after initialisation. Ad reports
 * travel through the service's queue and take effect in a later frame, which is why tests step the
 * world between an event and its check. Results are read from the offline network's call list, the
 * log and continuations made by Counter and Record. Tests that decide themselves when an ad loads,
 * opens or closes use ManualAdNetwork.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Assets/Scripts/Managers/AdManager.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "manual_ad_network.h"
#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "scenes/ad_template.h"
#include "scenes/audio_template.h"

using namespace platform;
using Velmora::Corvanth::Managers::AdManager;

namespace {

using Strings = std::vector<std::string>;

// Logged compares whole lines, so these texts must match the service's messages to the letter.
constexpr const char* kNotReady = "[AdManager] Interstitial not ready. Skipping.";
constexpr const char* kTimerNotReady =
    "[AdManager] 5 Minute Timer hit, but Interstitial not ready. Skipping.";
constexpr const char* kRewardedNotReady = "[AdManager] Rewarded Ad not ready!";
constexpr const char* kRewardGranted = "[AdManager] Player watched the ad! Granting reward.";

// A world with the audio service and the ad service, past its first frame. `before` runs ahead of
// that frame, to script the network or change the service's settings.
struct AdScene {
    // The order matters: the frame time is set before any frame runs, and `before` comes after the
    // services exist but ahead of the frame in which they start. Tests over minutes pass 0.5 as
    // the frame time, so 300 s take 600 frames and not 18000.
    explicit AdScene(std::function<void(AdScene&)> before = nullptr, double frameTime = 1.0 / 60) {
        tw.SetFrameTime(frameTime);
        audio = scenes::AddAudioManager();
        ads = scenes::AddAdManager();
        if (before) before(*this);
        tw.Step();
    }

    // Matches the start of the call, so "load interstitial" counts loads whatever unit id follows
    // it.
    int Calls(std::string_view prefix) {
        int n = 0;
        for (const auto& call : tw.ads().calls())
            if (call.starts_with(prefix)) ++n;
        return n;
    }
    int Logged(LogLevel level, std::string_view text) {
        int n = 0;
        for (const auto& entry : tw.logs().Entries())
            if (entry.level == level && entry.text == text) ++n;
        return n;
    }
    bool MusicPlaying() const { return audio->bgmSource()->isPlaying(); }
    OfflineAdScript& script() { return tw.ads().script(); }

    // Declared ahead of the references, so the world is destroyed after them.
    headless::TestWorld tw;
    Ref<AudioManager> audio;
    Ref<AdManager> ads;
};

// The action keeps a reference to the counter, which therefore has to outlive any frame that may
// still run the action.
AdManager::Action Counter(int& runs) {
    return [&runs] { ++runs; };
}

// The text is copied into the action, but the list is held by reference and must outlive it.
AdManager::Action Record(Strings& seen, std::string what) {
    return [&seen, what] { seen.push_back(what); };
}

}  // namespace

// ---- Main-thread queue ------------------------------------------------------

TEST(AdManagerQueueTest, ActionsFromOtherThreadsRunInTheNextFrameInOrderOfArrival) {
    AdScene scene;
    Strings seen;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    // Each thread is joined before the next one starts, which fixes the order of arrival and makes
    // the expected list exact.
    for (const char* name : {"first", "second", "third"})
        std::thread([&, name] {
            scene.ads->RunOnMainThread([&, name] {
                seen.push_back(name);
                ranOn.push_back(std::this_thread::get_id());
            });
            // A null action after each real one must neither stop the drain nor disturb the order.
            scene.ads->RunOnMainThread(nullptr);
        }).join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the frame";
    scene.tw.Step();
    EXPECT_EQ(seen, (Strings{"first", "second", "third"}));
    for (auto id : ranOn)
        EXPECT_EQ(id, mainThread);
}

TEST(AdManagerQueueTest, AThrowingActionLogsOneErrorNamingItAndTheRestStillRun) {
    // Standard exceptions are reported with their type and message. A thrown int has neither, so
    // it takes the "unknown exception" line.
    struct Case {
        std::function<void()> fault;
        std::string line;
    } cases[] = {
        {[] { throw std::runtime_error("boom"); },
         "[AdManager] Exception in main thread dispatcher: std::runtime_error: boom"},
        {[] { throw std::out_of_range("index 9"); },
         "[AdManager] Exception in main thread dispatcher: std::out_of_range: index 9"},
        {[] { throw 7; }, "[AdManager] Exception in main thread dispatcher: unknown exception"},
    };
    for (const Case& c : cases) {
        AdScene scene;
        Strings seen;
        scene.ads->RunOnMainThread(Record(seen, "before"));
        scene.ads->RunOnMainThread(c.fault);
        scene.ads->RunOnMainThread(Record(seen, "after"));
        // Cleared after queueing, so the log holds just what the next frame writes and the entry
        // count below is exact.
        scene.tw.ClearLogs();
        scene.tw.Step();
        EXPECT_EQ(seen, (Strings{"before", "after"})) << c.line;
        ASSERT_EQ(scene.tw.logs().Entries().size(), 1u) << c.line;
        EXPECT_EQ(scene.tw.logs().Entries()[0].level, LogLevel::Error);
        EXPECT_EQ(scene.tw.logs().Entries()[0].text, c.line);
    }
}

TEST(AdManagerQueueTest, AnActionQueuedByAnActionRunsInTheSameDrainAfterThoseAlreadyQueued) {
    AdScene scene;
    Strings seen;
    auto& ads = *scene.ads;
    // "b" is already waiting when "a" queues "c". Seeing all three after a single frame shows that
    // the drain goes on until the queue is empty, and does not stop at the actions present when it
    // began.
    ads.RunOnMainThread([&] {
        seen.push_back("a");
        ads.RunOnMainThread(Record(seen, "c"));
    });
    ads.RunOnMainThread(Record(seen, "b"));
    scene.tw.Step();
    EXPECT_EQ(seen, (Strings{"a", "b", "c"}));
}

TEST(AdManagerQueueTest, QueuedActionsWaitWhileTheServiceIsSwitchedOff) {
    AdScene scene;
    int runs = 0;
    // Switching the service off stops the draining but not the queueing: the action survives three
    // frames and runs in the first one after the service is on again.
    scene.ads->SetEnabled(false);
    scene.ads->RunOnMainThread(Counter(runs));
    scene.tw.Step(3);
    EXPECT_EQ(runs, 0);
    scene.ads->SetEnabled(true);
    scene.tw.Step();
    EXPECT_EQ(runs, 1);
}

// ---- Service, initialisation, ids -------------------------------------------

TEST(AdManagerTest, TheFirstServiceInitialisesTheNetworkOnceLoadsBothAdsAndSurvivesSceneLoads) {
    AdScene scene;
    // The whole list is compared, which covers the order, the unit ids and the absence of a second
    // load.
    EXPECT_EQ(scene.tw.ads().calls(), (Strings{"initialize", "load interstitial offline-test-interstitial",
                                               "load rewarded offline-test-rewarded"}));
    EXPECT_EQ(scene.Logged(LogLevel::Info, "[AdManager] SDK Initialized! Loading ads..."), 1);
    EXPECT_TRUE(scene.ads->IsRewardedReady());
    EXPECT_EQ(AdManager::Instance(), scene.ads);

    // The new scene's builder adds a second service. It has to give way to the first, which keeps
    // the instance and does not initialise the network again.
    scene.tw.world().RegisterScene("Next", 5, [] { scenes::AddAdManager(); });
    scene.tw.world().LoadScene("Next");
    scene.tw.Step(2);
    EXPECT_EQ(AdManager::Instance(), scene.ads);
    EXPECT_EQ(Object::FindAllOfType<AdManager>().size(), 1u) << "the copy destroyed itself";
    EXPECT_EQ(scene.Calls("initialize"), 1);
}

TEST(AdManagerTest, EachLoadAsksForTheRunningPlatformsUnit) {
    struct Case {
        RunningPlatform platform;
        Strings loads;
        std::string banner;
    } cases[] = {
        {RunningPlatform::IOS,
         {"load interstitial ios-i", "load rewarded ios-r"},
         "[AdManager] Placeholder: Load Banner Ad logic using ID: ios-b"},
        {RunningPlatform::Android,
         {"load interstitial droid-i", "load rewarded droid-r"},
         "[AdManager] Placeholder: Load Banner Ad logic using ID: droid-b"},
        {RunningPlatform::Desktop,
         {"load interstitial droid-i", "load rewarded droid-r"},
         "[AdManager] Placeholder: Load Banner Ad logic using ID: droid-b"},
    };
    for (const Case& c : cases) {
        // Set before the scene is built, because the ids are chosen when the first loads go out
        // during the constructor's frame.
        Application::SetPlatform(c.platform);
        AdScene scene([](AdScene& s) {
            // The order is banner, interstitial, rewarded, first for Android and then for iOS.
            // Desktop uses the Android ids, as the third case shows.
            s.ads->adUnitIds = {"droid-b", "droid-i", "droid-r", "ios-b", "ios-i", "ios-r"};
        });
        Strings loads = scene.tw.ads().calls();
        // Drops the leading "initialize" so that the two loads remain.
        loads.erase(loads.begin());
        EXPECT_EQ(loads, c.loads);
        scene.ads->LoadBannerAd();
        scene.ads->ShowBannerAd();
        scene.ads->HideBannerAd();
        EXPECT_EQ(scene.Logged(LogLevel::Info, c.banner), 1);
        EXPECT_EQ(scene.Logged(LogLevel::Info, "[AdManager] Placeholder: Show Banner Ad"), 1);
        EXPECT_EQ(scene.Logged(LogLevel::Info, "[AdManager] Placeholder: Hide Banner Ad"), 1);
        // Three calls are the initialisation and the two loads; the banner methods just log.
        EXPECT_EQ(scene.tw.ads().calls().size(), 3u) << "no banner is requested";
    }
    // The platform setting outlives the scene, so it is put back for the tests that follow.
    Application::SetPlatform(RunningPlatform::Desktop);
}

// ---- Interstitial pacing ----------------------------------------------------

TEST(AdManagerTest, TheIntervalDecidesWhichFinishedLevelsShowAnInterstitial) {
    // With an interval of 3 the third and sixth calls show an ad and the others continue at once,
    // giving "..S..S".
    struct Case {
        int interval;
        std::string shown;  // per call: S shown, . continued at once
    } cases[] = {{1, "SSSSSS"}, {3, "..S..S"}};
    for (const Case& c : cases) {
        AdScene scene([&](AdScene& s) { s.ads->interstitialInterval = c.interval; });
        std::string shown;
        for (int i = 0; i < 6; ++i) {
            int runs = 0;
            // A show reaches the network within the call itself, so comparing the count before and
            // after tells the two outcomes apart. A shown ad must not have run the continuation
            // yet.
            const int before = scene.Calls("show interstitial");
            scene.ads->ShowInterstitialIfDue(Counter(runs));
            const bool show = scene.Calls("show interstitial") > before;
            shown += show ? 'S' : '.';
            EXPECT_EQ(runs, show ? 0 : 1) << c.interval << " call " << i;
            // Two frames let the ad close, run its continuation and load its successor, so that
            // one is ready for the next call.
            scene.tw.Step(2);
            EXPECT_EQ(runs, 1) << c.interval << " call " << i;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(scene.Logged(LogLevel::Warning, kNotReady), 0);
    }
}

TEST(AdManagerTest, DueButNotReadyWarnsReloadsContinuesAtOnceAndStaysDue) {
    // With an interval of 2 the first call merely counts. The second is due and warns, and the
    // third warns as well, because a failed attempt does not reset the count; a reset would give
    // ".W.".
    struct Case {
        int interval;
        std::string warned;  // per call: W warned, . not due
    } cases[] = {{1, "WWW"}, {2, ".WW"}};
    for (const Case& c : cases) {
        AdScene scene([&](AdScene& s) {
            s.ads->interstitialInterval = c.interval;
            s.script().fill = false;
        });
        std::string warned;
        for (int i = 0; i < 3; ++i) {
            const int warnings = scene.Logged(LogLevel::Warning, kNotReady);
            const int loads = scene.Calls("load interstitial");
            int runs = 0;
            scene.ads->ShowInterstitialIfDue(Counter(runs));
            EXPECT_EQ(runs, 1);
            const bool warning = scene.Logged(LogLevel::Warning, kNotReady) == warnings + 1;
            warned += warning ? 'W' : '.';
            // A call that is not due must not start a load.
            EXPECT_EQ(scene.Calls("load interstitial"), loads + (warning ? 1 : 0)) << "a fresh load";
            // Lets the failure of that load reach the service. Until then it counts as in flight
            // and the next call would start no new one.
            scene.tw.Step();
        }
        EXPECT_EQ(warned, c.warned);
        EXPECT_EQ(scene.Calls("show interstitial"), 0);
        // A missing continuation has to be accepted on this path too.
        scene.ads->ShowInterstitialIfDue(nullptr);
    }
}

TEST(AdManagerTest, AShownInterstitialPausesTheMusicThenResumesItReloadsAndContinuesOnce) {
    AdScene scene;
    // Constructed after the scene, so the service has initialised with the offline network and the
    // loads from here on go to this one.
    ManualAdNetwork network;
    scene.ads->LoadInterstitialAd();  // the offline ad goes; the manual network loads the next
    auto ad = network.FillInterstitial();
    scene.tw.Step();
    ASSERT_TRUE(scene.MusicPlaying());

    int runs = 0;
    bool musicAtContinuation = false;
    size_t loadsAtContinuation = 0;
    // Records the state at the moment the continuation runs. The music must be back and the next
    // load requested by then, not merely at the end of the frame.
    scene.ads->ShowInterstitialIfDue([&] {
        ++runs;
        musicAtContinuation = scene.MusicPlaying();
        loadsAtContinuation = network.interstitialLoads.size();
    });
    EXPECT_TRUE(ad->shown);
    ad->Opened();
    // The opened report is queued like the others, so the music stops in this frame.
    scene.tw.Step();
    EXPECT_FALSE(scene.MusicPlaying());
    EXPECT_EQ(runs, 0);

    ad->Closed();
    scene.tw.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(musicAtContinuation);
    EXPECT_EQ(loadsAtContinuation, 1u) << "the next interstitial was loading before the continuation";
    EXPECT_TRUE(ad->destroyed);
    // Further frames must not run the continuation again.
    scene.tw.Step(3);
    EXPECT_EQ(runs, 1);
}

TEST(AdManagerTest, EveryWayAShownInterstitialEndsContinuesOnce) {
    using Event = std::function<void(ManualAdNetwork::Interstitial&)>;
    const Event closed = [](auto& ad) { ad.Closed(); };
    const Event failed = [](auto& ad) { ad.Failed("Internal error"); };
    // Error lines count failures alone, while the continuation must run once in each case,
    // whichever event comes first and whether or not a second follows.
    struct Case {
        const char* what;
        std::vector<Event> events;
        int errorLines;
    } cases[] = {
        {"closed", {closed}, 0},
        {"failed to show", {failed}, 1},
        {"closed, then failed", {closed, failed}, 1},
        {"failed, then closed", {failed, closed}, 1},
        {"closed twice", {closed, closed}, 0},
    };
    for (const Case& c : cases) {
        AdScene scene;
        ManualAdNetwork network;
        scene.ads->LoadInterstitialAd();
        auto ad = network.FillInterstitial();
        scene.tw.Step();
        int runs = 0;
        scene.ads->ShowInterstitialIfDue(Counter(runs));
        // All events are sent before a single frame, so a pair is handled in the same drain. The
        // second event must find the continuation already used up.
        ad->Opened();
        for (const auto& event : c.events)
            event(*ad);
        scene.tw.Step();
        EXPECT_EQ(runs, 1) << c.what;
        EXPECT_EQ(scene.Logged(LogLevel::Error, "[AdManager] Interstitial failed: Internal error"),
                  c.errorLines)
            << c.what;
        EXPECT_TRUE(scene.MusicPlaying()) << c.what;
        // The ending also starts one reload, not one per event.
        EXPECT_EQ(network.interstitialLoads.size(), 1u) << c.what;
    }
}

TEST(AdManagerTest, AFailingLoadLogsOneErrorAndRetriesUntilOneSucceeds) {
    struct Case {
        std::string loadError;
        std::string interstitialLine;
        std::string rewardedLine;
    } cases[] = {
        {"No fill", "[AdManager] Interstitial failed to load: No fill",
         "[AdManager] Rewarded Ad failed to load: No fill"},
        {"", "[AdManager] Interstitial failed to load: ", "[AdManager] Rewarded Ad failed to load: "},
    };
    for (const Case& c : cases) {
        AdScene scene(
            [&](AdScene& s) {
                s.script().fill = false;
                s.script().loadError = c.loadError;
            },
            0.5);
        // `at` is the time since the end of the scene's first frame; the loads are running totals
        // up to then.
        struct Expect {
            double at;
            int interstitialLoads, rewardedLoads;
        };
        double now = 0;
        // Retries follow each failure by 15 s (30 s) once its report has reached the main thread.
        for (Expect e : {Expect{14.5, 1, 1}, {16, 2, 1}, {29.5, 2, 1}, {31.5, 3, 2}, {62.5, 5, 3}}) {
            // StepSeconds takes a span, so the time already covered is subtracted: from 14.5 to 16
            // it steps 1.5 s.
            scene.tw.StepSeconds(e.at - now);
            now = e.at;
            EXPECT_EQ(scene.Calls("load interstitial"), e.interstitialLoads) << e.at;
            EXPECT_EQ(scene.Calls("load rewarded"), e.rewardedLoads) << e.at;
            // Every load fails here, so the number of error lines must equal the number of loads.
            EXPECT_EQ(scene.Logged(LogLevel::Error, c.interstitialLine), e.interstitialLoads) << e.at;
            EXPECT_EQ(scene.Logged(LogLevel::Error, c.rewardedLine), e.rewardedLoads) << e.at;
        }
        scene.script().fill = true;
        // Long enough for several retry periods, yet the totals grow by one each, from 5 to 6 and
        // from 3 to 4, because a successful load ends the retrying.
        scene.tw.StepSeconds(100);
        EXPECT_EQ(scene.Calls("load interstitial"), 6) << "the next retry loads, and retrying stops";
        EXPECT_EQ(scene.Calls("load rewarded"), 4) << "the next retry loads, and retrying stops";
        EXPECT_TRUE(scene.ads->IsRewardedReady());
    }
}

// With an interval of 2, one level is counted before the timer fires. The forced ad must clear
// both that count and the elapsed time.
TEST(AdManagerTest, TheTimerForcesAnInterstitialAfterFiveMinutesAndRestartsBothCounters) {
    AdScene scene([](AdScene& s) { s.ads->interstitialInterval = 2; }, 0.5);
    int runs = 0;
    scene.ads->ShowInterstitialIfDue(Counter(runs));  // one level counted
    scene.tw.StepSeconds(299);
    EXPECT_EQ(scene.Calls("show interstitial"), 0);
    scene.tw.StepSeconds(1);
    EXPECT_EQ(scene.Calls("show interstitial"), 1);
    scene.tw.Step(2);
    EXPECT_EQ(runs, 1) << "the forced ad has no continuation";

    // Had the count been kept, this would be the second level and an ad would show. It counts as
    // the first, so the call continues at once.
    scene.ads->ShowInterstitialIfDue(Counter(runs));
    EXPECT_EQ(scene.Calls("show interstitial"), 1) << "the level count restarted at 0";
    // Two frames of 0.5 s have passed since the forced ad, which makes 299 s after this step and
    // 301 s after the next one.
    scene.tw.StepSeconds(298);
    EXPECT_EQ(scene.Calls("show interstitial"), 1) << "the time restarted at 0";
    scene.tw.StepSeconds(2);
    EXPECT_EQ(scene.Calls("show interstitial"), 2);
}

TEST(AdManagerTest, TheTimerWithNoInterstitialReadyWarnsRestartsAndKeepsTheLevelCount) {
    AdScene scene(
        [](AdScene& s) {
            s.ads->interstitialInterval = 2;
            s.script().fill = false;
        },
        0.5);
    // Counts one level of the two needed; the end of the test depends on it.
    scene.ads->ShowInterstitialIfDue(nullptr);
    scene.tw.StepSeconds(300);
    EXPECT_EQ(scene.Logged(LogLevel::Warning, kTimerNotReady), 1);
    // The failed attempt restarts the clock, so the warning does not repeat each frame while no ad
    // is there.
    scene.tw.StepSeconds(299);
    EXPECT_EQ(scene.Logged(LogLevel::Warning, kTimerNotReady), 1) << "the next attempt is a full 300 s later";
    scene.tw.StepSeconds(1);
    EXPECT_EQ(scene.Logged(LogLevel::Warning, kTimerNotReady), 2);

    scene.script().fill = true;
    // Longer than the 15 s retry delay, so a retry has fetched an interstitial by now. The
    // assertion that follows makes sure the timer has not spent it.
    scene.tw.StepSeconds(16);
    ASSERT_EQ(scene.Calls("show interstitial"), 0);
    // The second level reaches the interval of 2. If the timer's failed attempt had cleared the
    // count, nothing would show here.
    scene.ads->ShowInterstitialIfDue(nullptr);
    EXPECT_EQ(scene.Calls("show interstitial"), 1) << "the level counted before the timer still counts";
}

// ---- Rewarded ads -----------------------------------------------------------

TEST(AdManagerTest, RewardedAdOutcomes) {
    using Reward = OfflineAdScript::Reward;
    // The closing continuation runs however the ad ends, even when it fails to show, so callers
    // can treat it as the end. The reward continuation runs only for an earned reward and may come
    // after the close.
    struct Case {
        const char* what;
        std::function<void(OfflineAdScript&)> script;
        Strings continuations;
        int rewardLines;
        int errorLines;
    } cases[] = {
        {"watched, reward reported first", [](auto&) {}, {"reward", "closed"}, 1, 0},
        {"watched, reward reported after the close",
         [](auto& s) { s.reward = Reward::AfterClose; },
         {"closed", "reward"},
         1,
         0},
        {"closed early", [](auto& s) { s.reward = Reward::Never; }, {"closed"}, 0, 0},
        {"failed to show", [](auto& s) { s.showError = "Internal error"; }, {"closed"}, 0, 1},
    };
    for (const Case& c : cases) {
        AdScene scene;
        // The script is changed after the ad has loaded, so it affects just the showing and its
        // reports.
        c.script(scene.script());
        Strings seen;
        scene.ads->ShowRewarded(Record(seen, "reward"), Record(seen, "closed"));
        EXPECT_EQ(scene.Calls("show rewarded offline-test-rewarded"), 1) << c.what;
        EXPECT_TRUE(scene.ads->IsRewardedShowing()) << c.what;
        // The reports are waiting in the queue; no continuation may run inside ShowRewarded when
        // an ad is shown.
        EXPECT_TRUE(seen.empty()) << c.what;
        scene.tw.Step();
        EXPECT_EQ(seen, c.continuations) << c.what;
        EXPECT_EQ(scene.Logged(LogLevel::Info, kRewardGranted), c.rewardLines) << c.what;
        EXPECT_EQ(scene.Logged(LogLevel::Error, "[AdManager] Rewarded ad failed: Internal error"),
                  c.errorLines)
            << c.what;
        EXPECT_FALSE(scene.ads->IsRewardedShowing()) << c.what;
        EXPECT_TRUE(scene.MusicPlaying()) << c.what;
        // The first load was made at the start, the second follows the end of the ad.
        EXPECT_EQ(scene.Calls("load rewarded"), 2) << c.what << ": the next one loads";
        scene.tw.Step(3);
        EXPECT_EQ(seen, c.continuations) << c.what << ": each once";
    }
}

TEST(AdManagerTest, RewardedNotReadyWarnsReportsTheEndAtOnceAndReloads) {
    AdScene scene([](AdScene& s) { s.script().fill = false; });
    Strings seen;
    scene.ads->ShowRewarded(Record(seen, "reward"), Record(seen, "closed"));
    // Checked before any frame: with no ad to show, the end is reported inside the call, and no
    // reward is given.
    EXPECT_EQ(seen, Strings{"closed"});
    EXPECT_EQ(scene.Logged(LogLevel::Warning, kRewardedNotReady), 1);
    // One load failed at the start and the call itself starts another.
    EXPECT_EQ(scene.Calls("load rewarded"), 2);
    scene.tw.Step(3);
    EXPECT_EQ(seen, Strings{"closed"});
}

TEST(AdManagerTest, RewardedWithoutContinuationsStillShows) {
    AdScene scene;
    scene.ads->ShowRewarded(nullptr, nullptr);
    scene.tw.Step();
    EXPECT_EQ(scene.Calls("show rewarded"), 1);
    // The reward is still logged when nobody is waiting for it.
    EXPECT_EQ(scene.Logged(LogLevel::Info, kRewardGranted), 1);
}

TEST(AdManagerTest, AnEarnedRewardRestartsTheTimerAndAnEarlyCloseDoesNot) {
    using Reward = OfflineAdScript::Reward;
    // The ad is shown at 200 s. An earned reward restarts the 300 s clock, which moves the forced
    // ad to 500 s; an early close leaves it at 300 s.
    struct Case {
        Reward reward;
        double forcedAt;
    } cases[] = {{Reward::BeforeClose, 500}, {Reward::Never, 300}};
    for (const Case& c : cases) {
        AdScene scene([&](AdScene& s) { s.script().reward = c.reward; }, 0.5);
        scene.tw.StepSeconds(200);
        scene.ads->ShowRewarded(nullptr, nullptr);
        // Stops 1 s short of the expected moment, after 299 s or 99 s more. The 1.5 s step further
        // down then passes it.
        scene.tw.StepSeconds(c.forcedAt - 200 - 1);
        EXPECT_EQ(scene.Calls("show interstitial"), 0) << c.forcedAt;
        scene.tw.StepSeconds(1.5);
        EXPECT_EQ(scene.Calls("show interstitial"), 1) << c.forcedAt;
    }
}

// ---- A showing ad is kept; one load at a time -------------------------------

class AdManagerManualTest : public ::testing::Test {
  protected:
    // Asks for both ads again, because the service already holds the offline ones from the scene's
    // first frame. The closing frame hands the manual ads over, so a test starts with both ready
    // and no load pending.
    void SetUp() override {
        scene.ads->LoadInterstitialAd();
        interstitial = network.FillInterstitial();
        scene.ads->LoadRewardedAd();
        rewarded = network.FillRewarded();
        scene.tw.Step();
    }

    // Must stand before the network: the service initialises with the offline network while this
    // member is built, and the manual one takes over afterwards.
    AdScene scene;
    ManualAdNetwork network;
    std::shared_ptr<ManualAdNetwork::Interstitial> interstitial;
    std::shared_ptr<ManualAdNetwork::Rewarded> rewarded;
};

TEST_F(AdManagerManualTest, AShowingInterstitialIsLeftAloneByTheNotReadyPaths) {
    Strings seen;
    scene.ads->ShowInterstitialIfDue(Record(seen, "first"));
    interstitial->Opened();
    scene.tw.Step();
    // The ad on screen belongs to "first". This call has to continue at once without replacing the
    // waiting continuation.
    scene.ads->ShowInterstitialIfDue(Record(seen, "second"));
    EXPECT_EQ(seen, Strings{"second"}) << "continues at once";
    scene.ads->ForceShowInterstitial();
    scene.ads->ShowRewarded(Record(seen, "reward"), Record(seen, "rewarded closed"));
    EXPECT_EQ(seen, (Strings{"second", "rewarded closed"}));
    EXPECT_FALSE(rewarded->shown) << "no rewarded ad over the interstitial";
    EXPECT_FALSE(interstitial->destroyed);
    EXPECT_FALSE(rewarded->destroyed);
    // The not-ready paths usually reload, and a reload destroys the ad the service holds. With one
    // on screen they must therefore request nothing.
    EXPECT_TRUE(network.interstitialLoads.empty());
    EXPECT_TRUE(network.rewardedLoads.empty());
    EXPECT_FALSE(scene.MusicPlaying());

    interstitial->Closed();
    scene.tw.Step();
    // "first" was registered earliest but runs last, when its own ad closes.
    EXPECT_EQ(seen, (Strings{"second", "rewarded closed", "first"}));
    EXPECT_TRUE(scene.MusicPlaying());
    EXPECT_TRUE(scene.ads->IsRewardedReady());
}

TEST_F(AdManagerManualTest, AShowingRewardedAdIsLeftAloneAndKeepsItsContinuations) {
    Strings seen;
    scene.ads->ShowRewarded(Record(seen, "reward 1"), Record(seen, "closed 1"));
    rewarded->Opened();
    scene.tw.Step();
    EXPECT_TRUE(scene.ads->IsRewardedShowing());
    // The second request ends at once with its own closing continuation and must not overwrite the
    // pair that belongs to the showing ad.
    scene.ads->ShowRewarded(Record(seen, "reward 2"), Record(seen, "closed 2"));
    scene.ads->ShowInterstitialIfDue(Record(seen, "level"));
    EXPECT_EQ(seen, (Strings{"closed 2", "level"}));
    EXPECT_FALSE(interstitial->shown) << "no interstitial over the rewarded ad";
    EXPECT_FALSE(rewarded->destroyed);
    EXPECT_TRUE(network.rewardedLoads.empty());

    rewarded->Reward();
    rewarded->Closed();
    scene.tw.Step();
    // The reports that arrive now go to the first request; "reward 2" must not appear at all.
    EXPECT_EQ(seen, (Strings{"closed 2", "level", "reward 1", "closed 1"}));
    EXPECT_FALSE(scene.ads->IsRewardedShowing());
    EXPECT_TRUE(scene.MusicPlaying());
}

TEST_F(AdManagerManualTest, TheTimerDoesNotFireOverAShowingAd) {
    scene.ads->maxTimeBetweenAds = 10;
    scene.ads->ShowRewarded(nullptr, nullptr);
    // The limit of 10 s passes while the rewarded ad is up, and the timer must neither show an ad
    // nor log its warning.
    scene.tw.StepSeconds(12);
    EXPECT_FALSE(interstitial->shown);
    EXPECT_EQ(scene.Logged(LogLevel::Warning, kTimerNotReady), 0);
    // Closed without a reward, so the clock is not restarted. The time already over the limit
    // makes the timer fire in the next frames.
    rewarded->Closed();
    scene.tw.Step(2);
    EXPECT_TRUE(interstitial->shown) << "the timer fires once the rewarded ad is gone";
}

TEST_F(AdManagerManualTest, ALoadInFlightIsNotStartedTwiceAndARetryKeepsALoadedAd) {
    // Loading while an ad is held destroys that ad and requests another, which leaves exactly one
    // load in flight.
    scene.ads->LoadInterstitialAd();
    ASSERT_TRUE(interstitial->destroyed);
    ASSERT_EQ(network.interstitialLoads.size(), 1u);
    for (int i = 0; i < 3; ++i)
        scene.ads->ShowInterstitialIfDue(nullptr);
    // Together with the three calls above and the direct load below, this makes five requests,
    // none of which may add a second load.
    scene.ads->ForceShowInterstitial();
    scene.ads->LoadInterstitialAd();
    EXPECT_EQ(network.interstitialLoads.size(), 1u);

    // The load fails, a retry is due in 15 s; meanwhile a not-ready call loads one that arrives.
    network.interstitialLoads.front().onLoaded(nullptr, AdError{"Timeout"});
    // The callback was invoked by hand, so the answered request has to be removed by hand as well.
    network.interstitialLoads.pop_front();
    scene.tw.Step();
    scene.ads->ShowInterstitialIfDue(nullptr);
    auto arrived = network.FillInterstitial();
    // Passes the moment of the 15 s retry. The retry must notice the ad that arrived in the
    // meantime; a blind reload would destroy it.
    scene.tw.StepSeconds(16);
    EXPECT_FALSE(arrived->destroyed);
    EXPECT_TRUE(network.interstitialLoads.empty());
    scene.ads->ShowInterstitialIfDue(nullptr);
    EXPECT_TRUE(arrived->shown);
}

TEST_F(AdManagerManualTest, AnAdThatArrivesWithAnErrorIsDestroyedAndRetried) {
    scene.ads->LoadRewardedAd();
    // The report carries an ad and an error at once. The error decides: the ad is destroyed, not
    // kept as ready, and a retry is scheduled.
    auto withError = std::make_shared<ManualAdNetwork::Rewarded>("unit");
    network.rewardedLoads.front().onLoaded(withError, AdError{"Stale"});
    network.rewardedLoads.pop_front();
    scene.tw.Step();
    EXPECT_TRUE(withError->destroyed);
    EXPECT_FALSE(scene.ads->IsRewardedReady());
    EXPECT_EQ(scene.Logged(LogLevel::Error, "[AdManager] Rewarded Ad failed to load: Stale"), 1);
    // Just past the 30 s retry delay for rewarded ads.
    scene.tw.StepSeconds(30.1);
    EXPECT_EQ(network.rewardedLoads.size(), 1u);
}

// ---- Threads ----------------------------------------------------------------

TEST(AdManagerThreadTest, CallbacksOnTheNetworksThreadReachTheServiceOnTheMainThread) {
    AdScene scene([](AdScene& s) { s.script().inlineCallbacks = false; });
    // Two rounds are needed. The first delivers the initialisation, whose handling on the main
    // thread starts the loads, and the second delivers the loaded ads.
    scene.tw.ads().Flush();
    scene.tw.Step();
    scene.tw.ads().Flush();
    scene.tw.Step();
    ASSERT_TRUE(scene.ads->IsRewardedReady());
    Strings seen;
    scene.ads->ShowRewarded(Record(seen, "reward"), Record(seen, "closed"));
    // Delivers the network's reports to the service's queue; the frame after it runs the
    // continuations in the order they came in.
    scene.tw.ads().Flush();
    scene.tw.Step();
    EXPECT_EQ(seen, (Strings{"reward", "closed"}));
}

TEST(AdManagerThreadTest, ACallbackAfterTheServiceIsGoneIsDropped) {
    AdScene scene([](AdScene& s) {
        s.script().inlineCallbacks = false;
        // The delay keeps the initialisation report back until the service has been destroyed
        // below.
        s.script().callbackDelay = 0.05;
    });
    Object::DestroyImmediate(scene.ads->objectRef());
    scene.tw.ads().Flush();
    scene.tw.Step();
    // The line would be logged if the late report still reached the destroyed service.
    EXPECT_EQ(scene.Logged(LogLevel::Info, "[AdManager] SDK Initialized! Loading ads..."), 0);
}

// Several threads post thousands of actions while frames run and the offline network's worker
// delivers loads, shows and rewards; every action runs once, on the main thread, in each thread's
// order, and every continuation runs once.
TEST(AdManagerThreadTest, StressManyThreadsPostingWhileFramesRun) {
    AdScene scene([](AdScene& s) { s.script().inlineCallbacks = false; });
    // Taken once on the main thread, so the posting threads share a plain pointer and leave the
    // scene's reference alone.
    AdManager* service = scene.ads.Get();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2500;
    // Changed just by the queued actions, which run on the main thread, so it needs no lock.
    // `posted` is written by the threads themselves and has to be atomic.
    std::vector<int> next(kThreads, 0);
    int outOfOrder = 0;
    std::atomic<int> posted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                service->RunOnMainThread([&, t, i] {
                    // Thread t's action i must find the value i that its predecessor left; a lost,
                    // repeated or swapped action breaks the chain.
                    if (next[t] != i) ++outOfOrder;
                    next[t] = i + 1;
                });
                posted.fetch_add(1);
            }
        });
    int levels = 0, levelRuns = 0, rewardedCalls = 0, rewardedEnds = 0;
    const auto mainThread = std::this_thread::get_id();
    bool offMain = false;
    auto onMain = [&](int& count) {
        return [&] {
            if (std::this_thread::get_id() != mainThread) offMain = true;
            ++count;
        };
    };
    // Frames run until every action is posted and the worker has carried a good number of shows.
    auto busy = [&](int frame) {
        // The cheap tests come first. Calls walks the whole growing call list, so it is reached in
        // one frame of 64 and only once all 10000 actions are posted.
        return posted.load() < kThreads * kPerThread || frame % 64 != 0 ||
               scene.Calls("show interstitial") < 20 || scene.Calls("show rewarded") < 20;
    };
    // The frame limit ends the loop if the conditions are never met; the checks at the end then
    // fail and the test does not hang.
    for (int frame = 0; frame < 1000000 && busy(frame); ++frame) {
        // Both kinds are requested in frames divisible by 15, and many requests meet an ad already
        // showing or none ready. Their continuations count all the same.
        if (frame % 3 == 0) {
            ++levels;
            scene.ads->ShowInterstitialIfDue(onMain(levelRuns));
        }
        if (frame % 5 == 0) {
            ++rewardedCalls;
            scene.ads->ShowRewarded(nullptr, onMain(rewardedEnds));
        }
        scene.tw.Step();
    }
    // The threads refer to local variables of this test, so they must have finished before the
    // results are read.
    for (auto& t : threads)
        t.join();
    // An ad still open needs several rounds to finish: its reports are delivered, then handled in
    // a frame, which may start further loads.
    for (int i = 0; i < 50; ++i) {
        scene.tw.ads().Flush();
        scene.tw.Step();
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kPerThread));
    EXPECT_EQ(outOfOrder, 0);
    // Equal whether a request showed an ad or continued at once, so a lost or doubled continuation
    // is noticed.
    EXPECT_EQ(levelRuns, levels);
    EXPECT_FALSE(offMain);
    EXPECT_EQ(rewardedEnds, rewardedCalls);
    EXPECT_GE(scene.Calls("show interstitial"), 20);
    EXPECT_GE(scene.Calls("show rewarded"), 20);
}
