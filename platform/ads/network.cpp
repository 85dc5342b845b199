/*
 * Picks ad-unit ids by platform, holds the event handlers of full-screen ads and keeps the one
 * installed network. Handlers are added and dropped under the ad's mutex, while reports run from a
 * copy taken under it. Installing a network also routes the world's input through it.
 */
#include "platform/ads/network.h"

#include "platform/core/world.h"

namespace platform {
namespace {

AdNetwork* currentNetwork = nullptr;

// Calls the handlers with the mutex released, so one may add handlers or destroy its ad without
// deadlocking. Handlers added during the run wait for the next report; those dropped during it
// still run from the copy.
template <class Handler, class... Args>
void RunHandlers(std::mutex& mutex, const std::vector<Handler>& handlers, const Args&... args) {
    std::vector<Handler> copy;
    {
        std::lock_guard lock(mutex);
        copy = handlers;
    }
    for (const auto& h : copy)
        if (h) h(args...);
}

}  // namespace

const std::string& AdUnitIds::Get(AdFormat format) const {
    bool ios = Application::Platform() == RunningPlatform::IOS;
    switch (format) {
        case AdFormat::Banner:
            return ios ? iosBannerId : bannerId;
        case AdFormat::Interstitial:
            return ios ? iosInterstitialId : interstitialId;
        case AdFormat::Rewarded:
            break;
    }
    return ios ? iosRewardedId : rewardedId;
}

void FullScreenAd::AddOpenedHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    opened_.push_back(std::move(handler));
}

void FullScreenAd::AddClosedHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    closed_.push_back(std::move(handler));
}

void FullScreenAd::AddFailedToShowHandler(std::function<void(const AdError&)> handler) {
    std::lock_guard lock(mutex_);
    failed_.push_back(std::move(handler));
}

void FullScreenAd::ReportOpened() {
    RunHandlers(mutex_, opened_);
}

void FullScreenAd::ReportClosed() {
    RunHandlers(mutex_, closed_);
}

void FullScreenAd::ReportFailedToShow(const AdError& error) {
    RunHandlers(mutex_, failed_, error);
}

// The old lists die after the lock is released, so destructors of captured objects may call back
// into the ad.
void FullScreenAd::DropHandlers() {
    decltype(opened_) opened;
    decltype(closed_) closed;
    decltype(failed_) failed;
    {
        std::lock_guard lock(mutex_);
        opened.swap(opened_);
        closed.swap(closed_);
        failed.swap(failed_);
    }
}

AdNetwork* AdNetwork::Current() {
    return currentNetwork;
}

// Neither the pointer nor the filter owns the network, so it must be replaced or cleared here
// before it dies.
void AdNetwork::SetCurrent(AdNetwork* network) {
    currentNetwork = network;
    // A full-screen ad that is up takes the frame's pointer and keys.
    World::SetInputFilter(
        network ? World::InputFilter([network](const InputFrame& input, const ScreenState& screen) {
            return network->HandlePointer(input, screen);
        })
                : nullptr);
}

}  // namespace platform
