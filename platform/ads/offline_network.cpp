/*
 * Imitates an ad network locally by turning loads and shows into steps, which Core::Deliver runs
 * inline or queues by due time for one worker thread. A scripted show hands over its open, reward
 * and close in one go. In card mode only the open is delivered at first; the other steps stay in
 * `showing` until HandlePointer accepts a press, while a render hook draws the card. The mutex
 * guards the queue and the shutdown flag, and once Stop has set that flag, Deliver discards what
 * it is given.
 */
#include "platform/ads/offline_network.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using Step = std::function<void()>;

double WorldRealTime() {
    return World::Exists() ? World::Current().realTime() : 0;
}

}  // namespace

// State shared by the network, its ads and its worker thread. The worker and the ads hold it,
// so it outlives the network object. Fields below `mutex` are guarded by it; the others belong
// to the main thread.
struct OfflineAdNetwork::Core : std::enable_shared_from_this<Core> {
    // Holds the steps that wait for the card to close. `reward` is empty when the show came
    // without a reward callback, as for an interstitial.
    struct Showing {
        PlaceholderAdCard card;
        Step reward;
        Step closed;
    };

    explicit Core(Presentation p) : presentation(p) {}

    // Takes the mutex itself, so it must not be called with the mutex held.
    bool ShutDown() {
        std::lock_guard lock(mutex);
        return shutdown;
    }

    // Runs the steps in order: inline, or on the worker one callback delay after another.
    void Deliver(std::vector<Step> steps) {
        // No lock is held while the steps run, so a step may call Deliver again; the nested steps
        // then finish before the rest of this list.
        if (script.inlineCallbacks) {
            if (ShutDown()) return;
            for (auto& s : steps)
                s();
            return;
        }
        {
            std::lock_guard lock(mutex);
            if (shutdown) return;
            // The thread gets its own strong reference to the core, which is why the core must be
            // owned by a shared_ptr.
            if (!worker.joinable()) worker = std::thread(Work, shared_from_this());
            auto due = Clock::now();
            // A negative delay counts as 0. With 0.5, three steps fall due 0.5, 1.0 and 1.5
            // seconds after the call; a later call with a shorter delay can overtake them.
            auto delay = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(std::max(0.0, script.callbackDelay)));
            for (auto& s : steps) {
                due += delay;
                pending.emplace(due, std::move(s));
            }
        }
        wake.notify_one();
    }

    static void Work(std::shared_ptr<Core> core) {
        std::unique_lock lock(core->mutex);
        while (!core->shutdown) {
            // Each wait goes back to the loop's start, because the wake-up may mean shutdown, an
            // entry due earlier than the one waited for, or nothing at all.
            if (core->pending.empty()) {
                core->wake.wait(lock);
                continue;
            }
            auto first = core->pending.begin();
            // A copy: the entry may be gone by the time the wait reads its deadline again.
            const Clock::time_point due = first->first;
            if (due > Clock::now()) {
                core->wake.wait_until(lock, due);
                continue;
            }
            Step step = std::move(first->second);
            core->pending.erase(first);
            // The entry has already left the queue, so this flag is what tells Flush that a
            // callback is still under way.
            core->running = true;
            lock.unlock();
            step();
            // Releases the captured objects before the lock is taken again, so their destructors
            // may use the core, and Flush returns only after they are gone.
            step = nullptr;
            lock.lock();
            core->running = false;
            if (core->pending.empty()) core->idle.notify_all();
        }
        // Stop signals only `wake`, so a Flush still blocked at shutdown is released from here.
        core->idle.notify_all();
    }

    const Presentation presentation;
    OfflineAdScript script;
    std::vector<std::string> calls;
    std::optional<Showing> showing;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // Due time to callback; equal times keep the order of scheduling.
    std::multimap<Clock::time_point, Step> pending;
    bool running = false;
    bool shutdown = false;
    // Started by the first callback handed to it; joined or let go when the network stops.
    std::thread worker;
};

namespace {

// An ad of the offline network. It holds the network's core weakly: once the network is gone,
// a show is dropped and the ad can no longer be shown.
template <class Base>
class OfflineAd : public Base, public std::enable_shared_from_this<OfflineAd<Base>> {
  public:
    using Core = OfflineAdNetwork::Core;
    OfflineAd(std::string adUnitId, std::weak_ptr<Core> core) : Base(std::move(adUnitId)), core_(core) {}

    bool CanShowAd() const override {
        auto core = core_.lock();
        return state_ == State::Loaded && core && !core->ShutDown();
    }

    void Destroy() override {
        state_ = State::Destroyed;
        this->DropHandlers();
    }

  protected:
    // Logs the show before checking whether it can succeed, so failed shows appear in `calls` too.
    // The steps capture `self`, which keeps the ad alive until they have run even if the game lets
    // go of it.
    void Present(std::function<void(const AdReward&)> onReward) {
        auto core = core_.lock();
        if (!core || core->ShutDown()) return;
        constexpr bool rewarded = std::is_same_v<Base, RewardedAd>;
        core->calls.push_back((rewarded ? "show rewarded " : "show interstitial ") + this->adUnitId());

        auto self = this->shared_from_this();
        auto fail = [&](std::string message) {
            core->Deliver({[self, message] { self->Failed(AdError{message}); }});
        };
        if (state_ != State::Loaded) return fail("The ad has already been shown");
        // Set before the remaining checks, so a show that fails on the script or on another card
        // still uses up the ad.
        state_ = State::Shown;
        if (!core->script.showError.empty()) return fail(core->script.showError);
        bool card = core->presentation == OfflineAdNetwork::Presentation::Card;
        if (card && core->showing) return fail("Another ad is showing");

        Step opened = [self] { self->Opened(); };
        Step closed = [self] { self->Closed(); };
        Step reward;
        if (onReward)
            reward = [self, onReward] {
                // Checked at delivery, because Destroy empties the handler lists but cannot reach
                // this captured callback.
                if (self->state_ != State::Destroyed) onReward(AdReward{"reward", 1});
            };
        // `script.reward` has no say here: HandlePointer delivers the reward, if there is one,
        // just before the close.
        if (card) {
            core->Deliver({opened});
            core->showing = Core::Showing{{rewarded, WorldRealTime()}, reward, closed};
            return;
        }
        std::vector<Step> steps{opened};
        using Timing = OfflineAdScript::Reward;
        // BeforeClose gives opened, reward, closed; AfterClose gives opened, closed, reward;
        // Never, or a missing callback, gives opened, closed.
        Timing timing = reward ? core->script.reward : Timing::Never;
        if (timing == Timing::BeforeClose) steps.push_back(reward);
        steps.push_back(closed);
        if (timing == Timing::AfterClose) steps.push_back(reward);
        core->Deliver(std::move(steps));
    }

  private:
    enum class State { Loaded, Shown, Destroyed };

    void Opened() { this->ReportOpened(); }
    void Closed() { this->ReportClosed(); }
    void Failed(const AdError& error) { this->ReportFailedToShow(error); }

    // A strong pointer would form a cycle while a card is up, since `showing` holds steps that
    // hold the ad.
    std::weak_ptr<Core> core_;
    // Atomic because the reward step may read it on the worker while the main thread destroys the
    // ad.
    std::atomic<State> state_{State::Loaded};
};

class OfflineInterstitialAd final : public OfflineAd<InterstitialAd> {
  public:
    using OfflineAd::OfflineAd;
    void Show() override { Present(nullptr); }
};

class OfflineRewardedAd final : public OfflineAd<RewardedAd> {
  public:
    using OfflineAd::OfflineAd;
    void Show(std::function<void(const AdReward&)> onReward) override { Present(std::move(onReward)); }
};

// Settles the outcome at the call, not at delivery, so a script change in between has no effect.
// An empty id fails even when `fill` is set.
template <class Ad, class Interface>
void Load(const std::shared_ptr<OfflineAdNetwork::Core>& core, const char* kind, const std::string& adUnitId,
          AdLoadCallback<Interface> onLoaded) {
    core->calls.push_back(std::string("load ") + kind + " " + adUnitId);
    if (!onLoaded) return;
    std::optional<AdError> error;
    std::shared_ptr<Interface> ad;
    if (adUnitId.empty())
        error = AdError{"Invalid ad unit id"};
    else if (core->script.fill)
        ad = std::make_shared<Ad>(adUnitId, core);
    else if (!core->script.loadError.empty())
        error = AdError{core->script.loadError};
    core->Deliver({[onLoaded, ad, error] { onLoaded(ad, error); }});
}

}  // namespace

OfflineAdNetwork::OfflineAdNetwork(Presentation presentation) : core_(std::make_shared<Core>(presentation)) {
    // Without a card `renderHook_` stays 0, which the destructor takes to mean that there is no
    // hook to remove.
    if (presentation != Presentation::Card) return;
    renderHook_ = RenderHooks::Add([weak = std::weak_ptr<Core>(core_)](DrawList& list, const Camera*) {
        auto core = weak.lock();
        if (!core || !core->showing || !World::Exists()) return;
        DrawEntry entry;
        entry.overlay = true;
        entry.layerRank = std::numeric_limits<int>::max();
        entry.order = std::numeric_limits<int>::max();
        entry.creationIndex = std::numeric_limits<long long>::max();
        // Copies the card, so drawing does not depend on `showing` still being set; the time is
        // read when the entry is drawn.
        entry.draw = [card = core->showing->card](DrawContext& context) {
            const World& world = World::Current();
            DrawPlaceholderAdCard(context, card, world.screen(), world.realTime());
        };
        list.Add(std::move(entry));
    });
}

OfflineAdNetwork::~OfflineAdNetwork() {
    // Uninstalls itself first, because the input filter holds a raw pointer to this network.
    if (Current() == this) SetCurrent(nullptr);
    if (renderHook_) RenderHooks::Remove(renderHook_);
    std::thread worker = Stop();
    // A callback still running keeps the worker (and the state it shares) alive until it returns.
    if (worker.joinable()) worker.detach();
}

// The caller must join or detach the returned thread, since destroying a joinable one ends the
// program. `dropped` is destroyed after the lock is released, so captured objects may use the core
// as they die. A second call finds no worker and returns an empty thread.
std::thread OfflineAdNetwork::Stop() {
    decltype(core_->pending) dropped;
    std::thread worker;
    {
        std::lock_guard lock(core_->mutex);
        core_->shutdown = true;
        dropped.swap(core_->pending);
        worker.swap(core_->worker);
    }
    core_->wake.notify_all();
    core_->showing.reset();
    return worker;
}

void OfflineAdNetwork::Shutdown() {
    std::thread worker = Stop();
    if (!worker.joinable()) return;
    // A callback may call Shutdown on the worker itself, and a thread cannot join itself.
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
    else
        worker.join();
}

void OfflineAdNetwork::Initialize(std::function<void(const AdInitStatus&)> onComplete) {
    core_->calls.push_back("initialize");
    if (onComplete) core_->Deliver({[onComplete] { onComplete(AdInitStatus{}); }});
}

void OfflineAdNetwork::LoadInterstitial(const std::string& adUnitId, const AdRequest&,
                                        AdLoadCallback<InterstitialAd> onLoaded) {
    Load<OfflineInterstitialAd>(core_, "interstitial", adUnitId, std::move(onLoaded));
}

void OfflineAdNetwork::LoadRewarded(const std::string& adUnitId, const AdRequest&,
                                    AdLoadCallback<RewardedAd> onLoaded) {
    Load<OfflineRewardedAd>(core_, "rewarded", adUnitId, std::move(onLoaded));
}

OfflineAdScript& OfflineAdNetwork::script() {
    return core_->script;
}

std::vector<std::string> OfflineAdNetwork::calls() const {
    return core_->calls;
}

void OfflineAdNetwork::Flush() {
    std::unique_lock lock(core_->mutex);
    // Also waits for callbacks scheduled by the ones it is waiting for, as the queue must be empty
    // with nothing running.
    core_->idle.wait(lock, [&] { return core_->shutdown || (core_->pending.empty() && !core_->running); });
}

std::optional<PlaceholderAdCard> OfflineAdNetwork::card() const {
    if (!core_->showing) return std::nullopt;
    return core_->showing->card;
}

bool OfflineAdNetwork::HandlePointer(const InputFrame& input, const ScreenState& screen) {
    if (!core_->showing) return false;
    const PlaceholderAdCard& card = core_->showing->card;
    Rect close = PlaceholderAdCard::CloseControl(screen);
    // A press that misses the control or comes too early is swallowed. A card opened at real time
    // 12 can be closed from 17 on.
    if (input.pointerPressed && close.Contains(input.pointerPosition) && card.Closable(WorldRealTime())) {
        Core::Showing ended = std::move(*core_->showing);
        // Cleared before delivery, because an inline close handler may show the next ad, which
        // would otherwise fail with "Another ad is showing".
        core_->showing.reset();
        std::vector<Step> steps;
        if (ended.reward) steps.push_back(std::move(ended.reward));
        steps.push_back(std::move(ended.closed));
        core_->Deliver(std::move(steps));
    }
    return true;
}

}  // namespace platform
