/*
 * Runs the offline ad network through scripted load and show outcomes, callback order and
 * threading, destruction and shutdown, and the placeholder card that stands in for an ad on
 * screen. Handlers write short strings into a shared Journal, loaded ads rest in a separate Held,
 * and a test compares the recorded strings with the expected list. Callbacks normally arrive on a
 * worker thread, so a test calls Flush before it reads what they stored. Card tests add a headless
 * world whose stepped time drives the countdown, and read the card's picture back through a
 * recording draw context.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/offline_network.h"
#include "platform/headless/test_world.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"
#include "platform/render/sorting_layer.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"

using namespace platform;

namespace {

using Events = std::vector<std::string>;

// What the callbacks saw, and on which threads. Shared with the callbacks, as game code does.
struct Journal {
    // Pushes the event and its thread id under one lock, so threads[i] is the thread that recorded
    // events[i].
    void Add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so a test can compare it while the worker may still be
    // adding.
    Events Seen() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(mutex);
        return threads;
    }

    std::mutex mutex;
    Events events;
    std::vector<std::thread::id> threads;
};

// The loaded ads, kept apart from the journal their handlers hold.
struct Held {
    // An ad holds its handlers and the handlers hold the journal. An ad stored in the journal
    // would close that circle and keep both alive until the ad let its handlers go.
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
};

// Puts both load results into one string, so a single comparison covers them. A null ad with the
// error "No fill" gives "no ad, error: No fill"; a null ad without an error gives "no ad, no
// error".
std::string Describe(bool hasAd, const std::optional<AdError>& error) {
    return std::string(hasAd ? "ad" : "no ad") + ", " + (error ? "error: " + error->message : "no error");
}

// Each handler captures its own shared_ptr copy, so the journal lives as long as the ad keeps a
// handler. Call this before Show, or "opened" may pass unrecorded.
void Watch(FullScreenAd& ad, const std::shared_ptr<Journal>& j) {
    ad.AddOpenedHandler([j] { j->Add("opened"); });
    ad.AddClosedHandler([j] { j->Add("closed"); });
    ad.AddFailedToShowHandler([j](const AdError& e) { j->Add("failed: " + e.message); });
}

// The reward travels through the argument of Show, not through a handler added by Watch, so a
// rewarded ad needs both for a full record.
std::function<void(const AdReward&)> RewardTo(const std::shared_ptr<Journal>& j) {
    return [j](const AdReward&) { j->Add("reward"); };
}

class AdsTest : public ::testing::Test {
  protected:
    // Loads one ad of each kind and waits for both, recording the load outcomes.
    void LoadBoth() {
        // The lambdas capture copies of the two pointers instead of the fixture, so a test may
        // reset its own journal while handlers go on holding theirs.
        net.LoadInterstitial("unit-i", {},
                             [j = journal, h = held](std::shared_ptr<InterstitialAd> ad, auto error) {
                                 j->Add("interstitial: " + Describe(ad != nullptr, error));
                                 // A failed load passes a null ad. Handlers go on before the move
                                 // below, which empties ad and makes the ad reachable for the
                                 // test.
                                 if (ad) Watch(*ad, j);
                                 h->interstitial = std::move(ad);
                             });
        net.LoadRewarded("unit-r", {}, [j = journal, h = held](std::shared_ptr<RewardedAd> ad, auto error) {
            j->Add("rewarded: " + Describe(ad != nullptr, error));
            if (ad) Watch(*ad, j);
            h->rewarded = std::move(ad);
        });
        // Both callbacks fill held on the worker. Without this wait a test could dereference a
        // pointer that is still null.
        net.Flush();
    }
    // Waits for the show events, then cuts off the two load outcomes that LoadBoth recorded. With
    // "interstitial: ad, no error", "rewarded: ad, no error", "opened", "closed" in the journal it
    // returns "opened", "closed". It needs LoadBoth to have run first with nothing recorded before
    // it: fewer than two entries would make the erase range invalid, and an earlier entry would
    // shift the cut.
    Events Shown() {
        net.Flush();
        Events e = journal->Seen();
        e.erase(e.begin(), e.begin() + 2);
        return e;
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<Held> held = std::make_shared<Held>();
    // Members are destroyed in reverse order, so the network goes first, while the fixture still
    // holds the journal and the ads.
    OfflineAdNetwork net;
};

}  // namespace

TEST_F(AdsTest, LoadOutcomesFollowTheScript) {
    struct Case {
        const char* what;
        std::function<void(OfflineAdScript&)> script;
        const char* outcome;
    } cases[] = {
        {"fill", [](OfflineAdScript&) {}, "ad, no error"},
        {"no fill", [](OfflineAdScript& s) { s.fill = false; }, "no ad, error: No fill"},
        {"load error text",
         [](OfflineAdScript& s) {
             s.fill = false;
             s.loadError = "Network unreachable";
         },
         "no ad, error: Network unreachable"},
        {"neither ad nor error",
         [](OfflineAdScript& s) {
             s.fill = false;
             // With fill off and no error text the load reports neither an ad nor an error, so a
             // load handler can't take a missing error as proof that it got an ad.
             s.loadError.clear();
         },
         "no ad, no error"},
    };
    for (const Case& c : cases) {
        // A new network for each case keeps one case's script edits out of the next.
        OfflineAdNetwork network;
        c.script(network.script());
        auto j = std::make_shared<Journal>();
        network.LoadInterstitial("unit", {},
                                 [j](auto ad, auto error) { j->Add(Describe(ad != nullptr, error)); });
        network.LoadRewarded("unit", {},
                             [j](auto ad, auto error) { j->Add(Describe(ad != nullptr, error)); });
        network.Flush();
        // The outcome is expected twice, once from the interstitial load and once from the
        // rewarded load, since both follow the same script.
        EXPECT_EQ(j->Seen(), (Events{c.outcome, c.outcome})) << c.what;
    }
}

TEST_F(AdsTest, EmptyAdUnitIdFailsToLoad) {
    auto j = journal;
    net.LoadInterstitial("", {}, [j](auto ad, auto error) { j->Add(Describe(ad != nullptr, error)); });
    net.Flush();
    EXPECT_EQ(j->Seen(), (Events{"no ad, error: Invalid ad unit id"}));
}

TEST_F(AdsTest, ShowOutcomesFollowTheScriptAndAlwaysEnd) {
    using Reward = OfflineAdScript::Reward;
    // Expectations are kept per ad kind because the reward setting moves events for rewarded ads
    // only: AfterClose gives "opened", "closed", "reward" there, while the interstitial stays at
    // "opened", "closed".
    struct Case {
        const char* what;
        std::function<void(OfflineAdScript&)> script;
        Events interstitial;
        Events rewarded;
    } cases[] = {
        {"reward before close",
         [](OfflineAdScript&) {},
         {"opened", "closed"},
         {"opened", "reward", "closed"}},
        {"reward after close",
         [](OfflineAdScript& s) { s.reward = Reward::AfterClose; },
         {"opened", "closed"},
         {"opened", "closed", "reward"}},
        {"closed early",
         [](OfflineAdScript& s) { s.reward = Reward::Never; },
         {"opened", "closed"},
         {"opened", "closed"}},
        {"failure to show",
         [](OfflineAdScript& s) { s.showError = "Internal error"; },
         {"failed: Internal error"},
         {"failed: Internal error"}},
    };
    for (const Case& c : cases) {
        OfflineAdNetwork network;
        c.script(network.script());
        for (bool rewarded : {false, true}) {
            // Both passes use the same network and script, so a fresh journal and holder keep the
            // interstitial's events out of the rewarded comparison.
            auto j = std::make_shared<Journal>();
            auto held = std::make_shared<Held>();
            if (rewarded) {
                // Nothing is recorded for the load itself, so the journal holds show events alone
                // and needs no trimming as in Shown.
                network.LoadRewarded("unit", {}, [held](auto ad, auto) { held->rewarded = ad; });
                network.Flush();
                ASSERT_TRUE(held->rewarded && held->rewarded->CanShowAd()) << c.what;
                Watch(*held->rewarded, j);
                held->rewarded->Show(RewardTo(j));
                // Checked before Flush: an ad is used up by the call to Show itself, not by the
                // events that follow, and that holds even when the script makes the show fail.
                EXPECT_FALSE(held->rewarded->CanShowAd()) << c.what;
            } else {
                network.LoadInterstitial("unit", {}, [held](auto ad, auto) { held->interstitial = ad; });
                network.Flush();
                ASSERT_TRUE(held->interstitial && held->interstitial->CanShowAd()) << c.what;
                Watch(*held->interstitial, j);
                held->interstitial->Show();
                EXPECT_FALSE(held->interstitial->CanShowAd()) << c.what;
            }
            network.Flush();
            EXPECT_EQ(j->Seen(), rewarded ? c.rewarded : c.interstitial) << c.what;
        }
    }
}

TEST_F(AdsTest, ASecondShowOfOneAdFails) {
    LoadBoth();
    held->interstitial->Show();
    // The repeated show is reported through the failed handler, after the events of the first one,
    // and leaves those events as they were.
    held->interstitial->Show();
    EXPECT_EQ(Shown(), (Events{"opened", "closed", "failed: The ad has already been shown"}));
}

TEST_F(AdsTest, RewardedShowWithoutRewardCallbackStillEnds) {
    LoadBoth();
    // A null reward callback must not stop the sequence: the ad still opens and closes, and just
    // the reward goes unreported.
    held->rewarded->Show(nullptr);
    EXPECT_EQ(Shown(), (Events{"opened", "closed"}));
}

TEST_F(AdsTest, DestroyedAdReportsNothingAndReleasesItsHandlers) {
    LoadBoth();
    // Watches the journal without keeping it alive.
    std::weak_ptr<Journal> watched = journal;
    auto ad = std::move(held->rewarded);
    auto interstitial = std::move(held->interstitial);
    // Drops the fixture's own reference, leaving the handlers' copies. From here on LoadBoth and
    // Shown can't be used in this test, as both rely on journal.
    journal.reset();
    ASSERT_FALSE(watched.expired()) << "the handlers hold the journal";
    ad->Destroy();
    interstitial->Destroy();
    // The ad objects are still alive in the two locals, so expiry shows that Destroy itself
    // released the handlers. Both ads must let go, since either one would keep the journal.
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(ad->CanShowAd());
    // The journal is gone, so this callback fails the test directly if it runs. The Flush below
    // gives a wrongly queued reward the time to arrive.
    ad->Show([](const AdReward&) { ADD_FAILURE() << "reward after destroy"; });
    net.Flush();
}

TEST_F(AdsTest, CallbacksArriveOnTheNetworksOwnThreadInOrder) {
    auto j = journal;
    net.Initialize([j](const AdInitStatus& status) { j->Add(status.ready ? "initialized" : "not ready"); });
    LoadBoth();
    held->rewarded->Show(RewardTo(journal));
    net.Flush();
    // Initialize adds a third entry ahead of the show, so the whole journal is compared here;
    // Shown would cut off two and leave a load outcome in the list.
    EXPECT_EQ(j->Seen(), (Events{"initialized", "interstitial: ad, no error", "rewarded: ad, no error",
                                 "opened", "reward", "closed"}));
    auto threads = j->Threads();
    for (auto id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, threads.front()) << "one worker delivers everything";
    }
}

TEST_F(AdsTest, InlineCallbacksRunBeforeTheCallReturns) {
    net.script().inlineCallbacks = true;
    LoadBoth();
    held->interstitial->Show();
    // Read without a Flush after Show, since waiting here would hide an event that came late
    // instead of inside the call.
    EXPECT_EQ(journal->Seen(),
              (Events{"interstitial: ad, no error", "rewarded: ad, no error", "opened", "closed"}));
    for (auto id : journal->Threads())
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(AdsTest, DelayedCallbacksKeepTheirOrder) {
    // Set before the loads, so the delay covers load and show callbacks alike. The reward must
    // still come between "opened" and "closed".
    net.script().callbackDelay = 0.01;
    LoadBoth();
    held->rewarded->Show(RewardTo(journal));
    EXPECT_EQ(Shown(), (Events{"opened", "reward", "closed"}));
}

TEST_F(AdsTest, CallsAreRecorded) {
    net.Initialize(nullptr);
    LoadBoth();
    held->interstitial->Show();
    held->rewarded->Show(nullptr);
    // The log follows the order of the calls and names the unit id for loads and shows. Calls made
    // with a null callback are logged too.
    EXPECT_EQ(net.calls(), (Events{"initialize", "load interstitial unit-i", "load rewarded unit-r",
                                   "show interstitial unit-i", "show rewarded unit-r"}));
}

TEST(AdUnitIdsTest, PickTheRunningPlatformsSetting) {
    // A default object already carries test ids. The iOS rows expect names ending in "-ios", while
    // the Android and Desktop rows share the names without a suffix.
    AdUnitIds ids;
    struct Case {
        RunningPlatform platform;
        AdFormat format;
        std::string expected;
    } cases[] = {
        {RunningPlatform::IOS, AdFormat::Banner, "offline-test-banner-ios"},
        {RunningPlatform::IOS, AdFormat::Interstitial, "offline-test-interstitial-ios"},
        {RunningPlatform::IOS, AdFormat::Rewarded, "offline-test-rewarded-ios"},
        {RunningPlatform::Android, AdFormat::Banner, "offline-test-banner"},
        {RunningPlatform::Android, AdFormat::Interstitial, "offline-test-interstitial"},
        {RunningPlatform::Desktop, AdFormat::Rewarded, "offline-test-rewarded"},
    };
    for (const Case& c : cases) {
        Application::SetPlatform(c.platform);
        EXPECT_EQ(ids.Get(c.format), c.expected);
    }
    // Changing one field must show through Get for that platform and format.
    ids.iosRewardedId = "custom";
    Application::SetPlatform(RunningPlatform::IOS);
    EXPECT_EQ(ids.Get(AdFormat::Rewarded), "custom");
    // The platform is set through a static call and outlasts this test, so it is put back to
    // Desktop for the tests that follow.
    Application::SetPlatform(RunningPlatform::Desktop);
}

TEST(AdNetworkTest, TestWorldInstallsItsNetworkAndAGoneNetworkUninstallsItself) {
    {
        // The inner scope matters: the world and its network must be destroyed before the second
        // check can find no current network.
        headless::TestWorld tw;
        EXPECT_EQ(AdNetwork::Current(), &tw.ads());
    }
    EXPECT_EQ(AdNetwork::Current(), nullptr);
}

// Under the sanitizer build: callbacks still waiting when the network goes are dropped, and a
// callback running on the worker at that moment finishes without touching freed memory.
TEST(AdNetworkTest, LateCallbacksAfterShutdownAreDropped) {
    auto network = std::make_unique<OfflineAdNetwork>();
    auto j = std::make_shared<Journal>();
    auto held = std::make_shared<Held>();
    network->LoadRewarded("unit", {}, [held](auto ad, auto) { held->rewarded = ad; });
    network->Flush();
    // This extra reference keeps the ad object alive past the network, so the callback can still
    // call it afterwards.
    auto ad = held->rewarded;

    // The three promises fix the order across threads: the callback is running, the network is
    // destroyed, the callback goes on and uses the ad, the test ends.
    std::promise<void> entered, release, finished;
    // A shared future can be copied, so the lambda that captures it stays copyable.
    auto releaseFuture = release.get_future().share();
    // Two promises are captured by reference, so the test must not return before finished is set;
    // the wait near the end ensures that.
    network->Initialize([&entered, releaseFuture, &finished, ad](const AdInitStatus&) {
        entered.set_value();
        releaseFuture.wait();
        // The network is gone by now: the ad can no longer be shown and a show is dropped.
        if (ad->CanShowAd()) ADD_FAILURE() << "showable after shutdown";
        ad->Show(nullptr);
        finished.set_value();
    });
    // Once this returns, the worker is held inside the callback, so the load queued next can't be
    // delivered before the network goes.
    entered.get_future().wait();

    auto late = std::make_shared<Journal>();
    network->LoadInterstitial("unit", {}, [late](auto, auto) { late->Add("late load"); });
    Watch(*ad, late);
    // The callback is still blocked at this point and is released one line later. Destruction
    // therefore must not wait for it, or the test would hang; Shutdown, tested further down, does
    // wait.
    network.reset();
    release.set_value();
    finished.get_future().wait();
    EXPECT_EQ(late->Seen(), Events{});
}

TEST(AdNetworkTest, DelayedCallbackIsDroppedWhenTheNetworkGoesFirst) {
    auto network = std::make_unique<OfflineAdNetwork>();
    network->script().callbackDelay = 30;
    auto j = std::make_shared<Journal>();
    std::weak_ptr<Journal> watch = j;
    network->Initialize([j](const AdInitStatus&) { j->Add("initialized"); });
    // Leaves the copy inside the pending callback as the last reference, so expiry after the
    // network goes shows that the callback was destroyed along with it.
    j.reset();
    network.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(AdCardTest, InterstitialShowsAboveEverythingAndClosesAfterTheCountdown) {
    headless::TestWorld tw;
    tw.SetFrameTime(0.5);
    OfflineAdNetwork network(OfflineAdNetwork::Presentation::Card);
    auto j = std::make_shared<Journal>();
    auto held = std::make_shared<Held>();
    network.LoadInterstitial("unit", {}, [held](auto ad, auto) { held->interstitial = ad; });
    network.LoadRewarded("unit", {}, [held](auto ad, auto) { held->rewarded = ad; });
    network.Flush();
    Watch(*held->interstitial, j);
    Watch(*held->rewarded, j);

    ScreenState screen;
    Rect close = PlaceholderAdCard::CloseControl(screen);
    InputFrame pressClose;
    pressClose.pointerPressed = true;
    pressClose.pointerPosition = close.center();
    InputFrame pressElsewhere = pressClose;
    // A point outside the close control, to tell a press the card merely swallows from one that
    // closes it.
    pressElsewhere.pointerPosition = {100, 100};

    EXPECT_FALSE(network.HandlePointer(pressClose, screen)) << "no card, the press is the game's";
    held->interstitial->Show();
    ASSERT_TRUE(network.card());
    EXPECT_FALSE(network.card()->rewarded);
    // One card can be up at a time. The second show fails through its own handler and leaves the
    // interstitial's card in place.
    held->rewarded->Show(RewardTo(j));
    network.Flush();
    EXPECT_EQ(j->Seen(), (Events{"opened", "failed: Another ad is showing"}));

    tw.StepSeconds(4);
    // The countdown starts at 5 seconds, so 4 seconds of stepped time leave 1.
    EXPECT_DOUBLE_EQ(network.card()->SecondsLeft(Time::RealTime()), 1);
    EXPECT_TRUE(network.HandlePointer(pressClose, screen)) << "the card takes the press";
    EXPECT_TRUE(network.card()) << "the close control waits for the countdown";
    tw.StepSeconds(1);
    // The countdown is over, but a press away from the control is still kept from the game and
    // doesn't close the card.
    EXPECT_TRUE(network.HandlePointer(pressElsewhere, screen));
    EXPECT_TRUE(network.card());
    EXPECT_TRUE(network.HandlePointer(pressClose, screen));
    EXPECT_FALSE(network.card());
    network.Flush();
    EXPECT_EQ(j->Seen(), (Events{"opened", "failed: Another ad is showing", "closed"}));
}

TEST(AdCardTest, RewardedCardReportsTheRewardBeforeTheClose) {
    headless::TestWorld tw;
    tw.SetFrameTime(0.5);
    OfflineAdNetwork network(OfflineAdNetwork::Presentation::Card);
    // The script asks for the reward after the close, yet the expected events have it before: a
    // card reports the reward first whatever this setting says.
    network.script().reward = OfflineAdScript::Reward::AfterClose;
    auto j = std::make_shared<Journal>();
    auto held = std::make_shared<Held>();
    network.LoadRewarded("unit", {}, [held](auto ad, auto) { held->rewarded = ad; });
    network.Flush();
    Watch(*held->rewarded, j);
    held->rewarded->Show(RewardTo(j));
    EXPECT_TRUE(network.card()->rewarded);
    tw.StepSeconds(PlaceholderAdCard::kCountdownSeconds);
    InputFrame press;
    press.pointerPressed = true;
    // The control's position depends on the screen, so the same screen is used to find it and to
    // handle the press.
    press.pointerPosition = PlaceholderAdCard::CloseControl(tw.world().screen()).center();
    network.HandlePointer(press, tw.world().screen());
    network.Flush();
    EXPECT_EQ(j->Seen(), (Events{"opened", "reward", "closed"}));
}

namespace {

// Keeps filled rectangles and texts in drawing order, so front() is what was drawn first and
// back() what ended up on top. Textures and clips are ignored.
struct RecordingContext : DrawContext {
    void DrawTexture(const Texture&, Rect, const Quad&, Color) override {}
    void FillRect(Rect rect, Color) override { fills.push_back(rect); }
    // Stores a copy of the text, because the view may not stay valid after the call.
    void DrawText(std::string_view text, const TextStyle&, Rect) override { texts.emplace_back(text); }
    void PushClip(Rect) override {}
    void PopClip() override {}
    std::vector<Rect> fills;
    Events texts;
};

}  // namespace

TEST(AdCardTest, CardDrawsLastWithItsCountdownThenTheCloseControl) {
    headless::TestWorld tw;
    tw.SetFrameTime(0.5);
    OfflineAdNetwork network(OfflineAdNetwork::Presentation::Card);
    EXPECT_TRUE(DrawList::Collect(nullptr).entries().empty()) << "nothing drawn without a card";
    auto held = std::make_shared<Held>();
    network.LoadInterstitial("unit", {}, [held](auto ad, auto) { held->interstitial = ad; });
    network.Flush();
    held->interstitial->Show();

    // Sorts the card against a competing overlay entry on the "UI" layer with a high order, then
    // draws whichever entry came last. The competitor has no draw function, so if it sorted above
    // the card the context would stay empty and the checks on fills would fail.
    auto drawLast = [] {
        DrawList list = DrawList::Collect(nullptr);
        DrawEntry topmostUi;
        topmostUi.overlay = true;
        topmostUi.layerRank = SortingLayer::Rank("UI");
        topmostUi.order = 32767;
        list.Add(topmostUi);
        list.Sort();
        RecordingContext context;
        if (list.entries().back().draw) list.entries().back().draw(context);
        return context;
    };
    RecordingContext counting = drawLast();
    ASSERT_FALSE(counting.fills.empty());
    EXPECT_EQ(counting.fills.front(), (Rect{0, 0, 1080, 1920})) << "an opaque backdrop over the screen";
    EXPECT_EQ(counting.texts, (Events{"Advertisement", "Offline test ad", "Close in 5"}));

    // 4.5 of the 5 seconds have passed. The remaining 0.5 is shown as 1, so the text rounds up and
    // never reads "Close in 0" while the control is still locked.
    tw.StepSeconds(4.5);
    EXPECT_EQ(drawLast().texts.back(), "Close in 1");
    tw.StepSeconds(0.5);
    RecordingContext closable = drawLast();
    EXPECT_EQ(closable.texts.back(), "X");
    EXPECT_EQ(closable.fills.back(), PlaceholderAdCard::CloseControl(tw.world().screen()));
}

TEST(AdCardTest, TheCloseControlLiesInsideTheSafeAreaAndClosesTheCard) {
    struct Case {
        int width, height;
        Rect safeArea;
    };
    // The last row cuts 80 units off the right side only, so a control placed by the full screen
    // width would stick out of the safe area.
    const Case cases[] = {
        {1170, 2532, InsetSafeArea(1170, 2532, 141, 102)},
        {1080, 1920, {0, 0, 1080, 1920}},
        {540, 960, InsetSafeArea(540, 960, 90, 0)},
        {1080, 1920, {0, 0, 1000, 1920}},
    };
    for (const Case& c : cases) {
        headless::TestWorld tw(headless::TestWorld::Options::Sized(c.width, c.height));
        tw.SetSafeArea(c.safeArea);
        tw.SetFrameTime(0.5);
        tw.Step();
        OfflineAdNetwork network(OfflineAdNetwork::Presentation::Card);
        auto held = std::make_shared<Held>();
        network.LoadInterstitial("unit", {}, [held](auto ad, auto) { held->interstitial = ad; });
        network.Flush();
        held->interstitial->Show();
        tw.StepSeconds(PlaceholderAdCard::kCountdownSeconds);

        const DrawList list = DrawList::Collect(nullptr);
        // Must stop the test here, since back() on an empty list is undefined.
        ASSERT_FALSE(list.entries().empty());
        RecordingContext context;
        list.entries().back().draw(context);
        ASSERT_EQ(context.texts.back(), "X");
        // Takes the rectangle that was really drawn, the last fill, instead of asking
        // CloseControl. Pressing its centre below then ties the picture to the area that reacts.
        const Rect close = context.fills.back();
        const Rect& safe = c.safeArea;
        const std::string shape = std::to_string(c.width) + "x" + std::to_string(c.height);
        // An empty rectangle could pass the four bounds checks below, so its width is tested
        // first.
        EXPECT_GT(close.width, 0) << shape;
        EXPECT_GE(close.x, safe.x) << shape;
        EXPECT_GE(close.y, safe.y) << shape;
        EXPECT_LE(close.xMax(), safe.xMax()) << shape;
        EXPECT_LE(close.yMax(), safe.yMax()) << shape;

        InputFrame press;
        press.pointerPressed = true;
        press.pointerPosition = close.center();
        EXPECT_TRUE(network.HandlePointer(press, tw.world().screen()));
        EXPECT_FALSE(network.card()) << shape << ": the drawn control is the one that closes";
    }
}

TEST(AdNetworkTest, ShutdownWaitsForTheRunningCallbackAndDeliversNothingMore) {
    OfflineAdNetwork network;
    auto j = std::make_shared<Journal>();
    std::promise<void> entered;
    std::atomic<bool> release{false};
    // The lambda refers to locals declared after the network, which are destroyed before it. The
    // callback must therefore have ended by the time Shutdown returns.
    network.Initialize([&](const AdInitStatus&) {
        entered.set_value();
        while (!release.load())
            std::this_thread::yield();
        j->Add("initialized");
    });
    // Queued behind the callback that is holding the worker, so it is still pending when Shutdown
    // begins.
    network.LoadInterstitial("unit", {}, [j](auto, auto) { j->Add("pending load"); });
    entered.get_future().wait();
    // Shutdown blocks the test's own thread, so another thread has to end the callback. The short
    // sleep lets Shutdown begin waiting first.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    network.Shutdown();
    // No Flush comes before this check: had Shutdown returned early, the journal would still be
    // empty.
    EXPECT_EQ(j->Seen(), Events{"initialized"}) << "the running callback finished first";
    releaser.join();
    // Calls made after Shutdown are accepted, but their callbacks don't arrive, and Flush must
    // still return.
    network.LoadRewarded("unit", {}, [j](auto, auto) { j->Add("late load"); });
    network.Initialize([j](const AdInitStatus&) { j->Add("late init"); });
    network.Flush();
    EXPECT_EQ(j->Seen(), Events{"initialized"});
}

TEST(AdCardTest, WhileTheCardIsUpTheGameGetsNeitherPointerNorKeys) {
    headless::TestWorld tw;
    OfflineAdNetwork network(OfflineAdNetwork::Presentation::Card);
    // Takes the place of the network the world installed, so that the world's input passes through
    // the one that shows the card.
    AdNetwork::SetCurrent(&network);
    auto held = std::make_shared<Held>();
    network.LoadInterstitial("unit", {}, [held](auto ad, auto) { held->interstitial = ad; });
    network.Flush();

    // A key, a right button, a press and a release, a frame each; true when the game saw any.
    auto pressBoth = [&] {
        bool seen = false;
        tw.PressKey(Key::Digit1);
        tw.OtherButtonDown({100, 100}, PointerButton::Right);
        tw.PointerDown({100, 100});
        tw.PointerUp({100, 100});
        for (int i = 0; i < 4; ++i) {
            tw.Step();
            const InputFrame& input = tw.world().input();
            seen |= input.pointerPressed || input.pointerReleased || input.pointerHeld ||
                    !input.otherButtonsPressed.empty() || !input.keysPressed.empty();
        }
        return seen;
    };
    // Shows that the simulated input does reach the game, which gives the false result with the
    // card up its meaning.
    EXPECT_TRUE(pressBoth()) << "no card: the game gets its input";
    held->interstitial->Show();
    EXPECT_FALSE(pressBoth());
    // The local network is destroyed before the world, so the world's own network is made current
    // again first.
    AdNetwork::SetCurrent(&tw.ads());
}
