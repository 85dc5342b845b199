#pragma once

#include <memory>
#include <vector>

#include "Assets/Scripts/UI/LevelButton.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/sprite.h"
#include "platform/ui/rect.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

// The level map: finds its nodes by name, gives each its level, look and face, puts the avatar on
// the current level and, when a level was unlocked since the map was last shown, walks the avatar
// there and opens the padlock.
class LevelSelectionManager : public platform::Component {
  public:
    platform::Ref<platform::ScrollView> mapScrollView;
    platform::Ref<platform::UIRect> globalAvatar;
    float avatarOffsetX = -20;
    float avatarOffsetY = 60;
    platform::Ref<platform::Object> mapContentParent;
    std::vector<std::shared_ptr<platform::Sprite>> buttonSprites;
    bool unlockAllLevelsForDebugging = false;
    // Filled at run time: position i shows level i + 1.
    std::vector<platform::Ref<UI::LevelButton>> sortedButtons;

    // Scaled-time steps of the unlock animation.
    static constexpr float kUnlockDelay = 1.0f;
    static constexpr float kMoveTime = 1.5f;
    // Speed and size of the avatar's wobble.
    static constexpr float kWobbleSpeed = 3.0f;
    static constexpr float kWobbleAmount = 0.05f;

    void SnapToLevel(int level);
    void SnapScrollViewTo(platform::UIRect& target);
    // Vertical scroll position (0 bottom, 1 top) that brings the target into view.
    float CalculateNormalizedPosition(platform::UIRect& target);
    platform::Routine ProgressionAnimation(int oldLevel, int newLevel);
    platform::Routine AvatarIdleAnimation();

    // Sort key of a node's parent: the digits of an "Image..." name read as one number (0 when they
    // overflow), 999 without digits or without such a parent.
    static int ParentOrderKey(const platform::Object& node);

  protected:
    void OnFirstFrame() override;

  private:
    platform::Routine SetUpMap();
    void WireNodes();
    void SortNodes();
    // The node showing `level`, clamped to the first and the last node.
    platform::Ref<UI::LevelButton> NodeFor(int level) const;
    std::shared_ptr<platform::Sprite> SpriteFor(int level) const;
    // The node's position in the content's space plus the avatar offsets.
    platform::Vec2 AvatarTarget(const UI::LevelButton& node) const;
    void AdoptAvatar();
};

}  // namespace Velmora::Corvanth::Managers
