#pragma once

#include <string>

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace scenes {

// Scene-building helpers for the screens' interface. Sizes and positions are in reference pixels
// of the 1080x1920 layout; positions are offsets of the rectangle's centre from its anchor.

// Look of the screens.
struct UIColors {
    static constexpr platform::Color kTitle{0.36f, 0.22f, 0.13f, 1};
    static constexpr platform::Color kBody{0.45f, 0.3f, 0.2f, 1};
    static constexpr platform::Color kOnButton = platform::Color::White();
};
constexpr float kTitleSize = 72;
constexpr float kButtonTextSize = 56;
constexpr platform::Vec2 kTextButtonSize{600, 200};
constexpr platform::Vec2 kIconButtonSize{160, 160};
constexpr float kBodySize = 44;

// A root canvas drawn over the screen, scaled with the screen from the reference layout, that takes
// pointer input; and the event system that turns presses into UI events.
platform::Ref<platform::Object> AddScreenCanvas(const std::string& name);
void AddEventSystem();
// A camera that clears the screen, for scenes without a board.
void AddPlainCamera(platform::Color clear);

platform::Ref<platform::UIRect> AddRect(platform::Ref<platform::Object> parent, const std::string& name,
                                        platform::Vec2 anchor, platform::Vec2 position, platform::Vec2 size);
platform::Ref<platform::Image> AddImage(platform::Ref<platform::Object> parent, const std::string& name,
                                        const std::string& sprite, platform::Vec2 anchor,
                                        platform::Vec2 position, platform::Vec2 size);
// An image covering its parent that keeps the sprite's proportions.
platform::Ref<platform::Image> AddBackground(platform::Ref<platform::Object> parent,
                                             const std::string& sprite);
// A panel over the parent's whole rectangle that fits itself to the screen's safe area; the parent must
// cover the screen.
platform::Ref<platform::Object> AddSafePanel(platform::Ref<platform::Object> parent, const std::string& name);
// A 1x1 run-time texture stretched over the parent, black at `alpha`, dimming the bars beside a
// portrait column too; catches every press behind it.
platform::Ref<platform::Image> AddDimmer(platform::Ref<platform::Object> parent, float alpha);
platform::Ref<platform::TextLabel> AddLabel(platform::Ref<platform::Object> parent, const std::string& name,
                                            const std::string& text, float fontSize, platform::Color color,
                                            platform::Vec2 anchor, platform::Vec2 position,
                                            platform::Vec2 size);
// A 600x200 button on one of the button sprites with a centred white bold label.
platform::Ref<platform::Button> AddTextButton(platform::Ref<platform::Object> parent, const std::string& name,
                                              const std::string& sprite, const std::string& text,
                                              platform::Vec2 anchor, platform::Vec2 position);
// A 160x160 round button with an icon.
platform::Ref<platform::Button> AddIconButton(platform::Ref<platform::Object> parent, const std::string& name,
                                              const std::string& icon, platform::Vec2 anchor,
                                              platform::Vec2 position);

// Names an image that a template shows later, `size` units large on the 1080 x 1920 canvas, so it
// is rasterised at that size before it is first shown.
void PrepareImage(const std::string& sprite, platform::Vec2 size);
// Names the images of an icon button (see AddIconButton) for preparation.
void PrepareIconButton(const std::string& icon);

}  // namespace scenes
