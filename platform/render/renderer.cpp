/*
 * Turns renderers into draw-list entries. MakeEntry fills the sorting place and source, and AddTo
 * adds a closure that draws the sprite. The screen quad is fixed when the entry is added, so
 * moving the object afterwards does not change that entry.
 */
#include "platform/render/renderer.h"

#include <utility>

#include "platform/render/draw_context.h"

namespace platform {

DrawEntry Renderer::MakeEntry(const ViewMapping& view) const {
    DrawEntry entry;
    entry.SetPlace(PlaceAt(transform().position().z, view));
    entry.source = this;
    return entry;
}

// Needs a sprite to be set; AddTo checks that before calling.
std::array<Vec3, 4> SpriteRenderer::WorldCorners() const {
    const Vec2 size = sprite_->worldSize();
    // A 2 x 1 unit sprite with pivot (0.5, 0.5) starts at (-1, -0.5), which puts its pivot on the
    // origin.
    const float left = -sprite_->pivot().x * size.x;
    const float bottom = -sprite_->pivot().y * size.y;
    const Transform::Matrix m = transform().WorldMatrix();
    return {m.Apply({left, bottom, 0}), m.Apply({left + size.x, bottom, 0}),
            m.Apply({left + size.x, bottom + size.y, 0}), m.Apply({left, bottom + size.y, 0})};
}

void SpriteRenderer::AddTo(DrawList& list, const ViewMapping& view) const {
    if (!sprite_) return;
    DrawEntry entry = MakeEntry(view);
    const auto corners = WorldCorners();
    const Quad quad{view.WorldToScreen(corners[0]), view.WorldToScreen(corners[1]),
                    view.WorldToScreen(corners[2]), view.WorldToScreen(corners[3])};
    // Captures the sprite as a raw pointer, so it must live until the draw.
    entry.draw = [sprite = sprite_.get(), quad, color = color_](DrawContext& context) {
        context.DrawTexture(*sprite->texture(), sprite->rect(), quad, color);
    };
    list.Add(std::move(entry));
}

}  // namespace platform
