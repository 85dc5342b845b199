/*
 * Implements the drawable graphics and the interactive controls built on them. Graphics combine
 * their colour, fade, group alpha and control tint into one draw colour and append closures that
 * draw later. Selectable controls turn pointer events into state flags, from which the tint is
 * worked out each time a graphic asks for it. Toggle and slider changes pass through one setter
 * that stores the value, updates the visuals and then notifies listeners. The scroll view moves
 * its content from the drag's starting point and, once the drag ends, brings it back into bounds
 * in the late frame step.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

Ref<Camera> CanvasCamera(const Object& o) {
    auto canvas = Canvas::Of(o);
    return canvas ? canvas->camera() : Ref<Camera>();
}

// Critically damped approach of `target`, as a spring that settles in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x). For x of zero or more the divisor is at least 1, so a long frame
    // cannot make the motion blow up.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step went past the target from either side: from 0 towards 10, a result of
    // 10.5 is cut to 10 and the velocity becomes zero, so the spring does not swing back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

// How far content dragged `overStretching` past its bounds actually moves: less the farther it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (!(viewSize > 0)) return 0;
    // Approaches the view size but does not reach it. For a view of 100, an overshoot of 100 gives
    // (1 - 1 / 1.55) * 100, about 35.5, and the sign follows the overshoot.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

// Returns the axis-aligned box around the quad, so a rotated quad gets a box larger than itself.
Rect QuadBounds(const Quad& q) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (Vec2 p : q) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Graphic::OnCreate() {
    EnsureUIRect(object());
}

void Graphic::SetRenderedAlpha(float alpha) {
    renderedAlpha_ = alpha;
    fading_ = false;
}

// Starts from the alpha shown now, so replacing a running fade causes no jump. A duration that is
// zero, negative or NaN sets the target at once and ends any fade in progress.
void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    if (!(duration > 0)) {
        SetRenderedAlpha(target);
        return;
    }
    fadeFrom_ = renderedAlpha_;
    fadeTo_ = target;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
}

void Graphic::OnFrame() {
    if (!fading_) return;
    fadeElapsed_ += fadeUnscaled_ ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    renderedAlpha_ = math::Lerp(fadeFrom_, fadeTo_, fadeElapsed_ / fadeDuration_);
    if (fadeElapsed_ >= fadeDuration_) fading_ = false;
}

Color Graphic::DrawColor() const {
    Color c{math::Clamp01(color_.r), math::Clamp01(color_.g), math::Clamp01(color_.b),
            math::Clamp01(color_.a)};
    // Alphas multiply: 0.8 for the colour, 0.5 for the fade and 0.5 for the group give 0.2.
    c.a *= math::Clamp01(renderedAlpha_) * math::Clamp01(UIGroup::AlphaOf(object()));
    // The link is checked from both ends, so a graphic stops being tinted once its control targets
    // another one.
    if (auto control = tintedBy_.Get(); control && control->targetGraphic.Get() == this) {
        Color t = control->CurrentTint();
        c = {c.r * math::Clamp01(t.r), c.g * math::Clamp01(t.g), c.b * math::Clamp01(t.b),
             c.a * math::Clamp01(t.a)};
    }
    return c;
}

// Uses the sprite if there is one, else the material's texture, else a plain texture tinted with
// the colour. The closures capture the quad and colour by value, so later changes to the image do
// not affect draws already queued.
void Image::AppendDraw(std::vector<UIDraw>& out, const Quad& quad, float) const {
    Color c = DrawColor();
    if (!(c.a > 0)) return;
    if (sprite_) {
        out.push_back([sprite = sprite_, quad, c](DrawContext& ctx) {
            ctx.DrawTexture(*sprite->texture(), sprite->rect(), quad, c);
        });
    } else if (auto tex = material_.mainTexture) {
        out.push_back([tex, quad, c](DrawContext& ctx) {
            ctx.DrawTexture(*tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                            quad, c);
        });
    } else {
        // Created on first need and shared by every plain image; being static, it needs no capture
        // in the closure.
        static const std::shared_ptr<Texture> white = Texture::Create(1, 1);
        out.push_back([quad, c](DrawContext& ctx) { ctx.DrawTexture(*white, {0, 0, 1, 1}, quad, c); });
    }
}

Color Image::ColorBesideScreen(Color ground) {
    for (auto& image : Object::FindAllOfType<Image>()) {
        if (!image->coversWindow || !image->enabled()) continue;
        const Color c = image->DrawColor();
        // Blends each covering image over the result so far by its alpha: a ground channel of 0
        // under an image channel of 1 with alpha 0.25 becomes 0.25. The ground's own alpha is
        // kept.
        ground = {math::Lerp(ground.r, c.r, c.a), math::Lerp(ground.g, c.g, c.a),
                  math::Lerp(ground.b, c.b, c.a), ground.a};
    }
    return ground;
}

void TextLabel::AppendDraw(std::vector<UIDraw>& out, const Quad& quad, float pixelsPerUnit) const {
    Color c = DrawColor();
    if (text_.empty() || !(c.a > 0)) return;
    TextStyle style;
    style.font = Font::Default().get();
    style.bold = bold;
    style.pixelSize = fontSize * pixelsPerUnit;
    style.color = c;
    style.anchor = alignment;
    // The cast relies on the alignment values running left, centre, right in each row of three, so
    // value 5 gives column 2, the right one.
    int column = static_cast<int>(alignment) % 3;
    style.alignment = column == 0   ? TextAlignment::Left
                      : column == 1 ? TextAlignment::Center
                                    : TextAlignment::Right;
    style.shadow = shadow;
    style.wrap = wrap;
    // The text is laid out in the upright box around the quad, and its copy in the closure keeps
    // the queued draw independent of the label.
    out.push_back([text = text_, style, box = QuadBounds(quad)](DrawContext& ctx) {
        DrawStyledText(ctx, text, style, box);
    });
}

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && UIGroup::InteractableOf(object());
}

// The order of the tests sets the priority: disabled, pressed, highlighted, normal. A press
// dragged off the control loses the pressed colour, because inside_ is cleared, and regains it if
// the pointer returns before release.
Color Selectable::CurrentTint() const {
    if (transition == SelectionTransition::None) return colors.normalColor;
    if (!IsInteractable()) return colors.disabledColor;
    if (pressed_ && inside_) return colors.pressedColor;
    if (hovering_) return colors.highlightedColor;
    return colors.normalColor;
}

void Selectable::OnEnable() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    if (targetGraphic) targetGraphic->tintedBy_ = SelfRef(this);
    // State from before a disable is dropped, so a control does not come back looking pressed or
    // hovered.
    inside_ = hovering_ = pressed_ = false;
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
    inside_ = true;
    // A finger hovers only while it presses.
    hovering_ = !e.isTouch;
}

void Selectable::OnPointerExit(const PointerEventData&) {
    inside_ = hovering_ = false;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button == PointerButton::Left) pressed_ = true;
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    if (e.button == PointerButton::Left) pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData& e) {
    // Interactability is tested at the click, so a button disabled between press and release does
    // not fire.
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

// The graphic is refreshed even when the value stays the same, but listeners hear only real
// changes. The new state is stored before they run, so a listener that reads the toggle sees it.
void Toggle::Set(bool on, bool notify) {
    bool changed = isOn_ != on;
    isOn_ = on;
    UpdateGraphic();
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
    if (graphic) graphic->SetRenderedAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

// Equal limits give 0 instead of dividing by zero. Reversed limits work too: from 10 to 0, a value
// of 7.5 gives -2.5 / -10 = 0.25.
float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0;
    return math::Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    // Setting the current value again fits it to the new limit and notifies if that changed it.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

// NaN is ignored, and the limits are sorted first because they may be reversed. Rounding comes
// before the comparison, so with whole numbers a move from 3 to 3.4 rounds back to 3 and notifies
// nobody.
void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    v = math::Clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    // The anchors carry the value: at 0.25 the fill spans the left quarter of its parent and the
    // handle sits on the quarter line, so both follow when the parent is resized.
    if (fillRect) fillRect->SetAnchors({0, 0}, {n, 1});
    if (handleRect) handleRect->SetAnchors({n, 0}, {n, 1});
}

// Measures along the rectangle in which the fill or handle moves, or the slider's own if neither
// has one. With a left edge at -100 and width 200, a local x of 50 gives 0.75, which is 7.5 on a
// range of 0 to 10.
void Slider::SetFromPointer(Vec2 screen) {
    Ref<UIRect> area = fillRect     ? fillRect->parentRect()
                       : handleRect ? handleRect->parentRect()
                                    : Ref<UIRect>();
    if (!area) area = GetComponent<UIRect>();
    if (!area) return;
    auto local = UIPoints::ScreenPointToLocalPointInRectangle(*area, screen, CanvasCamera(object()));
    Rect r = area->rect();
    if (!local || r.width == 0) return;
    float n = math::Clamp01((local->x - r.xMin()) / r.width);
    SetValue(minValue_ + n * (maxValue_ - minValue_));
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnBeginDrag(const PointerEventData& e) {
    // Reusing the press handling moves the value to the pointer at each step and repeats the
    // button and interactability checks, so a slider disabled during a drag stops following.
    OnPointerDown(e);
}

void Slider::OnDrag(const PointerEventData& e) {
    OnPointerDown(e);
}

void ScrollView::OnCreate() {
    EnsureUIRect(object());
}

Ref<UIRect> ScrollView::viewRect() const {
    return viewport ? viewport : GetComponent<UIRect>();
}

ScrollView::Bounds ScrollView::ViewBounds() const {
    Rect r = viewRect()->rect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollView::Bounds ScrollView::ContentBounds() const {
    // The corners come from the transform, which may lag behind a resized parent until it is
    // synced.
    content->Sync();
    auto toView = viewRect()->transform().WorldMatrix().Inverse();
    Bounds b;
    bool first = true;
    for (Vec3 corner : content->GetWorldCorners()) {
        Vec3 p = toView.Apply(corner);
        if (first) b.min = b.max = {p.x, p.y};
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        first = false;
    }
    // Content smaller than the view counts as the view's size, grown around its pivot.
    Bounds v = ViewBounds();
    Vec2 pivot = content->pivot();
    float growX = (v.max.x - v.min.x) - (b.max.x - b.min.x);
    float growY = (v.max.y - v.min.y) - (b.max.y - b.min.y);
    if (growX > 0) {
        b.min.x -= growX * pivot.x;
        b.max.x += growX * (1 - pivot.x);
    }
    // For a view 100 high and content 40 high with pivot y 1, the missing 60 is all added below,
    // so short content rests against the top of the view.
    if (growY > 0) {
        b.min.y -= growY * pivot.y;
        b.max.y += growY * (1 - pivot.y);
    }
    return b;
}

// Returns the correction that closes the gap left after moving the content by delta, or zero on an
// axis that is locked or still covered. For a view from 0 to 100 and content from 0 to 300, a
// vertical delta of -250 puts the top at 50, so the correction is 50.
Vec2 ScrollView::Offset(Vec2 delta) const {
    Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    Vec2 offset;
    if (horizontal) {
        float minX = c.min.x + delta.x, maxX = c.max.x + delta.x;
        if (minX > v.min.x)
            offset.x = v.min.x - minX;
        else if (maxX < v.max.x)
            offset.x = v.max.x - maxX;
    }
    if (vertical) {
        float minY = c.min.y + delta.y, maxY = c.max.y + delta.y;
        if (maxY < v.max.y)
            offset.y = v.max.y - maxY;
        else if (minY > v.min.y)
            offset.y = v.min.y - minY;
    }
    return offset;
}

// Zero means the bottom of the content is in view and 1 the top. With 300 of content in a view of
// 100, 200 is hidden; content starting 50 below the view gives 50 / 200 = 0.25.
float ScrollView::verticalNormalizedPosition() {
    if (!content) return 0;
    Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    float hidden = (c.max.y - c.min.y) - (v.max.y - v.min.y);
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    if (!(hidden > 0)) return v.min.y > c.min.y ? 1.0f : 0.0f;
    return (v.min.y - c.min.y) / hidden;
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    if (!content || std::isnan(value)) return;
    Bounds v = ViewBounds();
    Bounds c = ContentBounds();
    float hidden = (c.max.y - c.min.y) - (v.max.y - v.min.y);
    // Inverts the getter: with 200 hidden, a value of 1 puts the content's bottom 200 below the
    // view's, which lines up the tops.
    float newMin = v.min.y - value * hidden;
    Vec2 ap = content->anchoredPosition();
    MoveContent({ap.x, ap.y + (newMin - c.min.y)});
}

// A locked axis keeps its present position whatever the caller asks for.
void ScrollView::MoveContent(Vec2 anchored) {
    Vec2 ap = content->anchoredPosition();
    if (!horizontal) anchored.x = ap.x;
    if (!vertical) anchored.y = ap.y;
    content->SetAnchoredPosition(anchored);
}

std::optional<Vec2> ScrollView::PointerInView(Vec2 screen) const {
    return UIPoints::ScreenPointToLocalPointInRectangle(*viewRect(), screen, CanvasCamera(object()));
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    if (e.button != PointerButton::Left || !content || !IsActiveAndEnabled()) return;
    auto p = PointerInView(e.position);
    if (!p) return;
    pointerStart_ = *p;
    contentStart_ = content->anchoredPosition();
    velocity_ = {};
    dragging_ = true;
}

void ScrollView::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    auto p = PointerInView(e.position);
    if (!p) return;
    // Measured from the start of the drag rather than added up per frame, so a pointer that goes
    // past the edge and comes back finds the content where it was.
    Vec2 position = contentStart_ + (*p - pointerStart_);
    Vec2 offset = Offset(position - content->anchoredPosition());
    position = position + offset;
    // The position is now at the edge. The offset points back inside, so subtracting the damped
    // part lets the content go past the edge by less than the pointer did.
    if (movementType == MovementType::Elastic) {
        Bounds v = ViewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.max.x - v.min.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.max.y - v.min.y);
    }
    MoveContent(position);
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

// Leaves the content alone during a drag, which does its own limiting. Afterwards clamped content
// jumps back into bounds at once, while other movement types spring back over several frames.
void ScrollView::OnLateFrame() {
    if (dragging_ || !content) return;
    Vec2 offset = Offset({});
    if (offset.x == 0 && offset.y == 0) {
        velocity_ = {};
        return;
    }
    Vec2 position = content->anchoredPosition();
    if (movementType == MovementType::Clamped) {
        MoveContent(position + offset);
        return;
    }
    // Unscaled time lets the content settle even while game time is slowed or paused.
    float dt = Time::UnscaledDeltaTime();
    if (offset.x != 0)
        position.x = SmoothDamp(position.x, position.x + offset.x, velocity_.x, elasticity, dt);
    if (offset.y != 0)
        position.y = SmoothDamp(position.y, position.y + offset.y, velocity_.y, elasticity, dt);
    MoveContent(position);
}

}  // namespace platform
