/*
 * Measures the bounding box of all tile views, sizes the orthographic camera to hold it, and then
 * places the camera and stores the matching tray position in the preferences. The size is settled
 * before the positions because both the camera's y and the tray's y are fractions of the visible
 * height.
 */
#include "Assets/Scripts/Core/CameraAutoFitter.h"

#include <algorithm>

#include "Assets/Scripts/Core/TileView.h"
#include "platform/base/log.h"
#include "platform/core/screen.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::Core {

void CameraAutoFitter::FocusOnBoard() {
    const auto views = platform::Object::FindAllOfType<TileView>();
    if (views.empty()) return;
    if (!cam) {
        platform::Log::Error("[CameraAutoFitter] No camera on this object; the board is not framed.");
        return;
    }
    const platform::Vec3 first = views.front()->transform().position();
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (const auto& view : views) {
        const platform::Vec3 p = view->transform().position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (autoScale) {
        // The box spans tile positions, so one unit is added for the tiles' own extent; a single
        // tile measures 1 by 1.
        const float width = maxX - minX + 1;
        const float height = maxY - minY + 1;
        const float aspect = static_cast<float>(platform::Screen::Width()) / platform::Screen::Height();
        const float vertical = (height + padding) / 2;
        // Orthographic size is half the visible height, so a half width is divided by the aspect:
        // 8 units at aspect 0.5 need a size of 8.
        const float horizontal = (std::max(width, kMinBoardWidth) + padding) / 2 / aspect;
        const float share = height / 2 / std::max(boardHeightScreenPercent, 0.01f);
        cam->SetOrthographicSize(std::max({vertical, horizontal, share}));
    }
    const float size = cam->orthographicSize();
    const platform::Vec3 current = transform().position();
    const float x = autoPositionX ? (minX + maxX) / 2 : current.x;
    // At 0.4 and size 10 the camera sits 2 units above the board's centre, which puts that centre
    // 40% up the screen.
    const float y = autoPositionY ? (minY + maxY) / 2 - 2 * size * (gridScreenPercentY - 0.5f) : current.y;
    transform().SetPosition({x, y, current.z});
    platform::Prefs::SetFloat(TRAY_Y_KEY, y + 2 * size * (trayScreenPercentY - 0.5f));
    platform::Prefs::SetFloat(TRAY_X_KEY, x);
}

}  // namespace Velmora::Corvanth::Core
