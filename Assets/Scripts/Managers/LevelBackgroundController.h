#pragma once

#include <memory>

#include "platform/core/object.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

// Gives a screen the background of a level: the own picture of the level asset it plays, else the
// picture of the level's band of five, else the fallback. Acts once, at its first frame.
class LevelBackgroundController : public platform::Component {
  public:
    // Unset targets are taken from the component's own object.
    platform::Ref<platform::Image> backgroundImage;
    platform::Ref<platform::SpriteRenderer> backgroundSprite;
    std::shared_ptr<platform::Sprite> fallbackSprite;
    // The highest unlocked level (home screen) instead of the level in play.
    bool useMaxUnlockedLevel = false;

    static constexpr int kLevelsPerBand = 5;
    static constexpr int kBandCount = 10;

    void ApplyBackground();
    // The band picture of level n: 1 for levels up to 5, 2 for 6 to 10, ... 10 from 46 on.
    static int BandOf(int level);

  protected:
    void OnFirstFrame() override;
};

}  // namespace Velmora::Corvanth::Managers
