#pragma once

#include <array>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/object.h"

namespace platform {

// A box collider in the object's x/y plane: `size` and `offset` in local units, placed in the world by
// the object's full current transform (scale and rotation about z). Switching the component off takes
// it out of every query.
class BoxCollider2D : public Component {
  public:
    Vec2 size{1, 1};
    Vec2 offset;

    // The four corners in world space (x, y), counter-clockwise in local space.
    std::array<Vec2, 4> WorldCorners() const;
    // Axis-aligned world box around the shape; reported whether or not the collider is switched on.
    Rect bounds() const;
};

// Queries over the colliders of active objects in the loaded scenes, read from the current transforms.
// Results come in creation order; points on an edge count as inside.
class Physics2D {
  public:
    static std::vector<Ref<BoxCollider2D>> OverlapPointAll(Vec2 point);
    // A negative or non-finite radius overlaps nothing.
    static std::vector<Ref<BoxCollider2D>> OverlapCircleAll(Vec2 centre, float radius);
};

}  // namespace platform
