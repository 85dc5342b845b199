#pragma once

#include <array>

#include "platform/base/math.h"
#include "platform/core/object.h"

namespace platform {

enum class Axis { Horizontal, Vertical };

// Rectangle placement of a UI object inside its parent's rectangle. Anchors and pivot are
// fractions of the parent's rectangle and of this one; the anchored position is the pivot's
// offset from the anchor reference point. Position is written to the object's transform, whose
// local scale scales the rectangle. Negative sizes are kept as they are.
class UIRect : public Component {
  public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition();
    Vec2 offsetMin();
    Vec2 offsetMax();

    void SetAnchorMin(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Sets width or height while keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors (0,0)-(1,1) with zero offsets: fills the parent.
    void StretchToParent();

    // The rectangle in local space around the pivot (x, y = its bottom-left corner).
    Rect rect() const;
    // Corners in world space: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    // The parent object's rectangle, or none at the top of a UI tree.
    Ref<UIRect> parentRect() const;

    // Keeps the anchored position after the parent's rectangle or this one's anchors changed.
    void Sync();

  protected:
    void OnCreate() override;

  private:
    Vec2 AnchorReference() const;
    void SetSize(Vec2 sizeDelta);
    Vec2 LocalXY() const;
    void SetLocalXY(Vec2 p);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchorRef_;
    Ref<Object> syncedParent_;
    mutable Ref<Object> cachedParent_;
    mutable Ref<UIRect> cachedParentRect_;
    // rect() as last computed, and the generations it was computed under.
    mutable Rect cachedRect_;
    mutable std::array<long long, 3> cachedRectGenerations_{-1, -1, -1};
};

// Changes whenever a rectangle's anchors, pivot or size change; layout is rebuilt only after a
// change of it, of the hierarchy or of the components.
long long UILayoutGeneration();

// Returns the object's rectangle, adding one when it has none.
Ref<UIRect> EnsureUIRect(Object& object);

// Brings the rectangle and every rectangle below it (inactive ones included) up to date at once:
// aspect-ratio fitters first, then placements.
void RebuildLayout(UIRect& root);

// Marks a rectangle that layout arrangement must leave alone.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
};

// Sizes the rectangle from its parent keeping width / height = aspectRatio.
class AspectRatioFitter : public Component {
  public:
    enum class Mode { None, EnvelopeParent };
    Mode aspectMode = Mode::None;
    float aspectRatio = 1;

    // Applied by every layout update.
    void Apply();
};

}  // namespace platform
