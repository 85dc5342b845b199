/*
 * Holds the CPU side of 2D rendering: images and their vector sources, sprites cut from them,
 * cameras, and the sorted list that a frame is drawn from. Images load as pixels or as SVG text
 * that is rasterised on demand, whole or in bands. For a frame, the camera's mapping turns world
 * positions into screen quads, renderers wrap these in draw entries, sorting groups and hooks
 * adjust or extend the list, and after one sort the entries call back into the draw context. The
 * preparation list, the hook table and the creation and rasterisation counters are shared by the
 * whole process.
 */
#include "platform/render/render2d.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "platform/base/log.h"
#include "platform/base/resources.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// The index of a name is its rank, so the array order is the drawing order, and "Default" must
// stay first to match SortingLayer::kDefault.
constexpr std::string_view kLayerNames[] = {"Default", "Gameplay", "UI"};

// An empty file gives an empty string; only a file that cannot be opened gives none.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes over the surface: it is freed even when the conversion fails, so callers must go on with
// the returned pointer alone.
SDL_Surface* ToRgba(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

std::atomic<long long> rasterizations = 0;

SDL_Surface* RasterizeSvg(std::string_view source, int width, int height) {
    // The stream reads the caller's bytes in place, so they must stay alive until it is closed.
    // The sized SVG loader leaves the closing to its caller.
    SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
}

// The whole-pixel width and height that the root element of an SVG document states, as the image
// loader would size it; none when they are missing or not plain pixel numbers.
std::optional<std::pair<int, int>> SvgSize(std::string_view svg) {
    const size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    // The tag begins with "<svg", so a match for an attribute name is never at index 0 and tag[at
    // - 1] stays in range.
    const std::string_view tag = svg.substr(start, end - start);
    auto attribute = [&](std::string_view name) -> std::optional<int> {
        for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            const char before = tag[at - 1];
            // Without the whitespace test, "stroke-width" would be taken for "width".
            if (before != ' ' && before != '\n' && before != '\t' && before != '\r') continue;
            std::string_view rest = tag.substr(at + name.size());
            if (!rest.starts_with("=\"")) continue;
            rest.remove_prefix(2);
            int value = 0;
            const auto [ptr, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            std::string_view unit = rest.substr(static_cast<size_t>(ptr - rest.data()));
            if (error != std::errc() || value < 1 || value > 16384) return std::nullopt;
            if (unit.starts_with("px")) unit.remove_prefix(2);
            // The closing quote must follow directly: "64" and "64px" give 64, while "64.5" stops
            // at ".5" and "100%" at "%", so both give none.
            return unit.starts_with('"') ? std::optional<int>(value) : std::nullopt;
        }
        return std::nullopt;
    };
    const auto w = attribute("width"), h = attribute("height");
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

// The document with its root element showing rows [top, top + rows) of its raster at width x height,
// as a document of width x rows pixels; none when the root's size or view box cannot be read.
std::optional<std::string> SvgBand(std::string_view svg, int width, int height, int top, int rows) {
    const auto size = SvgSize(svg);
    if (!size) return std::nullopt;
    const size_t start = svg.find("<svg");
    const size_t end = svg.find('>', start);
    // Keeps the text between "<svg" and ">", including the slash of a self-closing root, so the
    // other attributes, such as namespaces, carry over to the new root.
    std::string tag(svg.substr(start + 4, end - start - 4));
    // Without a viewBox, one user unit is one pixel of the stated size.
    float box[4] = {0, 0, static_cast<float>(size->first), static_cast<float>(size->second)};
    // Drops an attribute from the tag, handing back its value.
    auto take = [&tag](std::string_view name) -> std::optional<std::string> {
        for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            const size_t open = at + name.size();
            if (tag.compare(open, 2, "=\"") != 0) continue;
            const size_t close = tag.find('"', open + 2);
            if (close == std::string::npos) return std::nullopt;
            std::string value = tag.substr(open + 2, close - open - 2);
            // Erasing the attribute matters because the new root states it again, and XML forbids
            // the same attribute twice in a tag.
            tag.erase(at, close + 1 - at);
            return value;
        }
        return std::nullopt;
    };
    take("width");
    take("height");
    take("preserveAspectRatio");
    if (const auto viewBox = take("viewBox")) {
        std::string_view rest = *viewBox;
        for (float& value : box) {
            // View box numbers may be parted by spaces or commas, and from_chars skips neither.
            while (!rest.empty() &&
                   (std::isspace(static_cast<unsigned char>(rest.front())) || rest.front() == ','))
                rest.remove_prefix(1);
            const auto [ptr, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            if (error != std::errc()) return std::nullopt;
            rest.remove_prefix(static_cast<size_t>(ptr - rest.data()));
        }
    }
    // For a view box "0 0 100 50" at height 200, a row covers 0.25 units; a band with top 50 and
    // 20 rows then starts at y 12.5 and is 5 units high.
    const float unitsPerRow = box[3] / static_cast<float>(height);
    std::string band(svg.substr(0, start));
    // With the aspect ratio set to "none" the band's box fills its pixels exactly. Otherwise the
    // box could be scaled evenly and centred, and neighbouring bands would not join.
    band +=
        fmt::format("<svg width=\"{}\" height=\"{}\" viewBox=\"{} {} {} {}\" preserveAspectRatio=\"none\"{}",
                    width, rows, box[0], box[1] + unitsPerRow * static_cast<float>(top), box[2],
                    unitsPerRow * static_cast<float>(rows), tag);
    band += svg.substr(end);
    return band;
}

}  // namespace

// Takes ownership of the surface, which must not be null because its size is read here.
Texture::Texture(SDL_Surface* surface, std::string name, std::string vectorSource)
    : surface_(surface),
      width_(surface->w),
      height_(surface->h),
      name_(std::move(name)),
      vectorSource_(std::move(vectorSource)) {}

// Leaves the pixels out: surface() makes them from the vector source at this size when first
// asked.
Texture::Texture(int width, int height, std::string name, std::string vectorSource)
    : surface_(nullptr),
      width_(width),
      height_(height),
      name_(std::move(name)),
      vectorSource_(std::move(vectorSource)) {}

SDL_Surface* Texture::surface() const {
    if (!surface_) {
        // Converted because the pixel methods step through the rows in 4-byte RGBA. The result is
        // cached without a lock, so a first call must not run alongside another one.
        surface_ = ToRgba(Rasterize(width_, height_));
        if (!surface_) {
            Log::Error(fmt::format("Image \"{}\" could not be rasterised: {}", name_, IMG_GetError()));
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        }
    }
    return surface_;
}

Texture::~Texture() {
    // SDL ignores null here, which is the case for a vector image whose pixels were never asked
    // for.
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::LoadResource(const std::string& resourcePath) {
    const auto file = Resources::Find(resourcePath, {".svg", ".png"});
    if (!file) {
        Log::Error(fmt::format("Image \"{}\" not found (.svg or .png)", resourcePath));
        return nullptr;
    }
    const auto bytes = ReadFile(*file);
    // Only an SVG with a plain pixel size can wait, since its width and height must be known now.
    // One without it, or whose probe fails, goes on to the general loader below.
    if (bytes && file->extension() == ".svg")
        if (auto size = SvgSize(*bytes)) {
            // A one-pixel raster proves the document readable; the image itself waits until drawn.
            auto texture = std::shared_ptr<Texture>(
                new Texture(size->first, size->second, file->stem().string(), *bytes));
            if (SDL_Surface* probe = RasterizeSvg(*bytes, 1, 1)) {
                SDL_FreeSurface(probe);
                // Backgrounds are soft gradients and blurred shapes: scaled up from a raster of half
                // the size they look the same, in a quarter of the memory.
                if (resourcePath.starts_with("Backgrounds/")) texture->rasterScale_ = 0.5f;
                return texture;
            }
        }
    SDL_Surface* surface = nullptr;
    // The stream reads straight from bytes, which outlives the call; the final 1 has the loader
    // close it.
    if (bytes)
        surface = ToRgba(IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
    if (!surface) {
        Log::Error(fmt::format("Image \"{}\" could not be read: {}", file->string(), IMG_GetError()));
        return nullptr;
    }
    // An SVG that took this path has the size the loader gave it, yet keeps its source and so can
    // still be rasterised at other sizes.
    std::string vector = file->extension() == ".svg" ? *bytes : std::string();
    return std::shared_ptr<Texture>(new Texture(surface, file->stem().string(), std::move(vector)));
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    // Sizes below 1 are raised, so 0 x 5 becomes 1 x 5.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(fmt::format("A {}x{} texture could not be made: {}", width, height, SDL_GetError()));
        return nullptr;
    }
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, ChannelByte(fill.r), ChannelByte(fill.g), ChannelByte(fill.b),
                             ChannelByte(fill.a)));
    return std::shared_ptr<Texture>(new Texture(surface, "", ""));
}

void Texture::SetPixel(int x, int y, Color color) {
    // Checked before surface() so that a point outside does not cause a raster.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    SDL_Surface* pixels = surface();
    // Rows are stored top down while y points up: at height 64, y 0 is row 63. Rows lie pitch
    // bytes apart, which can be more than width * 4.
    auto* row = static_cast<Uint8*>(pixels->pixels) + (height() - 1 - y) * pixels->pitch;
    Uint8* p = row + x * 4;
    p[0] = ChannelByte(color.r);
    p[1] = ChannelByte(color.g);
    p[2] = ChannelByte(color.b);
    p[3] = ChannelByte(color.a);
}

Color Texture::GetPixel(int x, int y) const {
    // At width 64, x -3 reads column 0 and x 100 reads column 63.
    x = math::Clamp(x, 0, width() - 1);
    y = math::Clamp(y, 0, height() - 1);
    const SDL_Surface* pixels = surface();
    const auto* row = static_cast<const Uint8*>(pixels->pixels) + (height() - 1 - y) * pixels->pitch;
    const Uint8* p = row + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Hands a new surface to the caller, who frees it. It is in the decoder's pixel format; surface()
// converts its own copy.
SDL_Surface* Texture::Rasterize(int width, int height) const {
    if (!scalable() || width < 1 || height < 1) return nullptr;
    ++rasterizations;
    return RasterizeSvg(vectorSource_, width, height);
}

long long Texture::RasterizationCount() {
    return rasterizations;
}

SDL_Surface* Texture::RasterizeRows(int width, int height, int top, int rows) const {
    // The whole raster needs no rewritten root, so it also works for documents whose size or view
    // box SvgBand cannot read.
    if (top == 0 && rows == height) return Rasterize(width, height);
    if (!scalable() || width < 1 || height < 1 || top < 0 || rows < 1 || top + rows > height) return nullptr;
    // The image loader leaves a raster's last row unfinished where shapes go on below it, so a
    // band above the bottom is rasterised a row taller and given back without that row.
    const int drawn = top + rows < height ? rows + 1 : rows;
    // At height 100, the band with top 0 and 50 rows is drawn 51 rows high and trimmed, while the
    // one with top 50 reaches the bottom and is drawn as it is.
    const auto band = SvgBand(vectorSource_, width, height, top, drawn);
    if (!band) return nullptr;
    // A raster made of bands counts once.
    if (top == 0) ++rasterizations;
    SDL_Surface* surface = RasterizeSvg(*band, width, drawn);
    if (!surface || drawn == rows) return surface;
    // Copied row by row because the two surfaces may differ in pitch. If this allocation fails,
    // the tall raster is still freed and the caller gets nullptr.
    SDL_Surface* trimmed = SDL_CreateRGBSurfaceWithFormat(0, surface->w, rows, 32, surface->format->format);
    if (trimmed)
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<Uint8*>(trimmed->pixels) + y * trimmed->pitch,
                        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch,
                        static_cast<size_t>(surface->w) * surface->format->BytesPerPixel);
    SDL_FreeSurface(surface);
    return trimmed;
}

namespace {
struct PreparedImage {
    // Weak, so that waiting in the list does not keep an image in memory.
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
    // Dropping dead entries on each call keeps the list from growing when nobody takes it.
    std::erase_if(list, [](const auto& p) { return p.texture.expired(); });
    // Scenes name the same images on every load, and nothing takes them without a window.
    const bool named = std::any_of(list.begin(), list.end(), [&](const PreparedImage& p) {
        return p.texture.lock() == sprite->texture() && p.source == sprite->rect() && p.size == size &&
               p.units == units;
    });
    if (!named) list.push_back({sprite->texture(), sprite->rect(), size, units});
}

std::vector<DrawPreparation::Entry> DrawPreparation::Take() {
    // Locking turns the weak references into owning ones, so the textures stay alive for as long
    // as the caller holds the entries.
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
    // At 100 pixels per unit, a 200 x 100 image measures 2 x 1 world units.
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
    // Comparisons with NaN are false, so a rect holding one counts as outside.
    const bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                        rect.xMax() <= texture->width() && rect.yMax() <= texture->height();
    if (!inside) {
        Log::Error(fmt::format("Sprite.Create: rect ({}, {}, {}, {}) lies outside the {}x{} texture", rect.x,
                               rect.y, rect.width, rect.height, texture->width(), texture->height()));
        return nullptr;
    }
    // Written as a negated test so that NaN is refused too; infinity would give the sprite a world
    // size of zero.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        Log::Error(fmt::format("Sprite.Create: pixels per unit must be positive, not {}", pixelsPerUnit));
        return nullptr;
    }
    return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, pixelsPerUnit));
}

int SortingLayer::Rank(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kLayerNames)); ++i)
        if (kLayerNames[i] == name) return i;
    return -1;
}

std::shared_ptr<const Font> Font::Default() {
    // Made on the first call and shared after that. At a pixel size of 16 a line is 16 * 1.165 =
    // 18.64 pixels high.
    static const auto font =
        std::make_shared<const Font>(Font{"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 1.165f});
    return font;
}

// False sorts before true, which puts overlays last. Entries of one group agree in the first five
// keys, so inGroup decides among them; the creation index stands before it so that two groups that
// otherwise tie do not mix.
bool DrawsBefore(const DrawEntry& a, const DrawEntry& b) {
    // Farther entries draw first, hence b's distance against a's.
    return std::tie(a.overlay, a.layerRank, a.order, b.distance, a.creationIndex, a.inGroup.layerRank,
                    a.inGroup.order, b.inGroup.distance, a.inGroup.creationIndex) <
           std::tie(b.overlay, b.layerRank, b.order, a.distance, b.creationIndex, b.inGroup.layerRank,
                    b.inGroup.order, a.inGroup.distance, b.inGroup.creationIndex);
}

long long NextCreationIndex() {
    static long long next = 0;
    return ++next;
}

DrawList DrawList::Collect(const Camera* camera) {
    DrawList list;
    if (camera) {
        // Taken once, so every entry of the frame is measured against the same camera position and
        // screen size.
        const ViewMapping view = camera->Mapping();
        // Without sorting groups no renderer looks up its parents for one.
        const bool grouped = static_cast<bool>(Object::FindFirstOfType<SortingGroup>());
        for (const auto& renderer : Object::FindAllOfType<Renderer>()) {
            if (!renderer->enabled()) continue;
            const size_t first = list.entries_.size();
            renderer->AddTo(list, view);
            if (!grouped || list.entries_.size() == first) continue;
            if (const SortingGroup* group = SortingGroup::Of(renderer->object()))
                for (size_t i = first; i < list.entries_.size(); ++i)
                    group->Gather(list.entries_[i], view);
        }
    }
    // Runs without a camera as well, so a source must be ready for a null one.
    RenderHooks::AddEntries(list, camera);
    list.Sort();
    return list;
}

void DrawList::Sort() {
    std::sort(entries_.begin(), entries_.end(), DrawsBefore);
}

void DrawList::Draw(DrawContext& context) const {
    for (const auto& entry : entries_)
        if (entry.draw) entry.draw(context);
}

namespace {
std::map<int, RenderHooks::Source>& HookTable() {
    static std::map<int, RenderHooks::Source> hooks;
    return hooks;
}
}  // namespace

// The first id is 1, so 0 is never handed out and can stand for no hook.
int RenderHooks::Add(Source source) {
    static int nextId = 0;
    HookTable().emplace(++nextId, std::move(source));
    return nextId;
}

// An id that is not in the table is ignored.
void RenderHooks::Remove(int id) {
    HookTable().erase(id);
}

void RenderHooks::AddEntries(DrawList& list, const Camera* camera) {
    for (const auto& [id, source] : HookTable())
        source(list, camera);
}

void SortingPlace::SetSortingLayerName(std::string name) {
    const int rank = SortingLayer::Rank(name);
    if (rank < 0) Log::Warning(fmt::format("Unknown sorting layer \"{}\"; drawing on \"Default\"", name));
    sortingLayerRank_ = rank < 0 ? SortingLayer::kDefault : rank;
    // The name is kept as given even when unknown, so sortingLayerName() may differ from the layer
    // that the rank stands for. It is moved last because the warning still needs it.
    sortingLayerName_ = std::move(name);
}

// The distance is measured along z alone: with the camera at z -10, something at z 0 has distance
// 10, wherever it lies in x and y.
DrawEntry::Place SortingPlace::PlaceAt(float z, const ViewMapping& view) const {
    return {sortingLayerRank_, sortingOrder_, z - view.cameraPosition.z, creationIndex_};
}

// Leaves draw empty for the renderer to fill in; DrawList::Draw skips an entry without it.
DrawEntry Renderer::MakeEntry(const ViewMapping& view) const {
    DrawEntry entry;
    entry.SetPlace(PlaceAt(transform().position().z, view));
    entry.source = this;
    return entry;
}

const SortingGroup* SortingGroup::Of(const Object& object) {
    const SortingGroup* found = nullptr;
    // Climbs from the object to its root and stops at the first enabled group. A disabled one is
    // passed over, so a group further up can still apply.
    for (const Object* o = &object; o && !found; o = o->parentObject())
        o->VisitComponents<SortingGroup>([&](const SortingGroup& group) {
            if (group.enabled()) found = &group;
            return !found;
        });
    return found;
}

void SortingGroup::Gather(DrawEntry& entry, const ViewMapping& view) const {
    // Must come before SetPlace, which overwrites these fields. For the same reason an entry may
    // be gathered only once: a second call would replace its own place with the group's.
    entry.inGroup = entry.place();
    entry.SetPlace(PlaceAt(transform().position().z, view));
}

// Needs a sprite; AddTo checks for one first. A 2 x 1 sprite with its pivot at (0.5, 0.5) spans
// (-1, -0.5) to (1, 0.5) before the object's transform is applied.
std::array<Vec3, 4> SpriteRenderer::WorldCorners() const {
    const Vec2 size = sprite_->worldSize();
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
    // The quad and colour are copied, so later moves do not change this frame. The sprite is held
    // by plain pointer, so the list must be drawn while the sprite is still alive.
    entry.draw = [sprite = sprite_.get(), quad, color = color_](DrawContext& context) {
        context.DrawTexture(*sprite->texture(), sprite->rect(), quad, color);
    };
    list.Add(std::move(entry));
}

Ref<Camera> Camera::Main() {
    for (const auto& camera : Object::FindAllOfType<Camera>())
        if (camera->isMain() && camera->enabled()) return camera;
    return {};
}

Color Camera::ClearColor() const {
    return clearMode_ == CameraClearMode::SolidColor ? backgroundColor_ : Color::Black();
}

ViewMapping Camera::Mapping() const {
    const ScreenState& screen = World::Current().screen();
    ViewMapping view;
    view.cameraPosition = transform().position();
    view.screenWidth = static_cast<float>(screen.width);
    view.screenHeight = static_cast<float>(screen.height);
    // The view is twice the orthographic size high: size 5 on a screen 1080 pixels high gives 108
    // pixels per unit. The width plays no part, so a wider screen shows more of the world.
    view.pixelsPerUnit = view.screenHeight / (2 * orthographicSize_);
    return view;
}

// Undoes ViewMapping::WorldToScreen. With size 5, a 1920 x 1080 screen and the camera at the
// origin, pixel (1500, 540) lies 540 pixels right of the centre and gives world (5, 0).
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const ViewMapping view = Mapping();
    const float unitsPerPixel = 2 * orthographicSize_ / view.screenHeight;
    return {view.cameraPosition.x + (screen.x - view.screenWidth / 2) * unitsPerPixel,
            view.cameraPosition.y + (screen.y - view.screenHeight / 2) * unitsPerPixel,
            view.cameraPosition.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const ViewMapping view = Mapping();
    const Vec2 p = view.WorldToScreen(world);
    // The depth is relative to the camera, so ScreenToWorldPoint can turn the result back into the
    // same world point.
    return {p.x, p.y, world.z - view.cameraPosition.z};
}

// Viewport coordinates run from 0 to 1 across the screen, so (0.5, 0.5) lands on the camera's own
// x and y.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const ViewMapping view = Mapping();
    return ScreenToWorldPoint({viewport.x * view.screenWidth, viewport.y * view.screenHeight, viewport.z});
}

void DrawStyledText(DrawContext& context, std::string_view text, const TextStyle& style, Rect box) {
    if (style.shadow) {
        TextStyle dark = style;
        dark.shadow = false;
        // Scaled by the text's alpha so that the shadow fades along with the text.
        dark.color = {0, 0, 0, style.color.a * 0.6f};
        // Grows with the text but stays at least one pixel: size 50 gives 3, size 16 gives 1
        // instead of 0.96. As y points up, subtracting it moves the shadow down.
        const float offset = std::max(1.0f, style.pixelSize * 0.06f);
        context.DrawText(text, dark, {box.x + offset, box.y - offset, box.width, box.height});
    }
    context.DrawText(text, style, box);
}

}  // namespace platform
