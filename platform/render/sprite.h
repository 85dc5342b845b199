#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/texture.h"

namespace platform {

class Sprite;

// Images that a scene will show later than its first frame (effects, template parts): a renderer
// rasterises them in the background after the frame that named them, at the size they will be
// drawn, so showing them later waits for no raster.
class DrawPreparation {
  public:
    enum class Units { ScreenPixels, WorldUnits };
    struct Entry {
        std::shared_ptr<Texture> texture;
        // The part of the texture drawn, in texture pixels.
        Rect source;
        // How large it will be drawn; zero for the image's own size. World units go through the main
        // camera as it is when the list is taken.
        Vec2 size;
        Units units = Units::ScreenPixels;
    };
    static void Add(const std::shared_ptr<Sprite>& sprite, Vec2 size = {}, Units units = Units::ScreenPixels);
    // The entries whose textures are still alive; the list is emptied.
    static std::vector<Entry> Take();
};

// A rectangle of a texture with a pivot, measured in world units through its pixels per unit.
// Shared: the same resource path always gives the same sprite, so sprites compare by pointer.
class Sprite {
  public:
    // The whole texture at resourcePath, pivot at the centre, 100 pixels per unit, named after the
    // file's stem.
    static std::shared_ptr<Sprite> LoadResource(const std::string& resourcePath);
    // Rect in texture pixels (origin bottom-left), pivot normalised within the rect. None, with an
    // error, for a missing texture, a rect outside it or a pixels-per-unit that is not positive.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                          float pixelsPerUnit = 100);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units at unit scale: rect size / pixels per unit.
    Vec2 worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

  private:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit)
        : texture_(std::move(texture)), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
};

}  // namespace platform
