/*
 * Scores every tile view that can be tapped now and returns the best, then maps a chosen tile to a
 * screen point. Nothing is kept between calls: managers, board and tray are looked up afresh for
 * each move. No tile comes back when a manager is missing or nothing can be tapped.
 */
#include "bench/bot/GreedyPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"

namespace Velmora::Corvanth::Bot {

using namespace platform;
using Core::TileData;
using Core::TileView;

namespace {

// Board tiles that only `tile` covers: they turn clickable when it leaves.
int TilesUncoveredBy(const TileData& tile, const std::vector<std::shared_ptr<TileData>>& board) {
    // A count of 1 plus an overlap from a higher layer means `tile` is the sole cover. Tiles
    // exactly 1.0 apart in x or y only touch and do not count.
    int n = 0;
    for (auto& other : board)
        if (other->coveringTileCount == 1 && other->position.z < tile.position.z &&
            std::fabs(other->worldPosition.x - tile.worldPosition.x) < 1.0f &&
            std::fabs(other->worldPosition.y - tile.worldPosition.y) < 1.0f)
            ++n;
    return n;
}

}  // namespace

Ref<TileView> GreedyPlayer::ChooseMove() {
    auto grid = Object::FindFirstOfType<Core::GridManager>();
    auto tray = Object::FindFirstOfType<Core::TrayManager>();
    if (!grid || !tray) return {};
    const auto& board = grid->GetActiveTiles();
    std::set<const TileData*> onBoard;
    for (auto& r : board)
        onBoard.insert(r.get());
    std::map<const Sprite*, int> inTray;
    for (auto& t : tray->tilesInTray)
        if (t) ++inTray[t->GetIconSprite().get()];

    // Compared as (tray count of the icon, tiles uncovered, layer); the first found wins a tie.
    Ref<TileView> best;
    // Below any real key, so even a tile scoring {0, 0, 0} is taken.
    std::array<int, 3> bestKey{-1, -1, -1};
    for (auto& view : Object::FindAllOfType<TileView>()) {
        auto data = view->Data();
        if (!data || !data->isClickable || view->isMoving() || !onBoard.count(data.get())) continue;
        // Arrays compare element by element: {2, 0, 1} beats {1, 5, 3}. An icon absent from the
        // tray counts 0.
        std::array<int, 3> key{std::min(inTray[view->GetIconSprite().get()], 2),
                               TilesUncoveredBy(*data, board), data->position.z};
        if (key > bestKey) {
            best = view;
            bestKey = key;
        }
    }
    return best;
}

std::optional<Vec2> GreedyPlayer::ScreenPointOf(const TileView& tile) {
    auto cam = Camera::Main();
    if (!cam) return std::nullopt;
    Vec3 s = cam->WorldToScreenPoint(tile.transform().position());
    return Vec2{s.x, s.y};
}

}  // namespace Velmora::Corvanth::Bot
