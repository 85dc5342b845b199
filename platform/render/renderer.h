#pragma once

#include <array>
#include <memory>
#include <utility>

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/sorting.h"
#include "platform/render/sprite.h"

namespace platform {

// Base of everything drawn in the world.
class Renderer : public Component, public SortingPlace {
  public:
    // Adds this renderer's entry when it has something to draw.
    virtual void AddTo(DrawList& list, const ViewMapping& view) const = 0;

  protected:
    Renderer() = default;
    DrawEntry MakeEntry(const ViewMapping& view) const;
};

// Draws a sprite at its object's world placement (position, rotation about z, scale), pivot at
// the object's origin, tinted by its colour.
class SpriteRenderer : public Renderer {
  public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    // The sprite's corners in world space: bottom-left, bottom-right, top-right, top-left.
    std::array<Vec3, 4> WorldCorners() const;
    void AddTo(DrawList& list, const ViewMapping& view) const override;

  private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
};

}  // namespace platform
