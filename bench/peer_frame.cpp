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
#include "platform/prefs.h"
#include "platform/render2d.h"
#include "platform/text_mesh.h"
#include "scenes/scenes.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Text is rendered at a multiple of this many pixels, at most the largest, and scaled to the exact
// size, as the game's renderer does it.
constexpr int kTextSizeStep = 8;
constexpr int kMaxTextSize = 512;
constexpr float kMaxCoordinate = 1 << 24;

std::string Bytes(Color c) {
    return fmt::format("{} {} {} {}", ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
}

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
        SDL_FPoint p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = {quad[i].x, height_ - quad[i].y};
        if (!Visible(p, 4)) return;
        const SDL_FPoint u{p[1].x - p[0].x, p[1].y - p[0].y};
        const SDL_FPoint v{p[3].x - p[0].x, p[3].y - p[0].y};
        const float lengthU = std::hypot(u.x, u.y), lengthV = std::hypot(v.x, v.y);
        if (!(lengthU > 0) || !(lengthV > 0) || !(source.width > 0) || !(source.height > 0)) return;

        const int id = ImageId(texture);
        Image& image = images_[id];
        image.scale = std::max({image.scale, lengthU / source.width, lengthV / source.height});
        TextureDraw draw{id, source, tint, {}};
        const float dot = u.x * v.x + u.y * v.y;
        if (std::fabs(dot) <= 1e-3f * lengthU * lengthV) {
            const bool mirrored = u.x * v.y - u.y * v.x > 0;
            const float angle = std::atan2(u.y, u.x) * math::kRadToDeg;
            const SDL_FRect dst{(p[0].x + p[2].x - lengthU) / 2, (p[0].y + p[2].y - lengthV) / 2, lengthU,
                                lengthV};
            if (!mirrored && std::fabs(angle) < 1e-3f) {
                const float left = std::round(dst.x), top = std::round(dst.y);
                draw.shape = fmt::format("copy {} {} {} {}", left, top, std::round(dst.x + dst.w) - left,
                                         std::round(dst.y + dst.h) - top);
            } else {
                draw.shape = fmt::format("copyex {} {} {} {} {} {}", dst.x, dst.y, dst.w, dst.h, angle,
                                         mirrored ? 1 : 0);
            }
        } else {
            draw.shape = fmt::format("quad {} {} {} {} {} {} {} {}", p[0].x, p[0].y, p[1].x, p[1].y, p[2].x,
                                     p[2].y, p[3].x, p[3].y);
        }
        commands_.emplace_back(std::move(draw));
    }

    void FillRect(Rect rect, Color color) override {
        const SDL_FRect r{rect.x, height_ - rect.yMax(), rect.width, rect.height};
        const SDL_FPoint corners[2] = {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
        if (ClippedAway() || !Visible(corners, 2)) return;
        commands_.emplace_back(fmt::format("fill {} {} {} {} {}", r.x, r.y, r.w, r.h, Bytes(color)));
    }

    void DrawText(std::string_view text, const TextStyle& style, Rect box) override {
        if (ClippedAway()) return;
        const std::string valid = ValidUtf8(text);
        if (valid.empty() || !(style.pixelSize >= 1) || !(style.pixelSize <= kMaxCoordinate)) return;
        const int size =
            static_cast<int>(std::ceil(std::min<float>(style.pixelSize, kMaxTextSize) / kTextSizeStep)) *
            kTextSizeStep;
        const float scale = style.pixelSize / static_cast<float>(size);
        const int wrapWidth = style.wrap ? std::max(1, static_cast<int>(box.width / scale)) : 0;
        const Font& font = style.font ? *style.font : *Font::Default();
        const fs::path file = fs::absolute(style.bold ? font.boldFile : font.regularFile);
        const auto fontKey = std::make_pair(file.string(), size);
        const int fontId = static_cast<int>(fonts_.try_emplace(fontKey, fonts_.size()).first->second);
        const auto textKey = std::make_tuple(fontId, wrapWidth, static_cast<int>(style.alignment), valid);
        const int textId = static_cast<int>(texts_.try_emplace(textKey, texts_.size()).first->second);
        const int anchor = static_cast<int>(style.anchor);
        commands_.emplace_back(fmt::format("say {} {} {} {} {} {} {} {} {}", textId, scale, box.x,
                                           height_ - box.yMax(), box.width, box.height, anchor % 3,
                                           anchor / 3, Bytes(style.color)));
    }

    void PushClip(Rect rect) override {
        const int left = math::SaturatingInt(std::floor(rect.x));
        const int top = math::SaturatingInt(std::floor(height_ - rect.yMax()));
        const int right = math::SaturatingInt(std::ceil(rect.xMax()));
        const int bottom = math::SaturatingInt(std::ceil(height_ - rect.y));
        SDL_Rect clip{left, top, std::max(0, math::SaturatingSub(right, left)),
                      std::max(0, math::SaturatingSub(bottom, top))};
        if (!clips_.empty()) {
            SDL_Rect both{0, 0, 0, 0};
            if (!SDL_IntersectRect(&clip, &clips_.back(), &both)) both = {0, 0, 0, 0};
            clip = both;
        }
        clips_.push_back(clip);
        commands_.emplace_back(fmt::format("clip {} {} {} {}", clip.x, clip.y, clip.w, clip.h));
    }

    void PopClip() override {
        if (clips_.empty()) return;
        clips_.pop_back();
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
            SDL_Surface* pixels = raster ? raster : image.texture->surface();
            sizes.emplace_back(pixels->w, pixels->h);
            const std::string name = fmt::format("image-{}.png", id);
            const bool saved = IMG_SavePNG(pixels, (folder / name).string().c_str()) == 0;
            SDL_FreeSurface(raster);
            if (!saved) return false;
            out << fmt::format("image {} {}\n", id, name);
        }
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
            return std::max(1, static_cast<int>(std::ceil(static_cast<float>(own) * scale - 1e-3f)));
        };
        return {side(texture.width(), image.scale), side(texture.height(), image.scale)};
    }

    static std::pair<std::string, std::string> SplitFirst(const std::string& text) {
        const size_t space = text.find(' ');
        return {text.substr(0, space), text.substr(space + 1)};
    }

    int ImageId(const Texture& texture) {
        const auto [it, added] = imageIds_.try_emplace(&texture, static_cast<int>(images_.size()));
        if (added) images_.push_back({texture.shared_from_this()});
        return it->second;
    }

    bool Visible(const SDL_FPoint* points, int count) const {
        float left = kMaxCoordinate, right = -kMaxCoordinate, top = kMaxCoordinate, bottom = -kMaxCoordinate;
        for (int i = 0; i < count; ++i) {
            const SDL_FPoint p = points[i];
            if (!(std::fabs(p.x) <= kMaxCoordinate) || !(std::fabs(p.y) <= kMaxCoordinate)) return false;
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        return right > 0 && left < width_ && bottom > 0 && top < height_;
    }

    bool ClippedAway() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }

    float width_;
    float height_;
    std::vector<Image> images_;
    std::map<const Texture*, int> imageIds_;
    std::map<std::pair<std::string, int>, size_t> fonts_;
    std::map<std::tuple<int, int, int, std::string>, size_t> texts_;
    std::vector<std::variant<std::string, TextureDraw>> commands_;
    std::vector<SDL_Rect> clips_;
};

}  // namespace

std::optional<fs::path> WritePeerFrame(const fs::path& folder, int level, int width, int height) {
    headless::TestWorld tw(headless::TestWorld::Options::Sized(width, height));
    scenes::RegisterAll();
    for (const char* key : {"CurrentLevel", "MaxUnlockedLevel", "PreviousMaxUnlockedLevel"})
        Prefs::SetInt(key, level);
    Prefs::SetInt("TutorialCompleted", 1);
    FrameRecorder recorder(width, height);
    Color clear = Color::Black();
    bool drawn = false;
    // Taken where the game's window draws its frame, after the frame's steps.
    tw.world().SetPhaseHook(FramePhase::Render, [&] {
        const Ref<Camera> camera = Camera::Main();
        if (camera) clear = camera->ClearColor();
        DrawList::Collect(camera.Get()).Draw(recorder);
        drawn = true;
    });
    tw.world().LoadScene("Gameplay");
    tw.Step();
    tw.world().SetPhaseHook(FramePhase::Render, nullptr);
    const fs::path list = folder / "frame.txt";
    std::ofstream out(list);
    if (!drawn || !recorder.Write(folder, clear, out)) return std::nullopt;
    return list;
}
