#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/input.h"
#include "platform/base/math.h"
#include "platform/core/screen.h"

namespace platform {

class DrawContext;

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

// How the offline network behaves; it reads the script at each call, so a change applies to
// the calls made after it.
struct OfflineAdScript {
    enum class Reward { BeforeClose, AfterClose, Never };

    // A load brings an ad. Without fill it reports `loadError`, or neither ad nor error when
    // that text is empty.
    bool fill = true;
    std::string loadError = "No fill";
    // When not empty, every show fails with this text.
    std::string showError;
    // When a rewarded ad shown without the card reports its reward.
    Reward reward = Reward::BeforeClose;
    // Call back on the calling thread before the call returns, instead of on the worker.
    bool inlineCallbacks = false;
    // Real seconds the worker waits before each callback of a call.
    double callbackDelay = 0;
};

// The full-screen placeholder the offline network shows in the real backend: drawn above
// everything, a countdown of real time, then a close control. A rewarded ad has earned its
// reward once the countdown has run out.
struct PlaceholderAdCard {
    static constexpr double kCountdownSeconds = 5;

    bool rewarded = false;
    double openedAt = 0;

    // Countdown left at the given real time, never below 0.
    double SecondsLeft(double realTime) const;
    bool Closable(double realTime) const { return SecondsLeft(realTime) <= 0; }
    // The close control, a square in the top-right corner of the safe area, in screen pixels
    // (origin bottom-left).
    static Rect CloseControl(const ScreenState& screen);
};

// Draws the card over the whole screen: an opaque backdrop, a panel naming the kind of ad, the
// countdown with its bar, and the close control once the countdown has run out.
void DrawPlaceholderAdCard(DrawContext& context, const PlaceholderAdCard& card, const ScreenState& screen,
                           double realTime);

// The built-in offline network. Every load fills at once (unless scripted otherwise) and
// callbacks come on a worker thread of its own. A show always ends in a close or a failure
// to show: at once in scripted mode, or when the player closes the card in card mode, where
// the card is drawn after everything else.
// After the network is destroyed, callbacks not yet delivered are dropped; the worker never
// touches the network object itself.
class OfflineAdNetwork : public AdNetwork {
  public:
    enum class Presentation { Scripted, Card };

    explicit OfflineAdNetwork(Presentation presentation = Presentation::Scripted);
    ~OfflineAdNetwork() override;
    OfflineAdNetwork(const OfflineAdNetwork&) = delete;
    OfflineAdNetwork& operator=(const OfflineAdNetwork&) = delete;

    void Initialize(std::function<void(const AdInitStatus&)> onComplete) override;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          AdLoadCallback<InterstitialAd> onLoaded) override;
    void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                      AdLoadCallback<RewardedAd> onLoaded) override;

    OfflineAdScript& script();
    // Every call in order: "initialize", "load interstitial <id>", "load rewarded <id>",
    // "show interstitial <id>", "show rewarded <id>".
    std::vector<std::string> calls() const;
    // Blocks until every callback already scheduled has been delivered (not from a callback).
    void Flush();
    // Stops for good: callbacks not yet delivered are dropped, and the worker is joined once the
    // callback it may be running has returned, so nothing the callbacks reach is used afterwards.
    // Later calls deliver nothing.
    void Shutdown();

    // The card on screen, if any (card mode). Its clock is the world's real time.
    std::optional<PlaceholderAdCard> card() const;
    // Gives the card the frame's pointer. While a card is up it takes the pointer and returns
    // true; a press on the close control once the countdown has run out closes the card.
    bool HandlePointer(const InputFrame& input, const ScreenState& screen) override;

    struct Core;

  private:
    // Marks the network stopped, drops what is pending and hands over the worker.
    std::thread Stop();

    std::shared_ptr<Core> core_;
    int renderHook_ = 0;
};

}  // namespace platform
