/*
 * Resolves a layer name to its rank once, when it is set, and finds an object's group by walking
 * up its parents.
 */
#include "platform/render/sorting.h"

#include <fmt/format.h>

#include <utility>

#include "platform/base/log.h"

namespace platform {

void SortingPlace::SetSortingLayerName(std::string name) {
    const int rank = SortingLayer::Rank(name);
    if (rank < 0) Log::Warning(fmt::format("Unknown sorting layer \"{}\"; drawing on \"Default\"", name));
    // An unknown name is still stored as given; only the rank falls back.
    sortingLayerRank_ = rank < 0 ? SortingLayer::kDefault : rank;
    sortingLayerName_ = std::move(name);
}

const SortingGroup* SortingGroup::Of(const Object& object) {
    const SortingGroup* found = nullptr;
    for (const Object* o = &object; o && !found; o = o->parentObject())
        o->VisitComponents<SortingGroup>([&](const SortingGroup& group) {
            // A disabled group is passed over, so an enabled one further up can still be found.
            if (group.enabled()) found = &group;
            return !found;
        });
    return found;
}

}  // namespace platform
