/*
 * Extracts the number from a level asset's name and groups it into bands of five.
 */
#include "Assets/Scripts/Core/TileData.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace Velmora::Corvanth::Core {
namespace {

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

}  // namespace

// "Level_5" gives 4 / 5 = 0, "Level_6" gives 1, "Level_12_b" gives 2 and "Level_-4" gives -1.
int LevelBand(std::string_view levelName) {
    const auto first = levelName.find('_');
    if (first == std::string_view::npos) return 0;
    std::string_view piece = levelName.substr(first + 1);
    piece = TrimSpace(piece.substr(0, piece.find('_')));
    // from_chars accepts no leading plus, so one is dropped; "+-3" keeps its plus and is refused.
    if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-') piece.remove_prefix(1);
    int number = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size()) return 0;
    // In 64 bits, number - 1 cannot overflow at the lowest int.
    return static_cast<int>((static_cast<std::int64_t>(number) - 1) / 5);
}

}  // namespace Velmora::Corvanth::Core
