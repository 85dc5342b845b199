#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/render/draw_context.h"
#include "platform/render/sprite.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"
#include "platform/ui/events.h"
#include "platform/ui/rect.h"

namespace platform {

// Axis-aligned bounds of a screen quad.
Rect QuadBounds(const Quad& quad);

// One drawing step of a graphic, holding copies of what it draws.
using UIDraw = std::function<void(DrawContext&)>;

class Selectable;

// Something drawn in a UI rectangle. Its colour is stored unclamped; the rendered alpha is a
// separate factor that can be set or faded over time.
class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Whether the graphic catches pointer events.
    bool raycastTarget = true;

    float renderedAlpha() const { return renderedAlpha_; }
    // Sets the alpha at once, ending a running fade.
    void SetRenderedAlpha(float alpha);
    // Fades the rendered alpha to `target` over `duration` seconds (scaled unless ignoreTimeScale).
    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale = false);

    Ref<UIRect> rectTransform() const { return GetComponent<UIRect>(); }
    // Colour, rendered alpha, group alpha and the tint of the control it shows, combined and clamped
    // for drawing.
    Color DrawColor() const;
    // Adds the steps that draw this graphic into `quad` (screen pixels: bottom-left, bottom-right,
    // top-right, top-left), at `pixelsPerUnit` screen pixels per canvas unit.
    virtual void AppendDraw(std::vector<UIDraw>& out, const Quad& quad, float pixelsPerUnit) const = 0;

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    friend class Selectable;

    Color color_ = Color::White();
    // The control whose state tints this graphic, if any.
    Ref<Selectable> tintedBy_;
    float renderedAlpha_ = 1;
    float fadeFrom_ = 1;
    float fadeTo_ = 1;
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    bool fading_ = false;
    bool fadeUnscaled_ = false;
};

struct Material {
    std::shared_ptr<Texture> mainTexture;
};

// A sprite stretched over the rectangle, tinted by the colour; a plain colour without a sprite.
class Image : public Graphic {
  public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    // This image's own material; never shared with another image.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void AppendDraw(std::vector<UIDraw>& out, const Quad& quad, float pixelsPerUnit) const override;

    // In a window wider than the screen (a portrait column with bars beside it), the bars take this
    // image's colour too, as a dimmer over the whole window would; its sprite plays no part there.
    bool coversWindow = false;
    // What the window shows beside the screen: `ground` under the drawn colour of every active image
    // that covers the window, blended in turn.
    static Color ColorBesideScreen(Color ground);

  private:
    std::shared_ptr<Sprite> sprite_;
    Material material_;
};

// Text in the rectangle, placed by its alignment. Any byte string is accepted; what is not valid
// UTF-8 is left out when drawn.
class TextLabel : public Graphic {
  public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // Em height in canvas units.
    float fontSize = 44;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // A dark copy drawn under the text, for white text on coloured buttons.
    bool shadow = false;
    // Breaks lines between words to fit the rectangle's width.
    bool wrap = false;

    void AppendDraw(std::vector<UIDraw>& out, const Quad& quad, float pixelsPerUnit) const override;

  private:
    std::string text_;
};

// How a control shows its state on its target graphic.
enum class SelectionTransition { None, ColorTint };

// Tints multiplied into the target graphic's colour, one per state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the controls: interactable while switched on and allowed by every UI group above. It
// tints its target graphic (the graphic on its own object unless set) while hovered, pressed or
// not interactable.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
  public:
    bool interactable = true;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    // The tint of the current state; white without a transition.
    Color CurrentTint() const;

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

  protected:
    void OnEnable() override;

  private:
    bool inside_ = false;
    bool hovering_ = false;
    bool pressed_ = false;
};

class Button : public Selectable, public PointerClickHandler {
  public:
    Event<> onClick;
    void OnPointerClick(const PointerEventData& e) override;
};

class Toggle : public Selectable, public PointerClickHandler {
  public:
    Event<bool> onValueChanged;
    // Shown while on.
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Notifies the listeners when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEventData& e) override;

  protected:
    void OnFirstFrame() override { UpdateGraphic(); }

  private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool isOn_ = true;
};

// A horizontal slider, left to right. The fill stretches from the left to the value; the handle
// sits at the value.
class Slider : public Selectable, public DragHandler {
  public:
    Event<float> onValueChanged;
    Ref<UIRect> fillRect;
    Ref<UIRect> handleRect;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    float value() const { return value_; }
    // Value as a fraction of the range, 0 for an empty range.
    float normalizedValue() const;

    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);
    // Clamped to the range (and rounded for whole numbers); notifies the listeners when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData&) override {}

  protected:
    void OnFirstFrame() override { UpdateVisuals(); }

  private:
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

// Scrolls its content inside the viewport by dragging. Elastic movement lets the content go past
// its bounds while dragged and springs it back afterwards, taking `elasticity` seconds.
class ScrollView : public Component, public DragHandler {
  public:
    enum class MovementType { Elastic, Clamped };
    Ref<UIRect> content;
    // The visible area; the scroll view's own rectangle when absent.
    Ref<UIRect> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;

    // 0 shows the content's bottom, 1 its top.
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);
    bool dragging() const { return dragging_; }
    // The viewport, or the scroll view's own rectangle without one.
    Ref<UIRect> viewRect() const;

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

  protected:
    void OnCreate() override;
    void OnLateFrame() override;

  private:
    struct Bounds {
        Vec2 min, max;
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move to be back inside its bounds after moving by `delta`.
    Vec2 Offset(Vec2 delta) const;
    std::optional<Vec2> PointerInView(Vec2 screen) const;
    void MoveContent(Vec2 anchored);

    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 velocity_;
};

}  // namespace platform
