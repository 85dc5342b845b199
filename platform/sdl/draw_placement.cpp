/*
 * Converts rectangles, quads and text boxes from y-up coordinates to SDL's y-down pixels, using
 * the output height for the flip. PlaceTexture drops what Visible rejects, then picks the simplest
 * shape that fits the corners. For text, TextRasterFor chooses the size to render at, and TextRect
 * positions the measured result.
 */
#include "platform/sdl/draw_placement.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {

// Farther coordinates are not drawn: SDL turns them into ints.
constexpr float kMaxCoordinate = 1 << 24;
// Text is rendered at a multiple of this many pixels and scaled to the exact size.
constexpr int kTextSizeStep = 8;
constexpr int kMaxTextSize = 512;

}  // namespace

bool Visible(const SDL_FPoint* points, int count, float width, float height) {
    // Bounds start inverted, so the first point sets all four and a count of zero yields false.
    float left = kMaxCoordinate, right = -kMaxCoordinate, top = kMaxCoordinate, bottom = -kMaxCoordinate;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint p = points[i];
        // Written as negated comparisons so that NaN, which fails every comparison, is rejected
        // too.
        if (!(std::fabs(p.x) <= kMaxCoordinate) || !(std::fabs(p.y) <= kMaxCoordinate)) return false;
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return right > 0 && left < width && bottom > 0 && top < height;
}

std::optional<TexturePlacement> PlaceTexture(const Quad& quad, Rect source, float width, float height) {
    TexturePlacement place;
    auto& p = place.corners;
    for (int i = 0; i < 4; ++i)
        p[i] = {quad[i].x, height - quad[i].y};
    if (!Visible(p.data(), 4, width, height)) return std::nullopt;
    const SDL_FPoint u{p[1].x - p[0].x, p[1].y - p[0].y};
    const SDL_FPoint v{p[3].x - p[0].x, p[3].y - p[0].y};
    place.width = std::hypot(u.x, u.y);
    place.height = std::hypot(v.x, v.y);
    if (!(place.width > 0) || !(place.height > 0) || !(source.width > 0) || !(source.height > 0))
        return std::nullopt;
    const float dot = u.x * v.x + u.y * v.y;
    // The dot product over both lengths is the cosine of the corner angle, so this tolerance is
    // relative and independent of size.
    if (std::fabs(dot) > 1e-3f * place.width * place.height) {
        place.shape = TexturePlacement::Shape::Quad;
        return place;
    }
    // With y down, an unmirrored image has u = (10, 0) and v = (0, -5), giving -50; a positive
    // cross product means flipped.
    place.mirrored = u.x * v.y - u.y * v.x > 0;
    place.angle = std::atan2(u.y, u.x) * math::kRadToDeg;
    const SDL_FRect rect{(p[0].x + p[2].x - place.width) / 2, (p[0].y + p[2].y - place.height) / 2,
                         place.width, place.height};
    if (place.mirrored || std::fabs(place.angle) >= 1e-3f) {
        place.shape = TexturePlacement::Shape::Turned;
        place.rect = rect;
        return place;
    }
    // Edges are rounded, not the width: x 10.4 and width 5.3 give 10 to 16, and a neighbour
    // starting at 15.7 also starts at 16.
    const float left = std::round(rect.x), top = std::round(rect.y);
    place.rect = {left, top, std::round(rect.x + rect.w) - left, std::round(rect.y + rect.h) - top};
    return place;
}

SDL_FRect ScreenRect(Rect rect, float height) {
    return {rect.x, height - rect.yMax(), rect.width, rect.height};
}

SDL_Rect ClipRect(Rect rect, float height, const SDL_Rect* enclosing) {
    // Rounds outward to keep partly covered pixels: x 2.3 with width 4 spans 2 to 7.
    const int left = math::SaturatingInt(std::floor(rect.x));
    const int top = math::SaturatingInt(std::floor(height - rect.yMax()));
    const int right = math::SaturatingInt(std::ceil(rect.xMax()));
    const int bottom = math::SaturatingInt(std::ceil(height - rect.y));
    SDL_Rect clip{left, top, std::max(0, math::SaturatingSub(right, left)),
                  std::max(0, math::SaturatingSub(bottom, top))};
    if (!enclosing) return clip;
    SDL_Rect both;
    return SDL_IntersectRect(&clip, enclosing, &both) ? both : SDL_Rect{0, 0, 0, 0};
}

std::optional<TextRaster> TextRasterFor(std::string_view validText, const TextStyle& style, Rect box) {
    if (validText.empty() || !(style.pixelSize >= 1) || !(style.pixelSize <= kMaxCoordinate))
        return std::nullopt;
    TextRaster raster;
    // Rounds up to a step, so text at or below the cap is only scaled down: size 12 renders at 16
    // with scale 0.75, and a box 150 wide wraps at 200.
    raster.size =
        static_cast<int>(std::ceil(std::min<float>(style.pixelSize, kMaxTextSize) / kTextSizeStep)) *
        kTextSizeStep;
    raster.scale = style.pixelSize / static_cast<float>(raster.size);
    // At least 1, because 0 would turn wrapping off.
    raster.wrapWidth = style.wrap ? std::max(1, static_cast<int>(box.width / raster.scale)) : 0;
    return raster;
}

SDL_FRect TextRect(const TextStyle& style, Rect box, float w, float h, float height) {
    // Anchors count row by row from the top left: 5 is column 2, row 1, so right-aligned and
    // vertically centred.
    const int column = static_cast<int>(style.anchor) % 3;
    const int row = static_cast<int>(style.anchor) / 3;
    const float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) / 2 : box.xMax() - w;
    const float bottom = row == 0 ? box.yMax() - h : row == 1 ? box.y + (box.height - h) / 2 : box.y;
    return {x, height - bottom - h, w, h};
}

}  // namespace platform::sdl
