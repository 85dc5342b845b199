/*
 * Compares the live grid, tray and score with each other and with the stored snapshot, and returns
 * a line for each mismatch. Check looks at one moment, but remembers the last stored text, its
 * parsed form and whether a shuffle has run since, so it has to be called every frame to notice
 * each shuffle. Without a grid, tray or score manager it reports that alone.
 */
#include "bench/bot/PlayChecks.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <set>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::Bot {

using namespace platform;
using Core::GameStateManager;
using Core::TileData;

namespace {

using Records = std::vector<std::shared_ptr<TileData>>;

// Both lists must hold the same places in the same order. With `anyIdOrder` the ids need only
// match as a multiset: 1, 1, 2 equals 2, 1, 1 but not 1, 2, 2. A null record fails the first
// comparison, so the loops below can dereference freely.
bool SameTiles(const Records& stored, const Records& live, bool anyIdOrder = false) {
    const bool samePlaces =
        std::equal(stored.begin(), stored.end(), live.begin(), live.end(), [&](auto& a, auto& b) {
            return a && b && (anyIdOrder || a->id == b->id) && a->position == b->position &&
                   a->worldPosition == b->worldPosition;
        });
    if (!samePlaces || !anyIdOrder) return samePlaces;
    std::multiset<int> storedIds, liveIds;
    for (auto& r : stored)
        storedIds.insert(r->id);
    for (auto& r : live)
        liveIds.insert(r->id);
    return storedIds == liveIds;
}

}  // namespace

std::vector<std::string> PlayChecks::Check() {
    std::vector<std::string> broken;
    auto grid = Object::FindFirstOfType<Core::GridManager>();
    auto tray = Object::FindFirstOfType<Core::TrayManager>();
    auto score = Managers::ScoreManager::Instance;
    if (!grid || !tray || !score) return {"the scene lacks its grid, tray or score manager"};

    const Records& board = grid->GetActiveTiles();
    const int inTray = static_cast<int>(tray->tilesInTray.size());
    // A running match and a cleared one each stand for three tiles. For a level of 30: 18 on the
    // board, 3 in the tray, 1 match running and 2 cleared give 18 + 3 + 3 + 6 = 30.
    const int accounted =
        static_cast<int>(board.size()) + inTray + 3 * tray->activeMatchRoutines + 3 * score->pairsCleared;
    if (accounted != levelTileCount_)
        broken.push_back(
            fmt::format("{} tiles on the board, {} in the tray, {} matches running, {} cleared: "
                        "{} of {}",
                        board.size(), inTray, tray->activeMatchRoutines, score->pairsCleared, accounted,
                        levelTileCount_));
    if (inTray > tray->maxCapacity)
        broken.push_back(fmt::format("{} tiles in a tray of {}", inTray, tray->maxCapacity));

    std::set<const TileData*> onBoard;
    for (auto& r : board)
        onBoard.insert(r.get());
    std::set<const void*> visual, arrival;
    for (auto& t : tray->tilesInTray) {
        if (!t)
            broken.push_back("a destroyed tile in the tray");
        else if (onBoard.count(t->Data().get()))
            broken.push_back("a tile both on the board and in the tray");
        visual.insert(t.Get());
    }
    for (auto& t : tray->chronologicalTiles)
        arrival.insert(t.Get());
    // Sets drop duplicates, so a set smaller than its list reveals a tile listed twice. The order
    // of the two lists may differ.
    if (visual.size() != tray->tilesInTray.size() || visual != arrival ||
        arrival.size() != tray->chronologicalTiles.size())
        broken.push_back("the tray's two lists differ");
    // Looks for one different icon between two equal ones, such as A B A.
    for (int i = 0; i + 2 < inTray; ++i) {
        auto& a = tray->tilesInTray;
        if (a[i] && a[i + 1] && a[i + 2] && a[i]->GetIconSprite() == a[i + 2]->GetIconSprite() &&
            a[i]->GetIconSprite() != a[i + 1]->GetIconSprite())
            broken.push_back("an icon group split in the tray");
    }

    if (grid->IsShuffling()) dealtSinceSave_ = true;
    if (Prefs::HasKey(GameStateManager::SAVE_KEY)) {
        std::string text = Prefs::GetString(GameStateManager::SAVE_KEY);
        // Parses only when the text changes, so a snapshot that does not parse is reported once
        // and then skipped by the comparison below.
        if (text != lastSnapshot_) {
            saved_ = GameStateManager::SaveData::Parse(text);
            lastSnapshot_ = std::move(text);
            if (!saved_) broken.push_back("the stored snapshot does not parse");
            // A new save normally restores strict id order, but not while a shuffle is still
            // running.
            dealtSinceSave_ = grid->IsShuffling();
        }
        // Runs on frames without a new save too, so a board or tray that changes without being
        // stored is reported. Tray ids must always match in order.
        if (saved_ && (!SameTiles(saved_->remainingBoardTiles, board, dealtSinceSave_) ||
                       !SameTiles(saved_->trayTiles, tray->GetTilesInTrayData())))
            broken.push_back("the stored snapshot differs from the live board and tray");
    }
    return broken;
}

}  // namespace Velmora::Corvanth::Bot
