/*
 * Turns a pointer press into a tile sent to the tray. Each frame checks for a press off the UI,
 * converts it to a world point and picks the highest-layer tile there. That tile must then be
 * uncovered, at rest and permitted by the tutorial before the tray is asked to take it. Sound,
 * ripple and the tutorial notice follow only once the tray accepts.
 */
#include "Assets/Scripts/Managers/InputHandler.h"

#include <fmt/format.h>

#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/render/debug_view.h"
#include "platform/ui/events.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;
using Core::TileView;

void InputHandler::OnFirstFrame() {
    // Looked up once; HandleTouch ignores presses while either the tray or the camera is missing.
    trayManager = Object::FindFirstOfType<Core::TrayManager>();
    mainCam = Camera::Main();
    if (mainCam && !mainCam->orthographic())
        Log::Error(
            "CRITICAL: Main Camera is set to Perspective! "
            "Please change Projection to 'Orthographic' in the Camera component!");
}

// The over-UI test only matters for a press, so it runs only then.
void InputHandler::HandleTouchInput() {
    if (!Input::PointerPressedThisFrame()) return;
    // Drops a press on the UI, so a button lying over the board does not also take the tile
    // beneath it.
    if (auto events = EventSystem::Current(); events && events->IsPointerOverUI()) return;
    HandleTouch(Input::PointerPosition());
}

void InputHandler::HandleTouch(Vec3 screenPosition) {
    if (!mainCam || !trayManager) return;
    // Only x and y are used. Under an orthographic camera they do not depend on depth, while a
    // perspective one would put the point elsewhere.
    Vec3 p = mainCam->ScreenToWorldPoint(screenPosition);
    DebugView::DrawLine({p.x - 0.5f, p.y, 0}, {p.x + 0.5f, p.y, 0}, Color{1, 0, 0, 1}, 2);
    DebugView::DrawLine({p.x, p.y - 0.5f, 0}, {p.x, p.y + 0.5f, 0}, Color{1, 0, 0, 1}, 2);

    auto hits = Physics2D::OverlapPointAll({p.x, p.y});
    if (hits.empty()) {
        Log::Info("[InputDebugger] Clicked empty space. No 2D Colliders found at that position.");
        return;
    }
    Ref<TileView> tile;
    // Starting below layer 0 lets a bottom tile win. With hits on layers 0, 2 and 1 the tile on 2
    // is kept; between equal layers the first hit stays.
    int bestLayer = -1;
    for (auto& hit : hits) {
        auto view = hit->GetComponent<TileView>();
        if (!view || !view->Data()) continue;
        if (view->Data()->position.z > bestLayer) {
            bestLayer = view->Data()->position.z;
            tile = view;
        }
    }
    if (!tile) {
        Log::Warning("[InputDebugger] Hit colliders, but none had a TileView script.");
        return;
    }
    auto data = tile->Data();
    Log::Info(fmt::format("[InputDebugger] Raycast hit object: {} at Layer Z: {}", tile->object().name(),
                          data->position.z));
    // Checked after the topmost tile is chosen, so a press on a covered tile is refused and not
    // passed on to another.
    if (!data->isClickable) {
        Log::Warning(
            fmt::format("[InputDebugger] BLOCKED: You clicked a tile at Layer Z: {}, "
                        "but its logic says it is covered by tiles above it!",
                        data->position.z));
        return;
    }
    if (tile->isMoving()) return;
    auto tutorial = TutorialManager::Instance();
    // The limit holds only while the tutorial is active and blocking the board; then just the tile
    // with the allowed id passes.
    if (tutorial && tutorial->IsTutorialActive() && tutorial->BlockBoardInput() &&
        data->id != tutorial->AllowedTileID()) {
        Log::Warning("[Tutorial] BLOCKED: You must click the highlighted tile!");
        return;
    }
    Log::Info("[InputDebugger] SUCCESS: Clicked valid tile! Sending to Tray...");
    // A refusal by the tray ends the press here, with no sound, ripple or tutorial notice.
    if (!trayManager->TryAddTileToTray(tile)) return;
    if (auto audio = AudioManager::Instance()) audio->PlayTilePlace();
    RippleAround(*tile);
    if (tutorial) tutorial->NotifyTileClicked(data->id);
}

void InputHandler::RippleAround(const TileView& tapped) {
    Vec3 c = tapped.transform().position();
    // Finds colliders that reach into the circle, so a neighbour whose centre lies beyond 1.5
    // units can still ripple. The tapped tile is left out by comparing pointers.
    for (auto& hit : Physics2D::OverlapCircleAll({c.x, c.y}, 1.5f)) {
        auto view = hit->GetComponent<TileView>();
        if (view && view.Get() != &tapped && view->object().activeInHierarchy()) view->PlayRippleAnimation();
    }
}

}  // namespace Velmora::Corvanth::Managers
