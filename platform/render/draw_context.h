#pragma once

#include <array>
#include <string_view>

#include "platform/base/math.h"
#include "platform/render/text_style.h"

namespace platform {

class Texture;

// Corners of a screen-space quad in pixels (origin bottom-left, y up):
// bottom-left, bottom-right, top-right, top-left of the image drawn into it.
using Quad = std::array<Vec2, 4>;

// Where draw entries draw. Coordinates are screen pixels, origin bottom-left, y up; colours are
// clamped to [0, 1] here, and drawn with alpha blending.
class DrawContext {
  public:
    virtual ~DrawContext() = default;
    // `source` in texture pixels (origin bottom-left), tinted by `tint`.
    virtual void DrawTexture(const Texture& texture, Rect source, const Quad& quad, Color tint) = 0;
    virtual void FillRect(Rect rect, Color color) = 0;
    // Text placed in `box` by the style's anchor. Invalid UTF-8 is drawn as far as it is valid.
    virtual void DrawText(std::string_view text, const TextStyle& style, Rect box) = 0;
    // Drawing is limited to the intersection of every pushed rectangle.
    virtual void PushClip(Rect rect) = 0;
    virtual void PopClip() = 0;
};

// Draws the text, with its shadow first when the style asks for one.
void DrawStyledText(DrawContext& context, std::string_view text, const TextStyle& style, Rect box);

}  // namespace platform
