/*
 * Ranks a sorting layer by its index in a fixed table, matching names exactly.
 */
#include "platform/render/sorting_layer.h"

#include <iterator>

namespace platform {
namespace {

// "Default" must stay first to agree with kDefault.
constexpr std::string_view kLayerNames[] = {"Default", "Gameplay", "UI"};

}  // namespace

int SortingLayer::Rank(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kLayerNames)); ++i)
        if (kLayerNames[i] == name) return i;
    return -1;
}

}  // namespace platform
