#pragma once

#include <string_view>

#include "Assets/Scripts/Core/TileData.h"
#include "platform/base/json.h"
#include "platform/base/math.h"

namespace Velmora::Corvanth::Core {

// The object under `key` with the numbers "x", "y" and "z" (integers for the int form, finite for the
// float form); `out` is untouched on failure.
bool ReadVec3Field(const platform::Json& obj, std::string_view key, platform::Vec3Int& out);
bool ReadVec3Field(const platform::Json& obj, std::string_view key, platform::Vec3& out);

// Field by field, in declaration order.
platform::Json TileDataToJson(const TileData& tile);
// Fails on a missing field, a wrong type or a non-finite number; `out` is untouched then.
bool TileDataFromJson(const platform::Json& json, TileData& out);

}  // namespace Velmora::Corvanth::Core
