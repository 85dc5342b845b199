/*
 * Draws world-space text by converting its line height to a pixel em size and its position to a
 * screen point, then queuing a closure with copies of the text and style. Also filters byte
 * strings down to valid UTF-8.
 */
#include "platform/render/text_mesh.h"

#include <cmath>

namespace platform {

void TextMesh::AddTo(DrawList& list, const ViewMapping& view) const {
    const Font& face = font_ ? *font_ : *Font::Default();
    // Font size 120 at character size 0.05 is 0.6 units; at scale 1 and 100 pixels per unit that
    // is 60 pixels, or an em of about 51.5 with 1.165 ems per line.
    const float pixelSize =
        LineHeight() * std::fabs(transform().lossyScale().y) * view.pixelsPerUnit / face.lineHeightPerEm;
    // Text under one pixel is skipped, and the negated comparison catches NaN too.
    if (text_.empty() || !(pixelSize >= 1) || !std::isfinite(pixelSize)) return;
    DrawEntry entry = MakeEntry(view);
    TextStyle style;
    // Stays null for the default font; a set font must live until the entry is drawn.
    style.font = font_.get();
    style.bold = bold_;
    style.pixelSize = pixelSize;
    style.color = color_;
    style.anchor = anchor_;
    style.alignment = alignment_;
    style.shadow = shadow_;
    const Vec2 at = view.WorldToScreen(transform().position());
    entry.draw = [text = text_, style, at](DrawContext& context) {
        DrawStyledText(context, text, style, Rect{at.x, at.y, 0, 0});
    };
    list.Add(std::move(entry));
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length && valid; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is dropped.
        valid = valid && code >= kMinimum[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            // Only the lead byte is skipped: in E2 41 42 the E2 goes and "AB" survives.
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace platform
