#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "Assets/Scripts/Core/TileData.h"

// The coverage rule as written: every pair of records compared. The reference for the indexed form.
inline void ApplyCoverageAllPairs(
    const std::vector<std::shared_ptr<Velmora::Corvanth::Core::TileData>>& tiles) {
    for (const auto& a : tiles) {
        int count = 0;
        for (const auto& b : tiles)
            if (b->position.z > a->position.z && std::fabs(a->worldPosition.x - b->worldPosition.x) < 1.0f &&
                std::fabs(a->worldPosition.y - b->worldPosition.y) < 1.0f)
                ++count;
        a->coveringTileCount = count;
        a->isClickable = count == 0;
    }
}
