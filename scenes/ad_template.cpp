/*
 * Creates a new object on each call and sets the ad pacing and unit ids once the component is
 * attached.
 */
#include "scenes/ad_template.h"

namespace scenes {

platform::Ref<Velmora::Corvanth::Managers::AdManager> AddAdManager() {
    auto ads = platform::Object::Create("AdManager")->AddComponent<Velmora::Corvanth::Managers::AdManager>();
    ads->interstitialInterval = 1;
    ads->maxTimeBetweenAds = 300;
    ads->adUnitIds = platform::AdUnitIds{};
    return ads;
}

}  // namespace scenes
