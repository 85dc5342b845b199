/*
 * Draws text in one or two passes, the shadow first so the text covers it.
 */
#include "platform/render/draw_context.h"

#include <algorithm>

namespace platform {

void DrawStyledText(DrawContext& context, std::string_view text, const TextStyle& style, Rect box) {
    if (style.shadow) {
        TextStyle dark = style;
        dark.shadow = false;
        dark.color = {0, 0, 0, style.color.a * 0.6f};
        // At least one pixel; a size of 50 gives 3, right and down.
        const float offset = std::max(1.0f, style.pixelSize * 0.06f);
        context.DrawText(text, dark, {box.x + offset, box.y - offset, box.width, box.height});
    }
    context.DrawText(text, style, box);
}

}  // namespace platform
