/*
 * Holds the list of board records and works on it together with the tile views found in the scene,
 * which are matched to records by pointer. A change to the list is followed by a coverage pass and
 * then by a refresh of the views, except for additions, where the caller updates once at the end.
 * The shuffle runs as a routine over many frames and trades only ids between records, so positions
 * and coverage stay as they were. The hint looks for a reachable triple and falls back to that
 * shuffle when there is none.
 */
#include "Assets/Scripts/Core/GridManager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Assets/Scripts/Core/BoardCoverage.h"
#include "Assets/Scripts/Core/IdShuffle.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Core/TileView.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/InputHandler.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

namespace Velmora::Corvanth::Core {
namespace {

using platform::Ref;
using platform::Vec3;
namespace math = platform::math;

// Gives constant-time membership tests by record address. The raw pointers do not keep records
// alive, so the set is for use while the list still owns them.
std::unordered_set<const TileData*> Members(const std::vector<std::shared_ptr<TileData>>& tiles) {
    std::unordered_set<const TileData*> members;
    for (const auto& tile : tiles)
        members.insert(tile.get());
    return members;
}

}  // namespace

void GridManager::AddTile(std::shared_ptr<TileData> tile) {
    activeTiles.push_back(std::move(tile));
}

void GridManager::RemoveTile(const std::shared_ptr<TileData>& tile) {
    const auto it = std::find(activeTiles.begin(), activeTiles.end(), tile);
    if (it != activeTiles.end()) activeTiles.erase(it);
    // Runs even when the record was not in the list, so a call with an unknown tile still
    // refreshes coverage and tints.
    UpdateBoardState();
}

void GridManager::UpdateBoardState() {
    // Coverage comes first because it writes the flags on the records; views refreshed before it
    // would be working from the previous board.
    ApplyCoverage(activeTiles);
    platform::ForEachActiveOfType<TileView>([](TileView& view) {
        view.UpdateVisualState();
        return true;
    });
}

void GridManager::ShuffleBoard() {
    // A second routine would record half-gathered positions as homes and leave the tiles there,
    // hence the test for a running shuffle.
    if (activeTiles.size() < 2 || IsShuffling()) return;
    shuffleRoutine = StartRoutine(ShuffleAnimationRoutine());
}

// Gathers the views at their common centre, trades the ids there while the tiles overlap, and
// spreads them back to where they came from. Taps are off from the first step to the last.
platform::Routine GridManager::ShuffleAnimationRoutine() {
    SetTapInputEnabled(false);
    const auto members = Members(activeTiles);
    std::vector<Ref<TileView>> views;
    // Views whose record is not on the board list, such as those without a record, take no part
    // and stay where they are.
    for (auto& view : platform::Object::FindAllOfType<TileView>())
        if (view->Data() && members.count(view->Data().get())) views.push_back(view);

    Vec3 gather{0, 0, -10};
    for (const auto& view : views) {
        gather.x += view->transform().position().x;
        gather.y += view->transform().position().y;
    }
    // With no matching views the division would be by zero; the ids are still shuffled in that
    // case.
    if (!views.empty()) {
        gather.x /= static_cast<float>(views.size());
        gather.y /= static_cast<float>(views.size());
    }
    // Taken before anything moves and kept parallel to `views`, so homes[i] stays the rest
    // position of views[i] even after another view has gone.
    std::vector<Vec3> homes;
    for (const auto& view : views) {
        homes.push_back(view->transform().position());
        view->SetSortingOrder(kShufflingTileOrder, kShufflingTileOrder + 1, "");
    }
    PlayPowerupSound();

    float elapsed = 0;
    while (elapsed < kShufflePhaseSeconds) {
        elapsed += platform::Time::DeltaTime();
        const float s = math::SmoothStep01(elapsed / kShufflePhaseSeconds);
        for (std::size_t i = 0; i < views.size(); ++i) {
            // A view can be destroyed while the routine waits for the next frame, so each
            // reference is tested again after every wait.
            if (!views[i]) continue;
            // Interpolates from home to centre: s = 0 gives the home, s = 1 the gathering point.
            views[i]->transform().SetPosition(homes[i] + (gather - homes[i]) * s);
            views[i]->transform().RotateZ(platform::Time::DeltaTime() * 720);
        }
        co_await platform::NextFrame{};
    }

    // Read only now, after the waits, so a list that changed during the gathering is taken as it
    // stands. There is no wait between reading and writing back, which keeps both lists the same
    // length.
    std::vector<int> ids;
    for (const auto& tile : activeTiles)
        ids.push_back(tile->id);
    ShuffleFrontToBack(ids);
    // Only ids are written. The set of ids is unchanged, so triples stay complete, and no coverage
    // pass is needed.
    for (std::size_t i = 0; i < ids.size(); ++i)
        activeTiles[i]->id = ids[i];

    const auto builder = platform::Object::FindFirstOfType<LevelBuilder>();
    const std::vector<std::shared_ptr<platform::Sprite>> noIcons;
    const auto& icons = builder ? builder->IconsInPlay() : noIcons;
    for (const auto& view : views) {
        if (!view) continue;
        // Uses the same modulo as the builder, so a record shows the icon it would get when
        // spawned; an empty icon set leaves the old sprites.
        if (!icons.empty())
            view->UpdateIcon(icons[math::NonNegativeMod(view->Data()->id, static_cast<int>(icons.size()))]);
        view->transform().ResetRotation();
    }
    PlayMatchSound();

    elapsed = 0;
    while (elapsed < kShufflePhaseSeconds) {
        elapsed += platform::Time::DeltaTime();
        const float s = math::SmoothStep01(elapsed / kShufflePhaseSeconds);
        for (std::size_t i = 0; i < views.size(); ++i)
            if (views[i]) views[i]->transform().SetPosition(gather + (homes[i] - gather) * s);
        co_await platform::NextFrame{};
    }

    // Sets the exact homes, since the animation need not end precisely on them, and restores the
    // layer order: layer 3 gets 30 and 31. Saturating arithmetic keeps an extreme layer number
    // from overflowing.
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (!views[i]) continue;
        views[i]->transform().SetPosition(homes[i]);
        const int layerOrder = math::SaturatingMul(10, views[i]->Data()->position.z);
        views[i]->SetSortingOrder(layerOrder, math::SaturatingAdd(layerOrder, 1), "");
    }
    SetTapInputEnabled(true);
}

// Counts icons in the tray, groups the clickable board views by icon, and picks the first icon
// whose two counts reach three. Matching goes by sprite pointer, so ids that share a sprite count
// as one icon.
void GridManager::ShowHint() {
    const auto members = Members(activeTiles);
    struct IconCandidates {
        std::shared_ptr<platform::Sprite> icon;
        std::vector<Ref<TileView>> views;
    };
    // Icons in the order their first candidate is met.
    std::vector<IconCandidates> candidates;
    std::unordered_map<const platform::Sprite*, int> trayCounts;
    for (auto& view : platform::Object::FindAllOfType<TileView>()) {
        const auto icon = view->GetIconSprite();
        const auto parent = view->object().parent();
        // Tray views are recognised by the name of their parent object, so renaming that object
        // would make this count come out empty.
        if (parent && parent->name() == "TrayTiles_Active") {
            if (icon) ++trayCounts[icon.get()];
            continue;
        }
        const auto& data = view->Data();
        if (!data || !data->isClickable || !members.count(data.get()) || !icon) continue;
        auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const IconCandidates& c) { return c.icon == icon; });
        if (it == candidates.end()) it = candidates.insert(candidates.end(), IconCandidates{icon, {}});
        it->views.push_back(view);
    }
    const auto trayCountOf = [&](const IconCandidates& c) {
        const auto it = trayCounts.find(c.icon.get());
        return it == trayCounts.end() ? 0 : it->second;
    };
    const auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](const IconCandidates& c) {
        return static_cast<int>(c.views.size()) + trayCountOf(c) >= 3;
    });
    if (chosen == candidates.end()) {
        platform::Log::Warning("Hint Failed: No matches available! Auto-shuffling board.");
        ShuffleBoard();
        return;
    }
    // Pulses only what the tray still lacks: two in the tray need one board tile, an empty tray
    // needs three.
    const int k = std::max(0, 3 - trayCountOf(*chosen));
    for (int i = 0; i < k && i < static_cast<int>(chosen->views.size()); ++i)
        chosen->views[i]->PlayHintAnimation();
}

void GridManager::ShowHintForId(int id) {
    std::unordered_map<const TileData*, Ref<TileView>> views;
    // Indexes views by record so that the loop below can follow the board list's order instead of
    // the order in which views are found.
    for (auto& view : platform::Object::FindAllOfType<TileView>())
        if (view->Data()) views.emplace(view->Data().get(), view);
    int pulsed = 0;
    for (const auto& tile : activeTiles) {
        if (pulsed == 3) break;
        if (!tile->isClickable || tile->id != id) continue;
        if (auto it = views.find(tile.get()); it != views.end()) {
            it->second->PlayHintAnimation();
            // Only tiles that have a view count towards the three; a record without one is passed
            // over.
            ++pulsed;
        }
    }
}

void GridManager::SetTapInputEnabled(bool on) {
    if (auto input = platform::Object::FindFirstOfType<Managers::InputHandler>()) input->SetEnabled(on);
}

void GridManager::PlayPowerupSound() {
    if (auto audio = AudioManager::Instance()) audio->PlayPowerup();
}

void GridManager::PlayMatchSound() {
    if (auto audio = AudioManager::Instance()) audio->PlayMatch();
}

}  // namespace Velmora::Corvanth::Core
