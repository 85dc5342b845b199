/*
 * Computes UI rectangle sizes and writes their positions into the object's transform. A size comes
 * from the parent's rectangle, the anchors and a size delta, recursively up the tree, and is
 * cached under generation counters. A position is held as the transform's local x and y plus the
 * anchor reference point it was last measured from; reading or setting the anchored position first
 * syncs the two, so a resized parent shifts its children. Layout rebuilding runs the aspect-ratio
 * fitters and then syncs every rectangle below the root.
 */
#include "platform/ui/rect.h"

namespace platform {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// Without a parent rectangle the size is zero, so the anchors add nothing and a top-level
// rectangle is exactly as large as its size delta.
Vec2 ParentSize(const UIRect& r) {
    auto parent = r.parentRect();
    if (!parent) return {};
    Rect pr = parent->rect();
    return {pr.width, pr.height};
}

// Shared by all rectangles and raised only when a size, anchor or pivot really changes. Moving a
// rectangle leaves it alone, because rect() does not depend on position.
long long layoutGeneration = 0;

}  // namespace

long long UILayoutGeneration() {
    return layoutGeneration;
}

void UIRect::SetSize(Vec2 sizeDelta) {
    if (sizeDelta == sizeDelta_) return;
    sizeDelta_ = sizeDelta;
    ++layoutGeneration;
}

void UIRect::SetSizeDelta(Vec2 v) {
    SetSize(v);
}

Ref<UIRect> EnsureUIRect(Object& object) {
    if (auto r = object.GetComponent<UIRect>()) return r;
    return object.AddComponent<UIRect>();
}

void RebuildLayout(UIRect& root) {
    // Fitters change anchors and sizes, which move the reference points of the rectangles below
    // them, so they must run before the syncs.
    for (auto& f : root.object().GetComponentsInDescendants<AspectRatioFitter>(true))
        if (f->enabled()) f->Apply();
    for (auto& r : root.object().GetComponentsInDescendants<UIRect>(true))
        r->Sync();
}

// A rectangle placed while its scene was built keeps its anchored position against the parent's
// rectangle as it stands now (the canvas above it may have been sized since).
void UIRect::OnCreate() {
    Sync();
}

Ref<UIRect> UIRect::parentRect() const {
    auto parent = object().parent();
    if (!parent) return {};
    // Looked up again whenever the parent changes or had no live rectangle.
    if (!(cachedParent_ == parent) || !cachedParentRect_) {
        cachedParent_ = parent;
        cachedParentRect_ = parent->GetComponent<UIRect>();
    }
    return cachedParentRect_;
}

// The pivot picks a point between the two anchors, in the parent's local space. With a parent
// spanning x -100 to 100 and both anchors at 1, the result is -100 + 200 * 1 = 100.
Vec2 UIRect::AnchorReference() const {
    auto parent = parentRect();
    if (!parent) return {};
    Rect pr = parent->rect();
    Vec2 a = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    return Vec2{pr.x, pr.y} + Mul(Vec2{pr.width, pr.height}, a);
}

Vec2 UIRect::LocalXY() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void UIRect::SetLocalXY(Vec2 p) {
    Vec3 old = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

// Moves the transform by as much as the reference point moved. If the reference goes from 100 to
// 150, a local x of 90 becomes 140 and the anchored x stays -10.
void UIRect::Sync() {
    Vec2 ref = AnchorReference();
    auto parent = object().parent();
    if (syncedParent_ == parent) {
        if (!(ref == anchorRef_)) SetLocalXY(LocalXY() + (ref - anchorRef_));
    } else {
        // Re-parenting already placed the transform; only the reference point is new.
        syncedParent_ = parent;
    }
    anchorRef_ = ref;
}

Vec2 UIRect::anchoredPosition() {
    Sync();
    return LocalXY() - anchorRef_;
}

void UIRect::SetAnchoredPosition(Vec2 v) {
    Sync();
    SetLocalXY(anchorRef_ + v);
}

void UIRect::SetAnchorMin(Vec2 v) {
    SetAnchors(v, anchorMax_);
}

void UIRect::SetAnchors(Vec2 min, Vec2 max) {
    // Must be read before the anchors change, since it is measured from the old reference point;
    // it is reapplied to the new one below.
    Vec2 ap = anchoredPosition();
    if (!(min == anchorMin_) || !(max == anchorMax_)) ++layoutGeneration;
    anchorMin_ = min;
    anchorMax_ = max;
    anchorRef_ = AnchorReference();
    SetLocalXY(anchorRef_ + ap);
}

void UIRect::SetPivot(Vec2 v) {
    Vec2 ap = anchoredPosition();
    if (!(v == pivot_)) ++layoutGeneration;
    pivot_ = v;
    anchorRef_ = AnchorReference();
    SetLocalXY(anchorRef_ + ap);
}

Vec2 UIRect::offsetMin() {
    return anchoredPosition() - Mul(sizeDelta_, pivot_);
}

Vec2 UIRect::offsetMax() {
    return anchoredPosition() + Mul(sizeDelta_, Vec2{1 - pivot_.x, 1 - pivot_.y});
}

void UIRect::SetOffsetMin(Vec2 v) {
    Vec2 shift = v - offsetMin();
    SetSize(sizeDelta_ - shift);
    SetAnchoredPosition(anchoredPosition() + Mul(shift, Vec2{1 - pivot_.x, 1 - pivot_.y}));
}

void UIRect::SetOffsetMax(Vec2 v) {
    Vec2 shift = v - offsetMax();
    SetSize(sizeDelta_ + shift);
    SetAnchoredPosition(anchoredPosition() + Mul(shift, pivot_));
}

void UIRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vec2 parent = ParentSize(*this);
    Vec2 v = sizeDelta_;
    // The anchors already supply a share of the parent's size, so the delta holds the rest: a
    // width of 150 in a 200 wide parent with anchors 0 to 1 stores -50.
    if (axis == Axis::Horizontal)
        v.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
    else
        v.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
    SetSize(v);
}

void UIRect::StretchToParent() {
    SetAnchors({0, 0}, {1, 1});
    SetSize({});
    SetAnchoredPosition({});
}

Rect UIRect::rect() const {
    // The size depends on this rectangle's and its ancestors' anchors and sizes, and on which
    // objects hold rectangles; nothing else.
    const std::array<long long, 3> generations{layoutGeneration, HierarchyGeneration(), LookupGeneration()};
    if (generations == cachedRectGenerations_) return cachedRect_;
    Vec2 size = Mul(ParentSize(*this), anchorMax_ - anchorMin_) + sizeDelta_;
    cachedRect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    cachedRectGenerations_ = generations;
    return cachedRect_;
}

std::array<Vec3, 4> UIRect::GetWorldCorners() const {
    Rect r = rect();
    auto m = transform().WorldMatrix();
    return {m.Apply({r.xMin(), r.yMin(), 0}), m.Apply({r.xMin(), r.yMax(), 0}),
            m.Apply({r.xMax(), r.yMax(), 0}), m.Apply({r.xMax(), r.yMin(), 0})};
}

void AspectRatioFitter::Apply() {
    if (aspectMode != Mode::EnvelopeParent || !(aspectRatio > 0)) return;
    auto self = EnsureUIRect(object());
    Vec2 parent = ParentSize(*self);
    // Picks the smallest size of the given ratio that covers the parent. For ratio 1, a 300x200
    // parent gives 300x300 and a 100x200 parent gives 200x200.
    Vec2 size = parent.y * aspectRatio < parent.x ? Vec2{parent.x, parent.x / aspectRatio}
                                                  : Vec2{parent.y * aspectRatio, parent.y};
    // With anchors spanning the parent, the size delta is just the excess over the parent's size.
    self->SetAnchors({0, 0}, {1, 1});
    self->SetSizeDelta(size - parent);
    self->SetAnchoredPosition({});
}

}  // namespace platform
