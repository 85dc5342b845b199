#pragma once

#include <memory>

#include "platform/base/math.h"
#include "platform/render/sprite.h"

namespace Velmora::Corvanth::Core {

// One skin of the tile body.
struct TileBaseConfig {
    std::shared_ptr<platform::Sprite> baseSprite;
    // Added to the view's visualCenterOffset to place the icon.
    platform::Vec3 iconOffset;
    platform::Vec2 baseScale{1, 1};
};

}  // namespace Velmora::Corvanth::Core
