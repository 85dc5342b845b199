#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/network.h"

// An ad network the test drives by hand: initialisation completes at once, each load waits until
// the test answers it, and the test reports a shown ad's events itself, in any order and as often
// as it likes. Installed as the current network while it lives.
class ManualAdNetwork : public platform::AdNetwork {
  public:
    template <class Base>
    class Ad : public Base {
      public:
        explicit Ad(std::string adUnitId) : Base(std::move(adUnitId)) {}
        bool CanShowAd() const override { return !shown && !destroyed; }
        void Destroy() override {
            destroyed = true;
            this->DropHandlers();
        }
        void Opened() { this->ReportOpened(); }
        void Closed() { this->ReportClosed(); }
        void Failed(const std::string& message) { this->ReportFailedToShow({message}); }

        bool shown = false;
        bool destroyed = false;
    };
    class Interstitial : public Ad<platform::InterstitialAd> {
      public:
        using Ad::Ad;
        void Show() override { shown = true; }
    };
    class Rewarded : public Ad<platform::RewardedAd> {
      public:
        using Ad::Ad;
        void Show(std::function<void(const platform::AdReward&)> onReward) override {
            shown = true;
            reward = std::move(onReward);
        }
        void Reward() {
            if (reward) reward(platform::AdReward{"reward", 1});
        }
        std::function<void(const platform::AdReward&)> reward;
    };

    ManualAdNetwork() { SetCurrent(this); }
    ~ManualAdNetwork() override {
        if (Current() == this) SetCurrent(nullptr);
    }

    void Initialize(std::function<void(const platform::AdInitStatus&)> onComplete) override {
        if (onComplete) onComplete({});
    }
    void LoadInterstitial(const std::string& adUnitId, const platform::AdRequest&,
                          platform::AdLoadCallback<platform::InterstitialAd> onLoaded) override {
        interstitialLoads.push_back({adUnitId, std::move(onLoaded)});
    }
    void LoadRewarded(const std::string& adUnitId, const platform::AdRequest&,
                      platform::AdLoadCallback<platform::RewardedAd> onLoaded) override {
        rewardedLoads.push_back({adUnitId, std::move(onLoaded)});
    }

    // Answers the oldest waiting load with a new ad, which it returns.
    std::shared_ptr<Interstitial> FillInterstitial() { return Fill<Interstitial>(interstitialLoads); }
    std::shared_ptr<Rewarded> FillRewarded() { return Fill<Rewarded>(rewardedLoads); }

    template <class Ad>
    struct Load {
        std::string adUnitId;
        platform::AdLoadCallback<Ad> onLoaded;
    };
    std::deque<Load<platform::InterstitialAd>> interstitialLoads;
    std::deque<Load<platform::RewardedAd>> rewardedLoads;

  private:
    template <class Ad, class Base>
    static std::shared_ptr<Ad> Fill(std::deque<Load<Base>>& loads) {
        if (loads.empty()) return nullptr;
        Load<Base> load = std::move(loads.front());
        loads.pop_front();
        auto ad = std::make_shared<Ad>(load.adUnitId);
        load.onLoaded(ad, std::nullopt);
        return ad;
    }
};
