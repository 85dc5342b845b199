#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/math.h"

struct SDL_Surface;

namespace platform {

// A colour channel clamped to [0, 1] as a byte; NaN gives 0.
inline std::uint8_t ChannelByte(float channel) {
    return channel > 0 ? static_cast<std::uint8_t>(math::Clamp01(channel) * 255.0f + 0.5f) : 0;
}

// Pixels of an image, kept on the CPU so its size is known without a window. Textures loaded from
// files come from Resources::Load<Texture>; run-time textures belong to whoever holds the pointer.
// Pixel coordinates have their origin at the bottom-left, y up.
class Texture : public std::enable_shared_from_this<Texture> {
  public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads resourcePath + ".svg" or ".png"; none (with an error naming the path) when missing or
    // unreadable.
    static std::shared_ptr<Texture> LoadResource(const std::string& resourcePath);
    // A run-time texture of width x height pixels of one colour (white 64x64 by default).
    static std::shared_ptr<Texture> Create(int width = 64, int height = 64, Color fill = Color::White());

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Pixel edits reach the drawn image after Apply. SetPixel ignores points outside the texture;
    // GetPixel reads the nearest edge pixel.
    void SetPixel(int x, int y, Color color);
    Color GetPixel(int x, int y) const;
    void Apply() { ++version_; }
    unsigned version() const { return version_; }

    // RGBA32 pixels, rows top to bottom as SDL keeps them. A vector image is rasterised at its own
    // size on the first call, so one that is never drawn at that size is never rasterised at it.
    SDL_Surface* surface() const;
    // True for images drawn from vector sources, which can be rasterised again at any size.
    bool scalable() const { return !vectorSource_.empty(); }
    // The vector source rasterised at width x height; nullptr when not scalable or on failure.
    // Thread-safe.
    SDL_Surface* Rasterize(int width, int height) const;
    // Rows [top, top + rows) of the raster at width x height, as a surface of width x rows pixels;
    // bands rasterised apart (on several threads) join into the whole raster. Thread-safe.
    SDL_Surface* RasterizeRows(int width, int height, int top, int rows) const;
    // Rasterisations of vector sources so far, in the whole process.
    static long long RasterizationCount();
    // The share of its drawn size that a GPU renderer rasterises the image at: 1, or less for images that
    // look the same scaled up from a smaller raster (the level backgrounds' soft gradients).
    float rasterScale() const { return rasterScale_; }

  private:
    Texture(SDL_Surface* surface, std::string name, std::string vectorSource);
    Texture(int width, int height, std::string name, std::string vectorSource);
    mutable SDL_Surface* surface_;
    int width_;
    int height_;
    std::string name_;
    std::string vectorSource_;
    unsigned version_ = 0;
    float rasterScale_ = 1;
};

}  // namespace platform
