/*
 * Turns a level asset's JSON text into a LevelDataSO and maps a level number to the layout it
 * plays. LoadForLevel gets its number from LayoutNumber, which counts the assets present;
 * LoadResource reads and parses the text and hands it to FromJson. The helpers report failure
 * through their result and put the reason in one shared error string, which LoadResource logs with
 * the asset's path. One bad field rejects the entire asset, so a caller gets a complete level or
 * none.
 */
#include "Assets/Scripts/Core/LevelDataSO.h"

#include <fmt/format.h>

#include "Assets/Scripts/Core/TileDataJson.h"
#include "Assets/Scripts/Core/TileTemplateCatalog.h"
#include "platform/base/log.h"
#include "platform/base/resources.h"

namespace Velmora::Corvanth::Core {
namespace {

using platform::Json;

// A null counts as absent, so an optional field written as null keeps its default instead of
// failing the type check.
bool IsAbsent(const Json& json, std::string_view key) {
    const auto it = json.find(key);
    return it == json.end() || it->is_null();
}

// Other fields of the element are ignored and keep TileData's defaults. Grid x and y may be
// negative; the id, an index into the icon list, and the layer may not.
bool ReadTile(const Json& json, TileData& out, std::string& error) {
    TileData tile;
    if (!platform::ReadInt(json, "id", tile.id) || !ReadVec3Field(json, "position", tile.position)) {
        error = "a tile lacks an integer id or position";
        return false;
    }
    if (tile.id < 0 || tile.position.z < 0) {
        error = fmt::format("a tile has id {} on layer {}", tile.id, tile.position.z);
        return false;
    }
    out = tile;
    return true;
}

std::shared_ptr<platform::Sprite> ReadSprite(const Json& value, std::string& error) {
    std::string path;
    if (!platform::ReadString(value, path)) {
        error = "a sprite entry is not a resource path";
        return nullptr;
    }
    auto sprite = platform::Resources::Load<platform::Sprite>(path);
    if (!sprite) error = fmt::format("sprite \"{}\" does not exist", path);
    return sprite;
}

// The level asset in `json`, named `name`; none with `error` set when a field is missing, of the wrong
// type or impossible.
std::shared_ptr<LevelDataSO> FromJson(const Json& json, const std::string& name, std::string& error) {
    if (!json.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto level = std::make_shared<LevelDataSO>();
    level->name = name;
    if (!IsAbsent(json, "levelName") && !platform::ReadString(json, "levelName", level->levelName)) {
        error = "levelName is not a text";
        return nullptr;
    }
    if (!IsAbsent(json, "maxIconDiversity") &&
        !platform::ReadInt(json, "maxIconDiversity", level->maxIconDiversity)) {
        error = "maxIconDiversity is not an integer";
        return nullptr;
    }
    const Json* tiles = platform::FindArray(json, "tiles", kMaxBoardTiles);
    if (!tiles) {
        error = fmt::format("tiles is missing, not a list or longer than {}", kMaxBoardTiles);
        return nullptr;
    }
    for (const Json& element : *tiles) {
        TileData tile;
        if (!ReadTile(element, tile, error)) return nullptr;
        level->tiles.push_back(tile);
    }
    if (!IsAbsent(json, "backgroundImage")) {
        level->backgroundImage = ReadSprite(json["backgroundImage"], error);
        if (!level->backgroundImage) return nullptr;
    }
    if (!IsAbsent(json, "allowedIcons")) {
        const Json& icons = json["allowedIcons"];
        if (!icons.is_array()) {
            error = "allowedIcons is not a list";
            return nullptr;
        }
        // A tile's id indexes this list, so order matters: skipping a bad entry would shift the
        // icons of the ids after it. The load fails instead.
        for (const Json& entry : icons) {
            auto sprite = ReadSprite(entry, error);
            if (!sprite) return nullptr;
            level->allowedIcons.push_back(std::move(sprite));
        }
    }
    if (!IsAbsent(json, "customTileTemplate")) {
        std::string templateName;
        // A value that is not text leaves the template empty and so meets the same error as an
        // unknown name.
        if (platform::ReadString(json, "customTileTemplate", templateName))
            level->customTileTemplate = TileTemplateCatalog::Find(templateName);
        if (!level->customTileTemplate) {
            error = fmt::format("customTileTemplate {} is not a known tile template",
                                json["customTileTemplate"].dump());
            return nullptr;
        }
    }
    return level;
}

}  // namespace

std::shared_ptr<LevelDataSO> LevelDataSO::LoadResource(const std::string& resourcePath) {
    const auto text = platform::Resources::ReadText(resourcePath, ".json");
    if (!text) return nullptr;
    const auto slash = resourcePath.rfind('/');
    const std::string name = slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
    // Covers the case where ParseJson gives nothing; FromJson replaces it on each of its own
    // failures.
    std::string error = "not valid JSON";
    const auto json = platform::ParseJson(*text);
    auto level = json ? FromJson(*json, name, error) : nullptr;
    if (!level)
        platform::Log::Error(fmt::format("Level asset \"{}\" cannot be used: {}", resourcePath, error));
    return level;
}

// Stops at the first gap: with Level_1, Level_2 and Level_4 present the count is 2. Each call
// probes the resources afresh.
int LevelDataSO::ShippedLevelCount() {
    int count = 0;
    while (platform::Resources::Find(fmt::format("Levels/Level_{}", count + 1), {".json"}))
        ++count;
    return count;
}

// With 10 layouts, level 10 plays 10, level 11 plays (11 - 1) % 10 + 1 = 1 and level 20 plays 10.
// The count == 0 test also keeps the modulo from dividing by zero.
int LevelDataSO::LayoutNumber(int level) {
    if (level < 1) return 1;
    const int count = ShippedLevelCount();
    return count == 0 || level <= count ? level : (level - 1) % count + 1;
}

std::shared_ptr<LevelDataSO> LevelDataSO::LoadForLevel(int level) {
    return platform::Resources::Load<LevelDataSO>(fmt::format("Levels/Level_{}", LayoutNumber(level)));
}

}  // namespace Velmora::Corvanth::Core
