#include "Assets/Scripts/Core/SnapshotWriter.h"

#include <charconv>

#include "platform/json.h"

namespace Velmora::Corvanth::Core {
namespace {

// A tile's text is about this long; reserving it spares most reallocations.
constexpr std::size_t kBytesPerTile = 160;

void AppendInt(std::string& out, int value) {
    char buffer[16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

template <class V, class Append>
void AppendAxes(std::string& out, const V& v, Append append) {
    out += "{\"x\":";
    append(out, v.x);
    out += ",\"y\":";
    append(out, v.y);
    out += ",\"z\":";
    append(out, v.z);
    out += '}';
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
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TileData& tile = *tiles[i];
        if (i > 0) out += ',';
        out += "{\"id\":";
        AppendInt(out, tile.id);
        out += ",\"position\":";
        AppendAxes(out, tile.position, AppendInt);
        out += ",\"worldPosition\":";
        AppendAxes(out, tile.worldPosition, platform::AppendJsonFloat);
        out += tile.isClickable ? ",\"isClickable\":true" : ",\"isClickable\":false";
        out += ",\"coveringTileCount\":";
        AppendInt(out, tile.coveringTileCount);
        out += '}';
    }
    out += ']';
}

}  // namespace Velmora::Corvanth::Core
