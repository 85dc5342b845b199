#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/sorting_layer.h"

namespace platform {

// Where a renderer or a sorting group sorts: a sorting layer by name, an order and its creation index.
class SortingPlace {
  public:
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    // An unknown name logs a warning and sorts as "Default".
    void SetSortingLayerName(std::string name);
    int sortingLayerRank() const { return sortingLayerRank_; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    long long creationIndex() const { return creationIndex_; }

  protected:
    SortingPlace() = default;
    // This place for something at depth z.
    DrawEntry::Place PlaceAt(float z, const ViewMapping& view) const {
        return {sortingLayerRank_, sortingOrder_, z - view.cameraPosition.z, creationIndex_};
    }

  private:
    std::string sortingLayerName_ = "Default";
    int sortingLayerRank_ = SortingLayer::kDefault;
    int sortingOrder_ = 0;
    long long creationIndex_ = NextCreationIndex();
};

// Makes the renderers on its object and below draw as one unit: among other entries they sort by the
// group's layer and order (then its distance and creation index), among themselves by their own. A
// renderer under several enabled groups belongs to the nearest.
class SortingGroup : public Component, public SortingPlace {
  public:
    // The nearest enabled group on the object or its ancestors; none outside groups.
    static const SortingGroup* Of(const Object& object);
    // Keeps the entry's own place in its `inGroup` and gives it the group's place.
    void Gather(DrawEntry& entry, const ViewMapping& view) const {
        entry.inGroup = entry.place();
        entry.SetPlace(PlaceAt(transform().position().z, view));
    }
};

}  // namespace platform
