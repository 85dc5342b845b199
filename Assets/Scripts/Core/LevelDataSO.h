#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/TileData.h"
#include "platform/core/template.h"
#include "platform/render/sprite.h"

namespace Velmora::Corvanth::Core {

// A level asset, loaded by resource path "Levels/Level_{n}". Only read while playing.
struct LevelDataSO {
    // The asset's own name, "Level_{n}", taken from its resource path.
    std::string name;

    std::string levelName = "Level 1";
    // As authored; the builder reads only `id` and `position`.
    std::vector<TileData> tiles;
    std::shared_ptr<platform::Sprite> backgroundImage;
    // Indexed by icon id; empty means the builder's own icon set.
    std::vector<std::shared_ptr<platform::Sprite>> allowedIcons;
    int maxIconDiversity = 0;
    platform::Template customTileTemplate;

    // None when the file is missing; none with an error naming the asset when it does not parse or
    // holds impossible values (negative layer or id, non-integer position, unknown sprite or template).
    static std::shared_ptr<LevelDataSO> LoadResource(const std::string& resourcePath);

    // Shipped level assets: Levels/Level_1 up to the first number without one.
    static int ShippedLevelCount();
    // The shipped layout that level number `level` plays: the number itself up to the last shipped
    // level and ((level - 1) mod count) + 1 past it, so the levels come round again under their own
    // numbers. Numbers below 1 play layout 1; without shipped levels the number is returned as it is.
    static int LayoutNumber(int level);
    // The asset of the layout that `level` plays; none as LoadResource gives none.
    static std::shared_ptr<LevelDataSO> LoadForLevel(int level);
};

}  // namespace Velmora::Corvanth::Core
