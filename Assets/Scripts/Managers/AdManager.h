#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ads/network.h"
#include "platform/core/object.h"

namespace Velmora::Corvanth::Managers {

// The game's ad service: initialises the ad network, keeps one interstitial and one rewarded ad
// loaded, shows interstitials between levels at a set pace and after a set time without one, and
// pauses the music while a full-screen ad is up. The network calls back on threads of its own;
// every callback only queues its work, which the per-frame step runs on the main thread. The first
// instance survives scene loads; a copy brought by a later scene destroys itself at creation.
class AdManager : public platform::Component {
  public:
    using Action = std::function<void()>;

    // Finished levels per interstitial.
    int interstitialInterval = 1;
    // Scaled seconds without an ad after which the per-frame step forces an interstitial.
    float maxTimeBetweenAds = 300.0f;
    // Banner, interstitial and rewarded units, for iOS and for every other platform.
    platform::AdUnitIds adUnitIds;

    static constexpr float kInterstitialRetrySeconds = 15;
    static constexpr float kRewardedRetrySeconds = 30;

    // The live service; tests false once its object is destroyed.
    static platform::Ref<AdManager> Instance() { return instance_; }

    // Callable from any thread: queues the action to run on the main thread, in order of arrival.
    // An absent action is ignored.
    void RunOnMainThread(Action action);

    // Counts a finished level, shows an interstitial when one is due and ready, and runs `onClosed`
    // once: at once, or when the shown ad closes or fails to show.
    void ShowInterstitialIfDue(Action onClosed);
    // The same through the live service, or `onClosed` at once when there is none.
    static void ShowInterstitialIfDueOrContinue(Action onClosed);
    void ForceShowInterstitial();
    void LoadInterstitialAd();
    void LoadBannerAd();
    void ShowBannerAd();
    void HideBannerAd();

    void LoadRewardedAd();
    // Shows the rewarded ad when one is ready: `onComplete` runs once the reward is earned and
    // `onClosedOrFailed` when the ad ends. With none ready, `onClosedOrFailed` runs at once.
    void ShowRewarded(Action onComplete, Action onClosedOrFailed);
    bool IsRewardedReady() const;
    // A rewarded ad is on screen; its continuations have not all run yet.
    bool IsRewardedShowing() const { return rewardedAd_.showing; }

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    // First in, first out; its mutex is held for one append or one removal, never while an action
    // runs. Callbacks hold it weakly, so a callback that outlives the service queues nothing.
    struct ActionQueue {
        void Push(Action action);
        Action Pop();

        std::mutex mutex;
        std::deque<Action> actions;
    };

    // One kept ad: loaded, showing, or none while it loads. `serial` tells its events from those of
    // an ad it replaced. At most one load is in flight and one retry waits.
    template <class Ad>
    struct Slot {
        std::shared_ptr<Ad> ad;
        int serial = 0;
        bool loading = false;
        bool showing = false;
        bool retryPending = false;

        bool Ready() const { return ad && !showing && ad->CanShowAd(); }
    };

    // Queues from a network callback; nothing once the service is gone.
    static void Post(const std::weak_ptr<ActionQueue>& queue, Action action);
    void DrainMainThreadActions();
    template <class Ad>
    void Load(Slot<Ad>& slot);
    template <class Ad>
    void OnLoaded(Slot<Ad>& slot, std::shared_ptr<Ad> ad, const std::optional<platform::AdError>& error);
    template <class Ad>
    void OnAdEnded(Slot<Ad>& slot, int serial);
    void OnRewardEarned(int serial);
    // One full-screen ad at a time: neither kind is shown over the other.
    bool InterstitialShowable() const { return interstitialAd_.Ready() && !rewardedAd_.showing; }
    bool RewardedShowable() const { return rewardedAd_.Ready() && !interstitialAd_.showing; }
    bool AnyAdShowing() const { return interstitialAd_.showing || rewardedAd_.showing; }
    void ShowInterstitial();

    static inline platform::Ref<AdManager> instance_;

    Slot<platform::InterstitialAd> interstitialAd_;
    Slot<platform::RewardedAd> rewardedAd_;
    int levelsSinceLastAd_ = 0;
    float timeSinceLastAd_ = 0;
    Action onRewardedComplete_;
    Action onRewardedClosed_;
    Action onInterstitialClosedCallback_;
    // The rewarded ad last shown, whose reward the next reward event grants.
    int rewardedShownSerial_ = 0;
    std::shared_ptr<ActionQueue> mainThreadActions_ = std::make_shared<ActionQueue>();
};

}  // namespace Velmora::Corvanth::Managers
