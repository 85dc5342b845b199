#pragma once

#include <memory>
#include <vector>

#include "Assets/Scripts/Core/LevelDataSO.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace Velmora::Corvanth::Bench {

// A level of n tiles over six layers on a square footprint, each layer shifted by half a tile.
inline std::shared_ptr<Core::LevelDataSO> GeneratedLevel(int n) {
    auto level = std::make_shared<Core::LevelDataSO>();
    level->name = "Level_1";
    const int layers = 6;
    int side = 1;
    while (side * side * layers < n)
        ++side;
    for (int i = 0; i < n; ++i) {
        const int z = i % layers, cell = i / layers;
        level->tiles.emplace_back(i % 18, platform::Vec3Int{cell % side, cell / side, z}, platform::Vec3{});
    }
    return level;
}

// Eighteen small run-time icons, so a board needs no resources.
inline std::vector<std::shared_ptr<platform::Sprite>> PlainIcons() {
    std::vector<std::shared_ptr<platform::Sprite>> icons;
    for (int i = 0; i < 18; ++i)
        icons.push_back(
            platform::Sprite::Create(platform::Texture::Create(8, 8), {0, 0, 8, 8}, {0.5f, 0.5f}));
    return icons;
}

}  // namespace Velmora::Corvanth::Bench
