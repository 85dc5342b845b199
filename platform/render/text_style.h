#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/math.h"

namespace platform {

// Placement of a text block within a box (or around a point, for a zero-sized box).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Alignment of the lines of a block against each other.
enum class TextAlignment { Left, Center, Right };

// A typeface with a regular and a bold file.
struct Font {
    std::string name;
    std::filesystem::path regularFile;
    std::filesystem::path boldFile;
    // Height of a line (ascent plus descent) in ems.
    float lineHeightPerEm = 1;
    // DejaVu Sans.
    static std::shared_ptr<const Font> Default();
};

struct TextStyle {
    // Nothing uses the default font.
    const Font* font = nullptr;
    bool bold = false;
    // Em height in screen pixels.
    float pixelSize = 16;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    // A dark copy drawn under the text, so light text reads on light ground.
    bool shadow = false;
    // Breaks lines between words to fit the box's width.
    bool wrap = false;
};

}  // namespace platform
