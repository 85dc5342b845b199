#pragma once

#include "Assets/Scripts/Managers/AdManager.h"
#include "platform/core/handle.h"

namespace scenes {

// The "AdManager" object every scene carries: an interstitial after every finished level and the
// offline network's test units. Only the first one built survives; later copies destroy themselves
// at creation.
platform::Ref<Velmora::Corvanth::Managers::AdManager> AddAdManager();

}  // namespace scenes
