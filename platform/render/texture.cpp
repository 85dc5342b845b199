/*
 * Loads images as textures and gives access to their pixels. An SVG with a plain pixel size keeps
 * its source and is rasterised on the first use of surface(); other images are decoded while
 * loading. Rasterize and RasterizeRows draw the vector source at a requested size, whole or in
 * horizontal bands, without touching the cached surface. Bands work by rewriting the root
 * element's size and view box.
 */
#include "platform/render/texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/base/log.h"
#include "platform/base/resources.h"
#include "platform/render/image_codec.h"

namespace platform {
namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives none, while an empty
// one gives an empty string.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Atomic, so rasters made on several threads are counted without a lock.
std::atomic<long long> rasterizations = 0;

// The whole-pixel width and height that the root element of an SVG document states, as the image
// loader would size it; none when they are missing or not plain pixel numbers.
std::optional<std::pair<int, int>> SvgSize(std::string_view svg) {
    const size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(start, end - start);
    auto attribute = [&](std::string_view name) -> std::optional<int> {
        for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            // The tag begins with "<svg", so a match is never at index 0 and this read stays in
            // range.
            const char before = tag[at - 1];
            // Whitespace must come before the name, or "stroke-width" would be taken for "width".
            if (before != ' ' && before != '\n' && before != '\t' && before != '\r') continue;
            std::string_view rest = tag.substr(at + name.size());
            if (!rest.starts_with("=\"")) continue;
            rest.remove_prefix(2);
            int value = 0;
            const auto [ptr, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            std::string_view unit = rest.substr(static_cast<size_t>(ptr - rest.data()));
            if (error != std::errc() || value < 1 || value > 16384) return std::nullopt;
            if (unit.starts_with("px")) unit.remove_prefix(2);
            // The closing quote must follow the number: "64" and "64px" give 64, while "12.5"
            // leaves ".5" and "100%" leaves "%", and both give none.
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
    // SvgSize has already found both positions, so neither search can fail here.
    const size_t start = svg.find("<svg");
    const size_t end = svg.find('>', start);
    // Holds only what follows "<svg", up to but not including '>'.
    std::string tag(svg.substr(start + 4, end - start - 4));
    // Without a view box, one user unit is one pixel of the stated size.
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
            tag.erase(at, close + 1 - at);
            return value;
        }
        return std::nullopt;
    };
    // The old attributes are removed because new ones are written below, and XML allows an
    // attribute only once per element.
    take("width");
    take("height");
    take("preserveAspectRatio");
    if (const auto viewBox = take("viewBox")) {
        std::string_view rest = *viewBox;
        for (float& value : box) {
            while (!rest.empty() &&
                   (std::isspace(static_cast<unsigned char>(rest.front())) || rest.front() == ','))
                rest.remove_prefix(1);
            const auto [ptr, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
            // Fewer than four numbers also ends here, since parsing an empty rest is an error.
            if (error != std::errc()) return std::nullopt;
            rest.remove_prefix(static_cast<size_t>(ptr - rest.data()));
        }
    }
    // With a view box 50 units high and a raster of 200 rows, a row is 0.25 units; a band with top
    // 40 and 20 rows then starts 10 units down and is 5 high.
    const float unitsPerRow = box[3] / static_cast<float>(height);
    std::string band(svg.substr(0, start));
    // The aspect ratio is switched off so that the band's box fills width x rows exactly, with no
    // margins that would shift it against its neighbours.
    band +=
        fmt::format("<svg width=\"{}\" height=\"{}\" viewBox=\"{} {} {} {}\" preserveAspectRatio=\"none\"{}",
                    width, rows, box[0], box[1] + unitsPerRow * static_cast<float>(top), box[2],
                    unitsPerRow * static_cast<float>(rows), tag);
    // Starts at the '>' itself, which closes the rewritten tag.
    band += svg.substr(end);
    return band;
}

}  // namespace

// Takes ownership of the surface, which the destructor frees.
Texture::Texture(SDL_Surface* surface, std::string name, std::string vectorSource)
    : surface_(surface),
      width_(image_codec::PixelsOf(surface).width),
      height_(image_codec::PixelsOf(surface).height),
      name_(std::move(name)),
      vectorSource_(std::move(vectorSource)) {}

// For a deferred image: the size is known from the document, and surface() makes the pixels later.
Texture::Texture(int width, int height, std::string name, std::string vectorSource)
    : surface_(nullptr),
      width_(width),
      height_(height),
      name_(std::move(name)),
      vectorSource_(std::move(vectorSource)) {}

SDL_Surface* Texture::surface() const {
    if (!surface_) {
        surface_ = image_codec::ToRgba(Rasterize(width_, height_));
        if (!surface_) {
            Log::Error(
                fmt::format("Image \"{}\" could not be rasterised: {}", name_, image_codec::LastError()));
            // A substitute of the same size is cached, so later calls need not repeat the failed
            // raster and its error.
            surface_ = image_codec::CreateRgba(width_, height_);
        }
    }
    return surface_;
}

Texture::~Texture() {
    image_codec::Free(surface_);
}

std::shared_ptr<Texture> Texture::LoadResource(const std::string& resourcePath) {
    const auto file = Resources::Find(resourcePath, {".svg", ".png"});
    if (!file) {
        Log::Error(fmt::format("Image \"{}\" not found (.svg or .png)", resourcePath));
        return nullptr;
    }
    const auto bytes = ReadFile(*file);
    if (bytes && file->extension() == ".svg")
        if (auto size = SvgSize(*bytes)) {
            // A one-pixel raster proves the document readable; the image itself waits until drawn.
            auto texture = std::shared_ptr<Texture>(
                new Texture(size->first, size->second, file->stem().string(), *bytes));
            if (SDL_Surface* probe = image_codec::RasterizeSvg(*bytes, 1, 1)) {
                image_codec::Free(probe);
                // Backgrounds are soft gradients and blurred shapes: scaled up from a raster of half
                // the size they look the same, in a quarter of the memory.
                if (resourcePath.starts_with("Backgrounds/")) texture->rasterScale_ = 0.5f;
                return texture;
            }
        }
    // Reached by PNG files, by SVGs without a plain pixel size and by SVGs whose probe failed.
    SDL_Surface* surface = bytes ? image_codec::Decode(*bytes) : nullptr;
    if (!surface) {
        Log::Error(
            fmt::format("Image \"{}\" could not be read: {}", file->string(), image_codec::LastError()));
        return nullptr;
    }
    // A decoded SVG still keeps its source for rasterising at other sizes; a PNG has none.
    std::string vector = file->extension() == ".svg" ? *bytes : std::string();
    return std::shared_ptr<Texture>(new Texture(surface, file->stem().string(), std::move(vector)));
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    // Zero or negative sizes become 1, though the error message reports the size asked for.
    SDL_Surface* surface = image_codec::CreateRgba(std::max(1, width), std::max(1, height));
    if (!surface) {
        Log::Error(
            fmt::format("A {}x{} texture could not be made: {}", width, height, image_codec::LastError()));
        return nullptr;
    }
    image_codec::Fill(surface, ChannelByte(fill.r), ChannelByte(fill.g), ChannelByte(fill.b),
                      ChannelByte(fill.a));
    return std::shared_ptr<Texture>(new Texture(surface, "", ""));
}

void Texture::SetPixel(int x, int y, Color color) {
    // Writes outside the image are ignored, whereas GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    const image_codec::Pixels pixels = image_codec::PixelsOf(surface());
    // Rows are stored top first while y counts from the bottom: in a 4-row image, y = 0 is row 3.
    // The pitch is the byte step between rows, and a pixel takes 4 bytes.
    std::uint8_t* p = pixels.rows + (height() - 1 - y) * pixels.pitch + x * 4;
    p[0] = ChannelByte(color.r);
    p[1] = ChannelByte(color.g);
    p[2] = ChannelByte(color.b);
    p[3] = ChannelByte(color.a);
}

Color Texture::GetPixel(int x, int y) const {
    x = math::Clamp(x, 0, width() - 1);
    y = math::Clamp(y, 0, height() - 1);
    const image_codec::Pixels pixels = image_codec::PixelsOf(surface());
    const std::uint8_t* p = pixels.rows + (height() - 1 - y) * pixels.pitch + x * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

SDL_Surface* Texture::Rasterize(int width, int height) const {
    if (!scalable() || width < 1 || height < 1) return nullptr;
    // Counted before the attempt, so a failed raster counts as well. The probe in LoadResource
    // bypasses this method and is not counted.
    ++rasterizations;
    return image_codec::RasterizeSvg(vectorSource_, width, height);
}

long long Texture::RasterizationCount() {
    return rasterizations;
}

SDL_Surface* Texture::RasterizeRows(int width, int height, int top, int rows) const {
    // A band covering the full height needs no rewritten document, so it also works where SvgBand
    // could not read the root.
    if (top == 0 && rows == height) return Rasterize(width, height);
    if (!scalable() || width < 1 || height < 1 || top < 0 || rows < 1 || top + rows > height) return nullptr;
    // The image loader leaves a raster's last row unfinished where shapes go on below it, so a
    // band above the bottom is rasterised a row taller and given back without that row.
    const int drawn = top + rows < height ? rows + 1 : rows;
    const auto band = SvgBand(vectorSource_, width, height, top, drawn);
    if (!band) return nullptr;
    // A raster made of bands counts once.
    if (top == 0) ++rasterizations;
    SDL_Surface* surface = image_codec::RasterizeSvg(*band, width, drawn);
    if (!surface || drawn == rows) return surface;
    return image_codec::TakeTopRows(surface, rows);
}

}  // namespace platform
