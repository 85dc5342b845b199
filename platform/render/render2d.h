#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/scene.h"

namespace platform {

// A colour channel clamped to [0, 1] as a byte; NaN gives 0.
inline Uint8 ChannelByte(float channel) {
    return channel > 0 ? static_cast<Uint8>(math::Clamp01(channel) * 255.0f + 0.5f) : 0;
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

// The sorting layers, back to front: "Default" < "Gameplay" < "UI".
struct SortingLayer {
    static constexpr int kDefault = 0;
    // The layer's rank, or -1 for an unknown name.
    static int Rank(std::string_view name);
};

// Placement of a text block within a box (or around a point, for a zero-sized box).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Alignment of the lines of a block against each other.
enum class TextAlignment { Left, Center, Right };

// A typeface with a regular and a bold file.
struct Font {
    std::string name;
    std::filesystem::path regularFile;
    std::filesystem::path boldFile;
    // Height of a line (ascent plus descent) in ems.
    float lineHeightPerEm = 1;
    // DejaVu Sans.
    static std::shared_ptr<const Font> Default();
};

struct TextStyle {
    // Nothing uses the default font.
    const Font* font = nullptr;
    bool bold = false;
    // Em height in screen pixels.
    float pixelSize = 16;
    Color color = Color::White();
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    // A dark copy drawn under the text, so light text reads on light ground.
    bool shadow = false;
    // Breaks lines between words to fit the box's width.
    bool wrap = false;
};

// Corners of a screen-space quad in pixels (origin bottom-left, y up):
// bottom-left, bottom-right, top-right, top-left of the image drawn into it.
using Quad = std::array<Vec2, 4>;

// Where draw entries draw. Coordinates are screen pixels, origin bottom-left, y up; colours are
// clamped to [0, 1] here, and drawn with alpha blending.
class DrawContext {
  public:
    virtual ~DrawContext() = default;
    // `source` in texture pixels (origin bottom-left), tinted by `tint`.
    virtual void DrawTexture(const Texture& texture, Rect source, const Quad& quad, Color tint) = 0;
    virtual void FillRect(Rect rect, Color color) = 0;
    // Text placed in `box` by the style's anchor. Invalid UTF-8 is drawn as far as it is valid.
    virtual void DrawText(std::string_view text, const TextStyle& style, Rect box) = 0;
    // Drawing is limited to the intersection of every pushed rectangle.
    virtual void PushClip(Rect rect) = 0;
    virtual void PopClip() = 0;
};

// Draws the text, with its shadow first when the style asks for one.
void DrawStyledText(DrawContext& context, std::string_view text, const TextStyle& style, Rect box);

class Camera;

// Maps world points to screen pixels for one orthographic camera and screen size.
struct ViewMapping {
    Vec3 cameraPosition;
    float pixelsPerUnit = 1;
    float screenWidth = 1;
    float screenHeight = 1;
    Vec2 WorldToScreen(Vec3 world) const {
        return {(world.x - cameraPosition.x) * pixelsPerUnit + screenWidth / 2,
                (world.y - cameraPosition.y) * pixelsPerUnit + screenHeight / 2};
    }
};

// One thing to draw and where it sorts: layer rank, then order, then distance from the camera
// (farther first), then creation index; overlay entries after all others, in the same order. The
// entries of a sorting group carry the group's place, so the group sorts as one unit, and their own
// place in `inGroup`, by which they sort among themselves.
struct DrawEntry {
    struct Place {
        int layerRank = SortingLayer::kDefault;
        int order = 0;
        float distance = 0;
        long long creationIndex = 0;
    };
    int layerRank = SortingLayer::kDefault;
    int order = 0;
    float distance = 0;
    long long creationIndex = 0;
    bool overlay = false;
    // What added the entry, for inspection.
    const Component* source = nullptr;
    std::function<void(DrawContext&)> draw = nullptr;
    // Zeros outside sorting groups.
    Place inGroup = {};

    Place place() const { return {layerRank, order, distance, creationIndex}; }
    void SetPlace(const Place& place) {
        layerRank = place.layerRank;
        order = place.order;
        distance = place.distance;
        creationIndex = place.creationIndex;
    }
};

bool DrawsBefore(const DrawEntry& a, const DrawEntry& b);

// A fresh creation index for something drawn; increases over the whole run.
long long NextCreationIndex();

class DrawList {
  public:
    // Every renderer on an active object plus every registered source, sorted. The camera may be
    // absent: then only sources that need no camera add entries.
    static DrawList Collect(const Camera* camera);

    void Add(DrawEntry entry) { entries_.push_back(std::move(entry)); }
    void Sort();
    void Draw(DrawContext& context) const;
    const std::vector<DrawEntry>& entries() const { return entries_; }

  private:
    std::vector<DrawEntry> entries_;
};

// External draw sources (UI canvases): each adds its entries to the list for a frame.
class RenderHooks {
  public:
    using Source = std::function<void(DrawList& list, const Camera* camera)>;
    static int Add(Source source);
    static void Remove(int id);
    static void AddEntries(DrawList& list, const Camera* camera);
};

// Where a renderer or a sorting group sorts: a sorting layer by name, an order and its creation index.
class SortingPlace {
  public:
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    // An unknown name logs a warning and sorts as "Default".
    void SetSortingLayerName(std::string name);
    int sortingLayerRank() const { return sortingLayerRank_; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    long long creationIndex() const { return creationIndex_; }

  protected:
    SortingPlace() = default;
    // This place for something at depth z.
    DrawEntry::Place PlaceAt(float z, const ViewMapping& view) const;

  private:
    std::string sortingLayerName_ = "Default";
    int sortingLayerRank_ = SortingLayer::kDefault;
    int sortingOrder_ = 0;
    long long creationIndex_ = NextCreationIndex();
};

// Base of everything drawn in the world.
class Renderer : public Component, public SortingPlace {
  public:
    // Adds this renderer's entry when it has something to draw.
    virtual void AddTo(DrawList& list, const ViewMapping& view) const = 0;

  protected:
    Renderer() = default;
    DrawEntry MakeEntry(const ViewMapping& view) const;
};

// Makes the renderers on its object and below draw as one unit: among other entries they sort by the
// group's layer and order (then its distance and creation index), among themselves by their own. A
// renderer under several enabled groups belongs to the nearest.
class SortingGroup : public Component, public SortingPlace {
  public:
    // The nearest enabled group on the object or its ancestors; none outside groups.
    static const SortingGroup* Of(const Object& object);
    // Keeps the entry's own place in its `inGroup` and gives it the group's place.
    void Gather(DrawEntry& entry, const ViewMapping& view) const;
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

enum class CameraClearMode { SolidColor, Nothing };

// An orthographic camera at its object's position, looking along +z. Screen points are pixels with
// the origin at the bottom-left, y up; a screen or viewport point's z is the distance from the
// camera. The perspective flag exists for checks only: conversions are always orthographic.
class Camera : public Component {
  public:
    // The first active, enabled camera flagged as main, or none.
    static Ref<Camera> Main();

    bool isMain() const { return isMain_; }
    void SetMain(bool main) { isMain_ = main; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    // Half the view height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    CameraClearMode clearMode() const { return clearMode_; }
    void SetClearMode(CameraClearMode mode) { clearMode_ = mode; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    // The colour a frame starts with: the background in solid-colour mode, black otherwise.
    Color ClearColor() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // The mapping for the current screen size.
    ViewMapping Mapping() const;

  private:
    bool isMain_ = false;
    bool orthographic_ = true;
    float orthographicSize_ = 5;
    CameraClearMode clearMode_ = CameraClearMode::Nothing;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 0};
};

}  // namespace platform
