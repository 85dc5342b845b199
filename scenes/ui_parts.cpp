/*
 * Supplies the building blocks from which the scenes assemble their interface. AddRect places a
 * fixed-size rectangle, AddImage and AddLabel put a component on it, and the button helpers
 * combine those two. Full-screen parts such as the safe panel and the dimmer stretch to their
 * parent instead. PrepareImage repeats the canvas scaling of AddScreenCanvas to find out how large
 * an image will be in screen pixels.
 */
#include "scenes/ui_parts.h"

#include "Assets/Scripts/UI/SafeArea.h"
#include "platform/base/resources.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"

namespace scenes {

using namespace platform;

namespace {
// Shared by AddScreenCanvas and PrepareImage. If the two used different values, images would be
// prepared at another size than the one they are drawn at.
constexpr Vec2 kReferenceResolution{1080, 1920};
// Halfway between matching the width (0) and matching the height (1), so both count equally.
constexpr float kMatchWidthOrHeight = 0.5f;
}  // namespace

Ref<Object> AddScreenCanvas(const std::string& name) {
    auto canvasObject = Object::Create(name);
    canvasObject->AddComponent<Canvas>();
    auto scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = kReferenceResolution;
    scaler->matchWidthOrHeight = kMatchWidthOrHeight;
    canvasObject->AddComponent<GraphicRaycaster>();
    return canvasObject;
}

void AddEventSystem() {
    Object::Create("EventSystem")->AddComponent<EventSystem>();
}

void AddPlainCamera(Color clear) {
    auto camera = Object::Create("Main Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 0, -10});
    camera->SetMain(true);
    camera->SetClearMode(CameraClearMode::SolidColor);
    camera->SetBackgroundColor(clear);
}

// Both anchors are the same point, so the rectangle does not stretch and the size delta is its
// full size. With anchor {0.5, 0} and position {0, 435} the centre lies 435 units above the middle
// of the parent's lower edge.
Ref<UIRect> AddRect(Ref<Object> parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    auto rect = EnsureUIRect(*Object::Create(name, parent));
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Ref<Image> AddImage(Ref<Object> parent, const std::string& name, const std::string& sprite, Vec2 anchor,
                    Vec2 position, Vec2 size) {
    auto image = AddRect(parent, name, anchor, position, size)->object().AddComponent<Image>();
    image->SetSprite(Resources::Load<Sprite>(sprite));
    return image;
}

// Uses the screen size at the moment of the call. On a 2160 x 3840 screen both sides are twice the
// reference, so the factor is 2 and a 600 x 200 button is prepared at 1200 x 400.
void PrepareImage(const std::string& sprite, Vec2 size) {
    const ScreenState& screen = World::Current().screen();
    const float factor = CanvasScaler::ScaleWithScreenSize(
        {static_cast<float>(screen.width), static_cast<float>(screen.height)}, kReferenceResolution,
        kMatchWidthOrHeight);
    DrawPreparation::Add(Resources::Load<Sprite>(sprite), size * factor);
}

Ref<Image> AddBackground(Ref<Object> parent, const std::string& sprite) {
    // The size given here is only a start; the fitter below sets the final one.
    auto image = AddImage(parent, "Background", sprite, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    auto fitter = image->object().AddComponent<AspectRatioFitter>();
    fitter->aspectMode = AspectRatioFitter::Mode::EnvelopeParent;
    // Width over height, 0.5625. Over a parent of 1080 x 2400 the image becomes 1350 x 2400, so
    // 135 units hang over on the left and on the right.
    fitter->aspectRatio = 1080.0f / 1920.0f;
    image->raycastTarget = false;
    return image;
}

Ref<Object> AddSafePanel(Ref<Object> parent, const std::string& name) {
    auto panel = Object::Create(name, parent);
    EnsureUIRect(*panel)->StretchToParent();
    panel->AddComponent<Velmora::Corvanth::UI::SafeArea>();
    return panel;
}

Ref<Image> AddDimmer(Ref<Object> parent, float alpha) {
    auto rect = EnsureUIRect(*Object::Create("Dimmer", parent));
    rect->StretchToParent();
    auto image = rect->object().AddComponent<Image>();
    // One black pixel made in code is enough, as it is stretched, and no image file has to be
    // loaded.
    image->SetSprite(Sprite::Create(Texture::Create(1, 1, Color::Black()), {0, 0, 1, 1}, {0.5f, 0.5f}));
    // Tinted black too, so the colour is the dimmer's without its sprite.
    image->SetColor({0, 0, 0, alpha});
    // In a window wider than the portrait column the bars beside it dim too.
    image->coversWindow = true;
    return image;
}

// Bold and centred are defaults that a caller may change on the returned label, as the tutorial's
// bubble text does with the alignment.
Ref<TextLabel> AddLabel(Ref<Object> parent, const std::string& name, const std::string& text, float fontSize,
                        Color color, Vec2 anchor, Vec2 position, Vec2 size) {
    auto label = AddRect(parent, name, anchor, position, size)->object().AddComponent<TextLabel>();
    label->SetText(text);
    label->fontSize = fontSize;
    label->bold = true;
    label->alignment = TextAnchor::MiddleCenter;
    label->SetColor(color);
    // Labels lie on top of buttons and would otherwise take the press in their place.
    label->raycastTarget = false;
    return label;
}

Ref<Button> AddTextButton(Ref<Object> parent, const std::string& name, const std::string& sprite,
                          const std::string& text, Vec2 anchor, Vec2 position) {
    auto image = AddImage(parent, name, sprite, anchor, position, kTextButtonSize);
    auto label = AddLabel(image->objectRef(), "Label", text, kButtonTextSize, UIColors::kOnButton,
                          {0.5f, 0.5f}, {0, 8}, {560, 160});
    label->shadow = true;
    // The button sits on the same object as its image, which is what a press hits.
    return image->object().AddComponent<Button>();
}

Ref<Button> AddIconButton(Ref<Object> parent, const std::string& name, const std::string& icon, Vec2 anchor,
                          Vec2 position) {
    auto image = AddImage(parent, name, "Sprites/UI/button_round", anchor, position, kIconButtonSize);
    // The name "Icon" is relied on: the power-up bar looks this child up by it to resize it.
    AddImage(image->objectRef(), "Icon", icon, {0.5f, 0.5f}, {0, 0}, kIconButtonSize)->raycastTarget = false;
    return image->object().AddComponent<Button>();
}

void PrepareIconButton(const std::string& icon) {
    PrepareImage("Sprites/UI/button_round", kIconButtonSize);
    PrepareImage(icon, kIconButtonSize);
}

}  // namespace scenes
