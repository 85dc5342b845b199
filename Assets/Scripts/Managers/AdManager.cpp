/*
 * Loads and shows interstitial and rewarded ads, and runs the caller's continuation once an ad has
 * ended or could not be shown. Callbacks of the ad network do not touch the service directly: they
 * post actions to a locked queue, which OnFrame empties on the main thread. Each kind of ad has a
 * slot with its loading and showing flags and a serial number that ties an event to the ad it came
 * from. The end of an ad starts the next load, and a failed load is retried after a delay.
 */
#include "Assets/Scripts/Managers/AdManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/ProcessWideService.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;

namespace {

// The log texts and retry of one kind of full-screen ad.
struct SlotTexts {
    const char* loadFailed;
    const char* showFailed;
    const char* retryName;
    float retrySeconds;
};

template <class Ad>
constexpr bool kRewarded = std::is_same_v<Ad, RewardedAd>;

template <class Ad>
constexpr SlotTexts TextsOf() {
    if constexpr (kRewarded<Ad>)
        return {"[AdManager] Rewarded Ad failed to load: ", "[AdManager] Rewarded ad failed: ",
                "LoadRewardedAd", AdManager::kRewardedRetrySeconds};
    else
        return {"[AdManager] Interstitial failed to load: ", "[AdManager] Interstitial failed: ",
                "LoadInterstitialAd", AdManager::kInterstitialRetrySeconds};
}

std::string Demangled(const char* name) {
    int status = 0;
    // The buffer comes from malloc and belongs to the caller, so it is copied into the string
    // before being freed. On failure the raw name is used, and freeing null does nothing.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string text = status == 0 && readable ? readable : name;
    std::free(readable);
    return text;
}

// The exception being handled: its type and message, or "unknown exception". Call it from a handler.
std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return Demangled(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void PauseMusic() {
    if (auto audio = AudioManager::Instance()) audio->PauseBGM();
}

void ResumeMusic() {
    if (auto audio = AudioManager::Instance()) audio->UnpauseBGM();
}

// Empties the field before running what it held, so the continuation runs at most once.
void RunOnce(AdManager::Action& continuation) {
    if (!continuation) return;
    // Moved to a local first, so a continuation that shows another ad can store a new one in the
    // field without it being wiped after the run.
    AdManager::Action run = std::move(continuation);
    continuation = nullptr;
    run();
}

}  // namespace

void AdManager::ActionQueue::Push(Action action) {
    std::lock_guard lock(mutex);
    actions.push_back(std::move(action));
}

// An empty action means the queue is empty. The lock is released before the caller runs the
// action, so an action may push further ones without blocking on the mutex.
AdManager::Action AdManager::ActionQueue::Pop() {
    std::lock_guard lock(mutex);
    if (actions.empty()) return nullptr;
    Action action = std::move(actions.front());
    actions.pop_front();
    return action;
}

// The weak pointer lets a callback outlive the queue: once the queue is gone the action is
// dropped, along with the raw service pointer it may hold.
void AdManager::Post(const std::weak_ptr<ActionQueue>& queue, Action action) {
    if (auto live = queue.lock()) live->Push(std::move(action));
}

void AdManager::RunOnMainThread(Action action) {
    // An empty action must not enter the queue, because DrainMainThreadActions takes one as the
    // end and would leave those behind it for the next frame.
    if (action) mainThreadActions_->Push(std::move(action));
}

void AdManager::DrainMainThreadActions() {
    // Actions pushed by a running action are drained in the same call. An exception is logged and
    // the loop goes on, so one failing action does not hold back the others.
    while (Action action = mainThreadActions_->Pop()) {
        try {
            action();
        } catch (...) {
            Log::Error("[AdManager] Exception in main thread dispatcher: " + CurrentExceptionText());
        }
    }
}

void AdManager::OnCreate() {
    if (!ClaimProcessWideInstance(*this, instance_)) return;
}

void AdManager::OnFirstFrame() {
    AdNetwork* network = AdNetwork::Current();
    if (!network) return;
    network->Initialize([queue = std::weak_ptr(mainThreadActions_), this](const AdInitStatus&) {
        Post(queue, [this] {
            Log::Info("[AdManager] SDK Initialized! Loading ads...");
            LoadInterstitialAd();
            LoadRewardedAd();
        });
    });
}

void AdManager::OnFrame() {
    DrainMainThreadActions();
    timeSinceLastAd_ += Time::DeltaTime();
    if (timeSinceLastAd_ >= maxTimeBetweenAds && !AnyAdShowing()) ForceShowInterstitial();
}

// The held ads go with the service, and their handlers with them.
void AdManager::OnDestroy() {
    if (interstitialAd_.ad) interstitialAd_.ad->Destroy();
    if (rewardedAd_.ad) rewardedAd_.ad->Destroy();
}

// A showing ad and a load in flight are left alone; otherwise the held ad is destroyed and a new
// one requested.
template <class Ad>
void AdManager::Load(Slot<Ad>& slot) {
    if (slot.showing || slot.loading) return;
    if (slot.ad) {
        slot.ad->Destroy();
        slot.ad.reset();
    }
    AdNetwork* network = AdNetwork::Current();
    if (!network) return;
    // Set only after the network check, as OnLoaded is what clears it; set without a request, it
    // would block later loads.
    slot.loading = true;
    const AdRequest request;
    auto onLoaded = [queue = std::weak_ptr(mainThreadActions_), this, &slot](std::shared_ptr<Ad> ad,
                                                                             std::optional<AdError> error) {
        Post(queue,
             [this, &slot, ad = std::move(ad), error = std::move(error)] { OnLoaded(slot, ad, error); });
    };
    if constexpr (kRewarded<Ad>)
        network->LoadRewarded(adUnitIds.Get(AdFormat::Rewarded), request, std::move(onLoaded));
    else
        network->LoadInterstitial(adUnitIds.Get(AdFormat::Interstitial), request, std::move(onLoaded));
}

template <class Ad>
void AdManager::OnLoaded(Slot<Ad>& slot, std::shared_ptr<Ad> ad, const std::optional<AdError>& error) {
    constexpr SlotTexts texts = TextsOf<Ad>();
    slot.loading = false;
    if (error || !ad) {
        // An ad that came with an error is not kept.
        if (ad) ad->Destroy();
        Log::Error(texts.loadFailed + (error ? error->message : std::string()));
        // At most one retry is pending per slot; a second failure in the meantime relies on the
        // timer already running.
        if (slot.retryPending) return;
        slot.retryPending = true;
        // A retry finding an ad that another load brought in the meantime keeps it.
        InvokeLater(texts.retryName, texts.retrySeconds, [this, &slot] {
            slot.retryPending = false;
            if (!slot.ad) Load(slot);
        });
        return;
    }
    slot.ad = std::move(ad);
    // Handlers keep the serial of their own ad: if ad 4 reports a close after ad 5 has taken the
    // slot, 4 differs from 5 and OnAdEnded ignores it.
    const int serial = ++slot.serial;
    const std::weak_ptr queue(mainThreadActions_);
    slot.ad->AddClosedHandler(
        [queue, this, &slot, serial] { Post(queue, [this, &slot, serial] { OnAdEnded(slot, serial); }); });
    slot.ad->AddFailedToShowHandler([queue, this, &slot, serial](const AdError& e) {
        Post(queue, [this, &slot, serial, message = e.message] {
            Log::Error(TextsOf<Ad>().showFailed + message);
            OnAdEnded(slot, serial);
        });
    });
    slot.ad->AddOpenedHandler([queue, &slot, serial] {
        Post(queue, [&slot, serial] {
            // An opening handled after the ad has ended must not pause the music, since no further
            // end would resume it.
            if (slot.serial == serial && slot.showing) PauseMusic();
        });
    });
}

// The close or failure of the ad now showing: music back, the next ad loading, the continuation
// run. A second end reported for the same ad, or an end of an ad already replaced, does nothing.
template <class Ad>
void AdManager::OnAdEnded(Slot<Ad>& slot, int serial) {
    if (slot.serial != serial || !slot.showing) return;
    // Has to be cleared before Load, which refuses a slot that is showing. The continuation runs
    // last, so an exception in it cannot skip the music or the next load.
    slot.showing = false;
    ResumeMusic();
    Load(slot);
    if constexpr (kRewarded<Ad>)
        RunOnce(onRewardedClosed_);
    else
        RunOnce(onInterstitialClosedCallback_);
}

void AdManager::LoadInterstitialAd() {
    Load(interstitialAd_);
}

void AdManager::LoadRewardedAd() {
    Load(rewardedAd_);
}

// The caller must have checked that an ad is held. Both the level count and the timer restart,
// whichever of them led here.
void AdManager::ShowInterstitial() {
    interstitialAd_.showing = true;
    interstitialAd_.ad->Show();
    levelsSinceLastAd_ = 0;
    timeSinceLastAd_ = 0;
}

void AdManager::ShowInterstitialIfDueOrContinue(Action onClosed) {
    if (auto ads = Instance())
        ads->ShowInterstitialIfDue(std::move(onClosed));
    else if (onClosed)
        onClosed();
}

void AdManager::ShowInterstitialIfDue(Action onClosed) {
    ++levelsSinceLastAd_;
    // With an interval of 3, two calls go straight on and the third shows an ad. If none can be
    // shown the count is kept, so the next call tries again.
    if (levelsSinceLastAd_ >= interstitialInterval) {
        if (InterstitialShowable()) {
            onInterstitialClosedCallback_ = std::move(onClosed);
            ShowInterstitial();
            return;
        }
        Log::Warning("[AdManager] Interstitial not ready. Skipping.");
        // A ready ad that cannot be shown just now is kept, because Load would destroy it.
        if (!interstitialAd_.Ready()) LoadInterstitialAd();
    }
    if (onClosed) onClosed();
}

void AdManager::ForceShowInterstitial() {
    if (InterstitialShowable()) {
        ShowInterstitial();
        return;
    }
    Log::Warning("[AdManager] 5 Minute Timer hit, but Interstitial not ready. Skipping.");
    // Without this reset OnFrame would try again, and log the warning, on each following frame.
    timeSinceLastAd_ = 0;
    if (!interstitialAd_.Ready()) LoadInterstitialAd();
}

void AdManager::LoadBannerAd() {
    Log::Info("[AdManager] Placeholder: Load Banner Ad logic using ID: " + adUnitIds.Get(AdFormat::Banner));
}

void AdManager::ShowBannerAd() {
    Log::Info("[AdManager] Placeholder: Show Banner Ad");
}

void AdManager::HideBannerAd() {
    Log::Info("[AdManager] Placeholder: Hide Banner Ad");
}

bool AdManager::IsRewardedReady() const {
    return rewardedAd_.Ready();
}

void AdManager::ShowRewarded(Action onComplete, Action onClosedOrFailed) {
    if (RewardedShowable()) {
        onRewardedComplete_ = std::move(onComplete);
        onRewardedClosed_ = std::move(onClosedOrFailed);
        rewardedAd_.showing = true;
        // Kept apart from the slot's serial because a reward may be handled after the close: if ad
        // 4 has ended and ad 5 is loaded, a reward from 4 still matches here. RunOnce then keeps a
        // repeated reward from being granted twice.
        rewardedShownSerial_ = rewardedAd_.serial;
        rewardedAd_.ad->Show([queue = std::weak_ptr(mainThreadActions_), this,
                              serial = rewardedShownSerial_](const AdReward&) {
            Post(queue, [this, serial] { OnRewardEarned(serial); });
        });
        return;
    }
    Log::Warning("[AdManager] Rewarded Ad not ready!");
    if (onClosedOrFailed) onClosedOrFailed();
    if (!rewardedAd_.Ready()) LoadRewardedAd();
}

void AdManager::OnRewardEarned(int serial) {
    if (serial != rewardedShownSerial_) return;
    Log::Info("[AdManager] Player watched the ad! Granting reward.");
    // Restarts the timer so that a timed interstitial does not follow right after a rewarded ad.
    timeSinceLastAd_ = 0;
    RunOnce(onRewardedComplete_);
}

}  // namespace Velmora::Corvanth::Managers
