#include "platform/render/sorting.h"

#include <fmt/format.h>

#include <utility>

#include "platform/base/log.h"

namespace platform {

void SortingPlace::SetSortingLayerName(std::string name) {
    const int rank = SortingLayer::Rank(name);
    if (rank < 0) Log::Warning(fmt::format("Unknown sorting layer \"{}\"; drawing on \"Default\"", name));
    sortingLayerRank_ = rank < 0 ? SortingLayer::kDefault : rank;
    sortingLayerName_ = std::move(name);
}

DrawEntry::Place SortingPlace::PlaceAt(float z, const ViewMapping& view) const {
    return {sortingLayerRank_, sortingOrder_, z - view.cameraPosition.z, creationIndex_};
}

const SortingGroup* SortingGroup::Of(const Object& object) {
    const SortingGroup* found = nullptr;
    for (const Object* o = &object; o && !found; o = o->parentObject())
        o->VisitComponents<SortingGroup>([&](const SortingGroup& group) {
            if (group.enabled()) found = &group;
            return !found;
        });
    return found;
}

void SortingGroup::Gather(DrawEntry& entry, const ViewMapping& view) const {
    entry.inGroup = entry.place();
    entry.SetPlace(PlaceAt(transform().position().z, view));
}

}  // namespace platform
