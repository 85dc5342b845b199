#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/network.h"
#include "platform/ads/placeholder_card.h"
#include "platform/core/input.h"
#include "platform/core/screen.h"

namespace platform {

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
