/*
 * Converts tile records to and from JSON objects, with one vector reader serving both integer and
 * float positions.
 */
#include "Assets/Scripts/Core/TileDataJson.h"

namespace Velmora::Corvanth::Core {
namespace {

using platform::Json;

// The type of the vector's members picks the overload, so ReadAxes asks for integers with a
// Vec3Int and floats with a Vec3.
bool ReadAxis(const Json& obj, std::string_view key, int& out) {
    return platform::ReadInt(obj, key, out);
}
bool ReadAxis(const Json& obj, std::string_view key, float& out) {
    return platform::ReadFloat(obj, key, out);
}

template <class V>
bool ReadAxes(const Json& obj, std::string_view key, V& out) {
    // Anything but an object is treated like a missing key.
    const auto it = obj.is_object() ? obj.find(key) : obj.end();
    if (it == obj.end()) return false;
    // Filled locally, so a failure on z does not leave `out` with a new x and y.
    V v;
    if (!ReadAxis(*it, "x", v.x) || !ReadAxis(*it, "y", v.y) || !ReadAxis(*it, "z", v.z)) return false;
    out = v;
    return true;
}

}  // namespace

bool ReadVec3Field(const Json& obj, std::string_view key, platform::Vec3Int& out) {
    return ReadAxes(obj, key, out);
}

bool ReadVec3Field(const Json& obj, std::string_view key, platform::Vec3& out) {
    return ReadAxes(obj, key, out);
}

Json TileDataToJson(const TileData& tile) {
    Json json;
    json["id"] = tile.id;
    // This reference is finished with before the next key goes into `json`, so it need not outlive
    // an insertion.
    Json& position = json["position"];
    position["x"] = tile.position.x;
    position["y"] = tile.position.y;
    position["z"] = tile.position.z;
    Json& world = json["worldPosition"];
    world["x"] = tile.worldPosition.x;
    world["y"] = tile.worldPosition.y;
    world["z"] = tile.worldPosition.z;
    json["isClickable"] = tile.isClickable;
    json["coveringTileCount"] = tile.coveringTileCount;
    return json;
}

// Checks presence and type, not range: an id of -1 is read as it stands.
bool TileDataFromJson(const Json& json, TileData& out) {
    if (!json.is_object()) return false;
    TileData tile;
    if (!platform::ReadInt(json, "id", tile.id) || !ReadVec3Field(json, "position", tile.position) ||
        !ReadVec3Field(json, "worldPosition", tile.worldPosition) ||
        !platform::ReadBool(json, "isClickable", tile.isClickable) ||
        !platform::ReadInt(json, "coveringTileCount", tile.coveringTileCount))
        return false;
    out = tile;
    return true;
}

}  // namespace Velmora::Corvanth::Core
