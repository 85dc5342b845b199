/*
 * Creates sprites from textures after checking their geometry, and keeps the process-wide list of
 * images to prepare ahead of drawing. Scenes fill that list through Add, and Take hands it over
 * and empties it.
 */
#include "platform/render/sprite.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/resources.h"

namespace platform {

namespace {
// The texture is held weakly, so a request does not keep an otherwise unused image in memory.
struct PreparedImage {
    std::weak_ptr<Texture> texture;
    Rect source;
    Vec2 size;
    DrawPreparation::Units units;
};
std::vector<PreparedImage>& PreparationList() {
    static std::vector<PreparedImage> list;
    return list;
}
}  // namespace

void DrawPreparation::Add(const std::shared_ptr<Sprite>& sprite, Vec2 size, Units units) {
    if (!sprite) return;
    auto& list = PreparationList();
    // Dropping dead entries on each Add keeps the list from growing when Take is never called.
    std::erase_if(list, [](const auto& p) { return p.texture.expired(); });
    // Scenes name the same images on every load, and nothing takes them without a window.
    const bool named = std::any_of(list.begin(), list.end(), [&](const PreparedImage& p) {
        return p.texture.lock() == sprite->texture() && p.source == sprite->rect() && p.size == size &&
               p.units == units;
    });
    // The same image at another size or in other units is a separate entry, as it may need another
    // raster.
    if (!named) list.push_back({sprite->texture(), sprite->rect(), size, units});
}

std::vector<DrawPreparation::Entry> DrawPreparation::Take() {
    std::vector<Entry> out;
    for (const auto& p : PreparationList())
        if (auto t = p.texture.lock()) out.push_back({std::move(t), p.source, p.size, p.units});
    PreparationList().clear();
    return out;
}

std::shared_ptr<Sprite> Sprite::LoadResource(const std::string& resourcePath) {
    auto texture = Resources::Load<Texture>(resourcePath);
    if (!texture) return nullptr;
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // The texture is copied rather than moved because its name is read below. At 100 pixels per
    // unit, a 200 x 100 image measures 2 x 1 units.
    auto sprite = Create(texture, whole, {0.5f, 0.5f}, 100);
    sprite->SetName(texture->name());
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite.Create: the texture is missing");
        return nullptr;
    }
    const bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                        rect.xMax() <= texture->width() && rect.yMax() <= texture->height();
    if (!inside) {
        Log::Error(fmt::format("Sprite.Create: rect ({}, {}, {}, {}) lies outside the {}x{} texture", rect.x,
                               rect.y, rect.width, rect.height, texture->width(), texture->height()));
        return nullptr;
    }
    // The negated comparison also rejects NaN; worldSize() divides by this value.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        Log::Error(fmt::format("Sprite.Create: pixels per unit must be positive, not {}", pixelsPerUnit));
        return nullptr;
    }
    return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, pixelsPerUnit));
}

}  // namespace platform
