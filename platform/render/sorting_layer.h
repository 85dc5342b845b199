#pragma once

#include <string_view>

namespace platform {

// The sorting layers, back to front: "Default" < "Gameplay" < "UI".
struct SortingLayer {
    static constexpr int kDefault = 0;
    // The layer's rank, or -1 for an unknown name.
    static int Rank(std::string_view name);
};

}  // namespace platform
