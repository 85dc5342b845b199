#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "Assets/Scripts/Core/TileData.h"
#include "Assets/Scripts/Core/TileView.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/text_style.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::Core {

// The tray at the bottom of the gameplay screen: tiles taken from the board, grouped by icon,
// matched three at a time. Tray tiles stay world-space tile objects, parented under
// "TrayTiles_Active" and flown to positions computed from the slot rectangles.
class TrayManager : public platform::Component {
  public:
    int maxCapacity = 7;
    std::vector<platform::Ref<platform::UIRect>> uiSlots;
    platform::Vec2 trayTileOffset;
    std::vector<std::shared_ptr<platform::Sprite>> levelTrayBackgrounds;
    std::shared_ptr<platform::Sprite> matchFlashSprite;
    std::shared_ptr<const platform::Font> celebrationFont;
    // Interface between the tray and the board (the power-up bar) that praise words start above, so
    // they never cover it; unset, they start 1.5 units above the tray.
    platform::Ref<platform::Object> celebrationFloor;
    float slotSpacing = 1.2f;
    float screenBottomOffset = 0.15f;

    // Visual (slot) order: layout, matching and the snapshot.
    std::vector<platform::Ref<TileView>> tilesInTray;
    // The same tiles in arrival order, for undo.
    std::vector<platform::Ref<TileView>> chronologicalTiles;
    platform::Ref<platform::Object> trayContainer;
    int activeMatchRoutines = 0;
    int consecutiveMatches = 0;
    float lastMatchTime = 0;

    // False when the tray is full (the tile stays on the board).
    bool TryAddTileToTray(platform::Ref<TileView> tile);
    void UpdateTrayVisuals();
    void UndoLastTile();
    std::vector<std::shared_ptr<TileData>> GetTilesInTrayData() const;
    // Starts the match of the leftmost triple, or reports a full tray without one.
    void CheckForMatches();
    void ShowCelebrationText();

    // The three praise words for combo value k; set 3 only when the tray is empty.
    static const std::array<std::string_view, 3>& CelebrationWords(int k, bool trayEmpty);
    // Draw-order offset of a tray tile at target x: -10x, halves to even.
    static int TraySortOffset(float targetX);

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;

  private:
    void LinkSlots();
    void PlaceTrayWithoutSlots();
    void PickBackground();
    void FitToScreen();
    platform::Vec3 SlotTarget(int slot, const TileView& tile, const platform::Camera& cam,
                              platform::Vec3& scale) const;
    platform::Routine MatchRoutine(platform::Ref<TileView> t1, platform::Ref<TileView> t2,
                                   platform::Ref<TileView> t3);
    platform::Routine AnimateCelebrationText(platform::Ref<platform::Object> textObj);
    void RunWinTest();
    // Loose calls into the popups: skipped while there are none.
    void ShowWinPopup();
    void ShowLosePopup();

    std::shared_ptr<platform::Sprite> fallbackFlashSprite_;
    bool relaidOut_ = false;
};

}  // namespace Velmora::Corvanth::Core
