#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Assets/Scripts/Core/TileBaseConfig.h"
#include "Assets/Scripts/Core/TileData.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace Velmora::Corvanth::Core {

// The component of every tile object: binds a record to a base and an icon renderer (on child
// objects), places and tints the tile, and runs its flight, hint, ripple, pop and drop-in.
class TileView : public platform::Component {
  public:
    static constexpr float kMoveDuration = 0.15f;

    std::vector<TileBaseConfig> levelBases;
    bool useDepthDimming = true;
    // Local offset of base and icon inside the tile object.
    platform::Vec3 visualCenterOffset;

    // Scene data: the renderers this view draws with.
    void SetRenderers(platform::Ref<platform::SpriteRenderer> base,
                      platform::Ref<platform::SpriteRenderer> icon);

    const std::shared_ptr<TileData>& Data() const { return data_; }
    float moveProgress() const { return moveProgress_; }
    bool isMoving() const { return isMoving_; }
    bool isDroppingIn() const { return dropRoutine.IsRunning(); }

    void Setup(std::shared_ptr<TileData> data, std::shared_ptr<platform::Sprite> iconSprite,
               std::string_view levelName);
    void UpdateVisualState();
    // An empty layer name changes the orders only. A sorting group on the tile object takes the
    // base's order and the layer.
    void SetSortingOrder(int baseOrder, int iconOrder, std::string_view sortingLayerName);
    void MoveTo(platform::Vec3 tPos, platform::Vec3 tScale);
    void StopMoving() { isMoving_ = false; }
    void UpdateIcon(std::shared_ptr<platform::Sprite> newIcon);
    std::shared_ptr<platform::Sprite> GetIconSprite() const;
    void PlayHintAnimation();
    void PlayRippleAnimation();
    void PopAndDestroy();
    void PlaySpawnDropAnimation(float delay);

    // Base draw order of a record as placed on the board: 2 x (1000 z - trunc(10 x) - trunc(10 y)),
    // saturating.
    static int BoardSortingOrder(const TileData& data);

  protected:
    void OnFrame() override;

  private:
    platform::Routine HintRoutine();
    platform::Routine RippleRoutine();
    platform::Routine PopRoutine();
    platform::Routine SpawnDropRoutine(float delay, platform::Vec3 finalPos);

    std::shared_ptr<TileData> data_;
    platform::Ref<platform::SpriteRenderer> iconRenderer;
    platform::Ref<platform::SpriteRenderer> baseRenderer;
    platform::Vec3 targetPos;
    platform::Vec3 targetScale;
    platform::Vec3 startPos;
    platform::Vec3 startScale;
    float moveProgress_ = 0;
    bool isMoving_ = false;
    platform::RoutineHandle hintRoutine;
    platform::RoutineHandle rippleRoutine;
    platform::RoutineHandle dropRoutine;
};

}  // namespace Velmora::Corvanth::Core
