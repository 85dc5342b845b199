#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/screen.h"

namespace platform {

// Why a load or a show went wrong; the text is what logs append.
struct AdError {
    std::string message;
};

// An ad request without options.
struct AdRequest {};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdInitStatus {
    bool ready = true;
};

enum class AdFormat { Banner, Interstitial, Rewarded };

// The six ad-unit id settings. The defaults are the offline network's test units.
struct AdUnitIds {
    std::string bannerId = "offline-test-banner";
    std::string interstitialId = "offline-test-interstitial";
    std::string rewardedId = "offline-test-rewarded";
    std::string iosBannerId = "offline-test-banner-ios";
    std::string iosInterstitialId = "offline-test-interstitial-ios";
    std::string iosRewardedId = "offline-test-rewarded-ios";

    // The setting for the running platform (Application::Platform()), asked at every call.
    const std::string& Get(AdFormat format) const;
};

// A loaded full-screen ad. Its events arrive on the network's threads (or inline, when the
// network calls back at once); handlers run in the order they were added. Destroy drops the
// handlers and what they hold; a destroyed ad reports nothing more.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    const std::string& adUnitId() const { return adUnitId_; }
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;

    void AddOpenedHandler(std::function<void()> handler);
    void AddClosedHandler(std::function<void()> handler);
    void AddFailedToShowHandler(std::function<void(const AdError&)> handler);

  protected:
    explicit FullScreenAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    void ReportOpened();
    void ReportClosed();
    void ReportFailedToShow(const AdError& error);
    void DropHandlers();

  private:
    const std::string adUnitId_;
    std::mutex mutex_;
    std::vector<std::function<void()>> opened_;
    std::vector<std::function<void()>> closed_;
    std::vector<std::function<void(const AdError&)>> failed_;
};

class InterstitialAd : public FullScreenAd {
  public:
    virtual void Show() = 0;

  protected:
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
  public:
    // `onReward` is reported once per show, before or after the close.
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;

  protected:
    using FullScreenAd::FullScreenAd;
};

// Receives the ad or none, and a load error or none.
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

// The operations the game calls on an ad network. Calls come from the main thread; callbacks
// may arrive on any thread.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    virtual void Initialize(std::function<void(const AdInitStatus&)> onComplete) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                              AdLoadCallback<RewardedAd> onLoaded) = 0;
    // The world offers each frame's pointer first; a full-screen ad that is up takes it (returns
    // true), so the game sees an idle pointer and no keys.
    virtual bool HandlePointer(const InputFrame&, const ScreenState&) { return false; }

    // The network the game talks to; nullptr while none is installed.
    static AdNetwork* Current();
    static void SetCurrent(AdNetwork* network);
};

}  // namespace platform
