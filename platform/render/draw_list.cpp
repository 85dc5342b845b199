/*
 * Gathers the things to draw for one frame, puts them in order and replays them into a draw
 * context. Collect takes entries from the enabled renderers, lets a sorting group re-place those
 * below it, adds the hooks' entries and sorts once at the end. Hooks live in one process-wide
 * table.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting.h"

namespace platform {

// With all earlier keys equal, distances 10 for a and 4 for b compare as 4 < 10, so a draws first.
bool DrawsBefore(const DrawEntry& a, const DrawEntry& b) {
    // Farther entries draw first, hence b's distance against a's.
    return std::tie(a.overlay, a.layerRank, a.order, b.distance, a.creationIndex, a.inGroup.layerRank,
                    a.inGroup.order, b.inGroup.distance, a.inGroup.creationIndex) <
           std::tie(b.overlay, b.layerRank, b.order, a.distance, b.creationIndex, b.inGroup.layerRank,
                    b.inGroup.order, a.inGroup.distance, b.inGroup.creationIndex);
}

long long NextCreationIndex() {
    static long long next = 0;
    return ++next;
}

DrawList DrawList::Collect(const Camera* camera) {
    DrawList list;
    if (camera) {
        const ViewMapping view = camera->Mapping();
        // Without sorting groups no renderer looks up its parents for one.
        const bool grouped = static_cast<bool>(Object::FindFirstOfType<SortingGroup>());
        for (const auto& renderer : Object::FindAllOfType<Renderer>()) {
            if (!renderer->enabled()) continue;
            // AddTo may add no entry or several, so the start index marks which ones belong to
            // this renderer.
            const size_t first = list.entries_.size();
            renderer->AddTo(list, view);
            if (!grouped || list.entries_.size() == first) continue;
            if (const SortingGroup* group = SortingGroup::Of(renderer->object()))
                for (size_t i = first; i < list.entries_.size(); ++i)
                    group->Gather(list.entries_[i], view);
        }
    }
    RenderHooks::AddEntries(list, camera);
    list.Sort();
    return list;
}

void DrawList::Sort() {
    // std::sort is not stable: entries equal in every key may come out in either order.
    std::sort(entries_.begin(), entries_.end(), DrawsBefore);
}

void DrawList::Draw(DrawContext& context) const {
    for (const auto& entry : entries_)
        if (entry.draw) entry.draw(context);
}

namespace {
std::map<int, RenderHooks::Source>& HookTable() {
    static std::map<int, RenderHooks::Source> hooks;
    return hooks;
}
}  // namespace

int RenderHooks::Add(Source source) {
    // Ids start at 1 and grow, so the ordered map runs sources in the order they were added.
    static int nextId = 0;
    HookTable().emplace(++nextId, std::move(source));
    return nextId;
}

void RenderHooks::Remove(int id) {
    HookTable().erase(id);
}

void RenderHooks::AddEntries(DrawList& list, const Camera* camera) {
    for (const auto& [id, source] : HookTable())
        source(list, camera);
}

}  // namespace platform
