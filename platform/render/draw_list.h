#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/render/draw_context.h"
#include "platform/render/sorting_layer.h"

namespace platform {

class Camera;
class Component;

// One thing to draw and where it sorts: layer rank, then order, then distance from the camera
// (farther first), then creation index; overlay entries after all others, in the same order. The
// entries of a sorting group carry the group's place, so the group sorts as one unit, and their own
// place in `inGroup`, by which they sort among themselves.
struct DrawEntry {
    struct Place {
        int layerRank = SortingLayer::kDefault;
        int order = 0;
        float distance = 0;
        long long creationIndex = 0;
    };
    int layerRank = SortingLayer::kDefault;
    int order = 0;
    float distance = 0;
    long long creationIndex = 0;
    bool overlay = false;
    // What added the entry, for inspection.
    const Component* source = nullptr;
    std::function<void(DrawContext&)> draw = nullptr;
    // Zeros outside sorting groups.
    Place inGroup = {};

    Place place() const { return {layerRank, order, distance, creationIndex}; }
    void SetPlace(const Place& place) {
        layerRank = place.layerRank;
        order = place.order;
        distance = place.distance;
        creationIndex = place.creationIndex;
    }
};

bool DrawsBefore(const DrawEntry& a, const DrawEntry& b);

// A fresh creation index for something drawn; increases over the whole run.
long long NextCreationIndex();

class DrawList {
  public:
    // Every renderer on an active object plus every registered source, sorted. The camera may be
    // absent: then only sources that need no camera add entries.
    static DrawList Collect(const Camera* camera);

    void Add(DrawEntry entry) { entries_.push_back(std::move(entry)); }
    void Sort();
    void Draw(DrawContext& context) const;
    const std::vector<DrawEntry>& entries() const { return entries_; }

  private:
    std::vector<DrawEntry> entries_;
};

// External draw sources (UI canvases): each adds its entries to the list for a frame.
class RenderHooks {
  public:
    using Source = std::function<void(DrawList& list, const Camera* camera)>;
    static int Add(Source source);
    static void Remove(int id);
    static void AddEntries(DrawList& list, const Camera* camera);
};

}  // namespace platform
