/*
 * Formats board and tray tiles as one JSON text. Each tile is written into a fixed stack buffer by
 * helpers that return the position after their last character, then appended to the string in one
 * go. The helpers rely on kMaxTileChars covering the longest tile, so a new field means checking
 * that constant.
 */
#include "Assets/Scripts/Core/SnapshotWriter.h"

#include <charconv>
#include <cstring>

#include "platform/base/json.h"

namespace Velmora::Corvanth::Core {
namespace {

// A tile's text is about this long; reserving it spares most reallocations.
constexpr std::size_t kBytesPerTile = 160;
// Room for one tile's text: its names and punctuation, five ints and three floats.
constexpr std::size_t kMaxTileChars = 200 + 5 * 12 + 3 * platform::kJsonFloatChars;

// N counts the literal's terminating zero, hence N - 1: the zero must not land in the text.
template <std::size_t N>
char* Put(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// The longest int, -2147483648, takes 11 characters, so 12 are enough for to_chars to succeed.
char* PutInt(char* at, int value) {
    return std::to_chars(at, at + 12, value).ptr;
}

// Keys and their order mirror TileDataToJson; a change to either needs the same change in the
// other.
char* PutTile(char* at, const TileData& tile) {
    at = Put(at, "{\"id\":");
    at = PutInt(at, tile.id);
    at = Put(at, ",\"position\":{\"x\":");
    at = PutInt(at, tile.position.x);
    at = Put(at, ",\"y\":");
    at = PutInt(at, tile.position.y);
    at = Put(at, ",\"z\":");
    at = PutInt(at, tile.position.z);
    at = Put(at, "},\"worldPosition\":{\"x\":");
    at = platform::WriteJsonFloat(at, tile.worldPosition.x);
    at = Put(at, ",\"y\":");
    at = platform::WriteJsonFloat(at, tile.worldPosition.y);
    at = Put(at, ",\"z\":");
    at = platform::WriteJsonFloat(at, tile.worldPosition.z);
    at = tile.isClickable ? Put(at, "},\"isClickable\":true") : Put(at, "},\"isClickable\":false");
    at = Put(at, ",\"coveringTileCount\":");
    at = PutInt(at, tile.coveringTileCount);
    *at++ = '}';
    return at;
}

}  // namespace

std::string SnapshotWriter::Write(const TileList& remainingBoardTiles, const TileList& trayTiles) {
    std::string out;
    out.reserve(64 + kBytesPerTile * (remainingBoardTiles.size() + trayTiles.size()));
    out += "{\"remainingBoardTiles\":";
    AppendTiles(out, remainingBoardTiles);
    out += ",\"trayTiles\":";
    AppendTiles(out, trayTiles);
    out += '}';
    return out;
}

void SnapshotWriter::AppendTiles(std::string& out, const TileList& tiles) {
    out += '[';
    char buffer[kMaxTileChars];
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        char* at = buffer;
        // The separator shares the tile's buffer and counts towards kMaxTileChars.
        if (i > 0) *at++ = ',';
        out.append(buffer, PutTile(at, *tiles[i]));
    }
    out += ']';
}

}  // namespace Velmora::Corvanth::Core
