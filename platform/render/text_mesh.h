#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/text_style.h"

namespace platform {

// Text drawn in world space at its object's position, placed around it by the anchor.
// A line (the font's ascent plus descent) is fontSize * characterSize * 0.1 world units high (font size
// 120 at character size 0.05 gives 0.6 units), times the object's world y scale. Rotation is not applied.
class TextMesh : public Renderer {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // Nothing draws with the default font.
    const std::shared_ptr<const Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<const Font> font) { font_ = std::move(font); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor anchor) { anchor_ = anchor; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // A dark copy under the text, fading with it.
    bool shadow() const { return shadow_; }
    void SetShadow(bool on) { shadow_ = on; }

    // World height of one line at unit scale.
    float LineHeight() const { return static_cast<float>(fontSize_) * characterSize_ * 0.1f; }
    void AddTo(DrawList& list, const ViewMapping& view) const override;

  private:
    std::string text_;
    std::shared_ptr<const Font> font_;
    int fontSize_ = 13;
    float characterSize_ = 1;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    bool bold_ = false;
    Color color_ = Color::White();
    bool shadow_ = false;
};

// The longest valid UTF-8 reading of `text`: invalid or cut-off sequences are dropped.
std::string ValidUtf8(std::string_view text);

}  // namespace platform
