/*
 * Runs one gameplay frame in a headless world and writes what it draws as PNG files and a text
 * list. WritePeerFrame hands a FrameRecorder to the draw list during the render phase, and the
 * recorder queues one command per visible draw or clip change, in call order. Most commands are
 * finished lines at once, but texture draws wait: their source rectangles depend on the PNG sizes,
 * which depend on the largest scale seen in the whole frame. Write therefore runs after the frame,
 * saving the images first and resolving those draws last.
 */
#include "bench/peer_frame.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"
#include "platform/render/text_mesh.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"
#include "platform/sdl/draw_placement.h"
#include "platform/store/prefs.h"
#include "scenes/scenes.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

std::string Bytes(Color c) {
    return fmt::format("{} {} {} {}", ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
}

// Keeps a text on the single line the list gives it. Backslashes are doubled so that a literal
// backslash followed by n can be told from an escaped line feed.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

// Records what a frame draws, in SDL's screen pixels, the way the game's SDL renderer maps it.
class FrameRecorder final : public DrawContext {
  public:
    FrameRecorder(int width, int height)
        : width_(static_cast<float>(width)), height_(static_cast<float>(height)) {}

    void DrawTexture(const Texture& texture, Rect source, const Quad& quad, Color tint) override {
        if (ClippedAway()) return;
        const auto place = sdl::PlaceTexture(quad, source, width_, height_);
        if (!place) return;
        // The id is given out only after the clip and placement tests, so an image that is never
        // visible gets no PNG.
        const int id = ImageId(texture);
        Image& image = images_[id];
        // Keeps the larger of both sides' scales over all draws: a 64x64 source drawn 96 wide and
        // 64 high gives 1.5.
        image.scale = std::max({image.scale, place->width / source.width, place->height / source.height});
        TextureDraw draw{id, source, tint, {}};
        const SDL_FRect& r = place->rect;
        const auto& p = place->corners;
        switch (place->shape) {
            case sdl::TexturePlacement::Shape::Upright:
                // The first word of each shape is the kind of draw; Write splits it off to put the
                // image id and source rectangle in between.
                draw.shape = fmt::format("copy {} {} {} {}", r.x, r.y, r.w, r.h);
                break;
            case sdl::TexturePlacement::Shape::Turned:
                draw.shape = fmt::format("copyex {} {} {} {} {} {}", r.x, r.y, r.w, r.h, place->angle,
                                         place->mirrored ? 1 : 0);
                break;
            case sdl::TexturePlacement::Shape::Quad:
                draw.shape = fmt::format("quad {} {} {} {} {} {} {} {}", p[0].x, p[0].y, p[1].x, p[1].y,
                                         p[2].x, p[2].y, p[3].x, p[3].y);
                break;
        }
        commands_.emplace_back(std::move(draw));
    }

    void FillRect(Rect rect, Color color) override {
        const SDL_FRect r = sdl::ScreenRect(rect, height_);
        // Two opposite corners are enough to test an upright rectangle against the screen.
        const SDL_FPoint corners[2] = {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
        if (ClippedAway() || !sdl::Visible(corners, 2, width_, height_)) return;
        commands_.emplace_back(fmt::format("fill {} {} {} {} {}", r.x, r.y, r.w, r.h, Bytes(color)));
    }

    void DrawText(std::string_view text, const TextStyle& style, Rect box) override {
        if (ClippedAway()) return;
        const std::string valid = ValidUtf8(text);
        const auto raster = sdl::TextRasterFor(valid, style, box);
        if (!raster) return;
        const Font& font = style.font ? *style.font : *Font::Default();
        // An absolute path keeps the list usable from another working directory.
        const fs::path file = fs::absolute(style.bold ? font.boldFile : font.regularFile);
        const auto fontKey = std::make_pair(file.string(), raster->size);
        // try_emplace leaves a known key alone and returns its old id. The size is read before the
        // insertion, so new ids run 0, 1, 2 and so on.
        const int fontId = static_cast<int>(fonts_.try_emplace(fontKey, fonts_.size()).first->second);
        // Scale, box and colour are left out of the key, so the same text drawn twice in different
        // places shares one id and only its "say" lines differ.
        const auto textKey =
            std::make_tuple(fontId, raster->wrapWidth, static_cast<int>(style.alignment), valid);
        const int textId = static_cast<int>(texts_.try_emplace(textKey, texts_.size()).first->second);
        // The anchor counts along rows of three: 5 gives column 2 and row 1, the right middle.
        const int anchor = static_cast<int>(style.anchor);
        commands_.emplace_back(fmt::format("say {} {} {} {} {} {} {} {} {}", textId, raster->scale, box.x,
                                           height_ - box.yMax(), box.width, box.height, anchor % 3,
                                           anchor / 3, Bytes(style.color)));
    }

    void PushClip(Rect rect) override {
        // The enclosing clip is passed along for nested clips. An empty result is still pushed and
        // recorded, keeping pushes and pops paired, while draws inside it are dropped by
        // ClippedAway.
        clips_.push_back(sdl::ClipRect(rect, height_, clips_.empty() ? nullptr : &clips_.back()));
        const SDL_Rect& clip = clips_.back();
        commands_.emplace_back(fmt::format("clip {} {} {} {}", clip.x, clip.y, clip.w, clip.h));
    }

    void PopClip() override {
        if (clips_.empty()) return;
        clips_.pop_back();
        // Restates the enclosing clip, since a "clip" line replaces the current one and the list
        // has no pop.
        commands_.emplace_back(clips_.empty()
                                   ? std::string("noclip")
                                   : fmt::format("clip {} {} {} {}", clips_.back().x, clips_.back().y,
                                                 clips_.back().w, clips_.back().h));
    }

    // Writes the images and the list into `folder`; false when an image could not be written.
    bool Write(const fs::path& folder, Color clear, std::ostream& out) const {
        out << fmt::format("clear {} {} {}\n", ChannelByte(clear.r), ChannelByte(clear.g),
                           ChannelByte(clear.b));
        std::vector<std::pair<int, int>> sizes;
        for (size_t id = 0; id < images_.size(); ++id) {
            const Image& image = images_[id];
            const auto [width, height] = RasterSize(image);
            SDL_Surface* raster = Raster(image) ? image.texture->Rasterize(width, height) : nullptr;
            // Falls back to the texture's own surface when no raster was made. Only `raster` is
            // freed below, where null does nothing; the texture's surface stays with the texture.
            SDL_Surface* pixels = raster ? raster : image.texture->surface();
            // The size actually saved, not the one asked for, so the source rectangles stay right
            // after a fallback.
            sizes.emplace_back(pixels->w, pixels->h);
            const std::string name = fmt::format("image-{}.png", id);
            const bool saved = IMG_SavePNG(pixels, (folder / name).string().c_str()) == 0;
            SDL_FreeSurface(raster);
            if (!saved) return false;
            out << fmt::format("image {} {}\n", id, name);
        }
        // The maps iterate in key order, so ids can appear out of sequence; each line carries its
        // own. Fonts come before the texts that refer to them.
        for (const auto& [key, id] : fonts_)
            out << fmt::format("font {} {} {}\n", id, key.second, key.first);
        for (const auto& [key, id] : texts_)
            out << fmt::format("text {} {} {} {}\n{}\n", id, std::get<0>(key), std::get<1>(key),
                               std::get<2>(key), Escaped(std::get<3>(key)));
        for (const auto& command : commands_) {
            if (const auto* line = std::get_if<std::string>(&command)) {
                out << *line << '\n';
                continue;
            }
            const auto& draw = std::get<TextureDraw>(command);
            const Texture& texture = *images_[draw.image].texture;
            // Factors from texture pixels to PNG pixels: a texture 64 wide saved 96 wide gives
            // 1.5, moving a source x of 16 to 24.
            const float sx =
                static_cast<float>(sizes[draw.image].first) / static_cast<float>(texture.width());
            const float sy =
                static_cast<float>(sizes[draw.image].second) / static_cast<float>(texture.height());
            // Texture pixel rows run bottom to top, the PNG's top to bottom.
            const float top = static_cast<float>(texture.height()) - draw.source.yMax();
            const auto [kind, rest] = SplitFirst(draw.shape);
            out << fmt::format(
                "{} {} {} {} {} {} {} {}\n", kind, draw.image, math::RoundHalfEvenToInt(draw.source.x * sx),
                math::RoundHalfEvenToInt(top * sy), math::RoundHalfEvenToInt(draw.source.width * sx),
                math::RoundHalfEvenToInt(draw.source.height * sy), rest, Bytes(draw.tint));
        }
        // A stream that failed to open stays failed through every write, so that case is reported
        // here too.
        return static_cast<bool>(out);
    }

  private:
    struct Image {
        std::shared_ptr<const Texture> texture;
        // The largest scale it is drawn at, along either side: vector images keep their shape.
        float scale = 0;
    };
    struct TextureDraw {
        int image;
        Rect source;
        Color tint;
        // The kind of draw and its destination.
        std::string shape;
    };

    // Vector images not edited since loading are drawn from a raster of their source.
    static bool Raster(const Image& image) {
        return image.texture->scalable() && image.texture->version() == 0;
    }

    // The whole image at the largest scale the frame draws it at, in whole pixels; pixel images keep
    // their own size.
    static std::pair<int, int> RasterSize(const Image& image) {
        const Texture& texture = *image.texture;
        if (!Raster(image)) return {texture.width(), texture.height()};
        // A scale a rounding error above a whole size keeps that size.
        const auto side = [](int own, float scale) {
            // At 1.25, a side of 10 gives 12.5 and becomes 13. The lower bound of 1 keeps a tiny
            // image from having no pixels.
            return std::max(1, static_cast<int>(std::ceil(static_cast<float>(own) * scale - 1e-3f)));
        };
        return {side(texture.width(), image.scale), side(texture.height(), image.scale)};
    }

    static std::pair<std::string, std::string> SplitFirst(const std::string& text) {
        // "copy 1 2 3 4" becomes "copy" and "1 2 3 4". Every shape built above contains a space.
        const size_t space = text.find(' ');
        return {text.substr(0, space), text.substr(space + 1)};
    }

    int ImageId(const Texture& texture) {
        // The new id equals the index the image gets in images_. The shared pointer stored there
        // keeps the texture alive until Write, so its address, the map's key, cannot be reused by
        // another texture.
        const auto [it, added] = imageIds_.try_emplace(&texture, static_cast<int>(images_.size()));
        if (added) images_.push_back({texture.shared_from_this()});
        return it->second;
    }

    bool ClippedAway() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }

    float width_;
    float height_;
    std::vector<Image> images_;
    std::map<const Texture*, int> imageIds_;
    // Keyed by absolute file path and pixel size.
    std::map<std::pair<std::string, int>, size_t> fonts_;
    std::map<std::tuple<int, int, int, std::string>, size_t> texts_;
    // Finished lines and unresolved texture draws share one list because their order is the
    // drawing order.
    std::vector<std::variant<std::string, TextureDraw>> commands_;
    std::vector<SDL_Rect> clips_;
};

}  // namespace

std::optional<fs::path> WritePeerFrame(const fs::path& folder, int level, int width, int height) {
    headless::TestWorld tw(headless::TestWorld::Options::Sized(width, height));
    scenes::RegisterAll();
    // The preferences must be set before LoadScene below for the scene to start with them.
    for (const char* key : {"CurrentLevel", "MaxUnlockedLevel", "PreviousMaxUnlockedLevel"})
        Prefs::SetInt(key, level);
    Prefs::SetInt("TutorialCompleted", 1);
    FrameRecorder recorder(width, height);
    Color clear = Color::Black();
    bool drawn = false;
    // Taken where the game's window draws its frame, after the frame's steps.
    tw.world().SetPhaseHook(FramePhase::Render, [&] {
        const Ref<Camera> camera = Camera::Main();
        // Without a main camera the clear colour stays black.
        if (camera) clear = camera->ClearColor();
        DrawList::Collect(camera.Get()).Draw(recorder);
        drawn = true;
    });
    tw.world().LoadScene("Gameplay");
    tw.Step();
    // The hook refers to locals that are destroyed before `tw`, which was declared first, so it is
    // removed as soon as the frame is taken.
    tw.world().SetPhaseHook(FramePhase::Render, nullptr);
    const fs::path list = folder / "frame.txt";
    std::ofstream out(list);
    // Files already written stay in the folder on failure.
    if (!drawn || !recorder.Write(folder, clear, out)) return std::nullopt;
    return list;
}
