/*
 * Builds the default font on the first call and shares that one instance with every later caller.
 */
#include "platform/render/text_style.h"

namespace platform {

std::shared_ptr<const Font> Font::Default() {
    static const auto font =
        std::make_shared<const Font>(Font{"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 1.165f});
    return font;
}

}  // namespace platform
