// The bare SDL peer of the game's window: it opens a window and renderer the way the game does and
// presents a number of frames, each showing one image stretched over the window (--image) or the
// draws of a frame file that the window benchmark writes from the game's own frame (--frame; the
// format is described in bench/peer_frame.h). Like the game, it writes one byte to the descriptor
// in CORVANTH_PRESENT_FD once its first frame is presented, and saves its last frame with
// --screenshot.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A string already rendered to a texture, with its size in pixels before a draw's scale is
// applied.
struct Text {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// One line of the frame file's draw list.
struct Draw {
    std::string kind;
    int id = 0;
    // The part of the image to show, in the image's own pixels; only copy, copyex and quad read
    // it.
    SDL_Rect source{};
    // The destination: a rectangle (x, y, w, h), or a quad's four corners.
    float at[8] = {};
    // Degrees clockwise about the centre of the destination. Like the flip, it is set only for
    // copyex.
    float angle = 0;
    int flip = 0;
    float scale = 1;
    // Where a say draw places its text in its rectangle: 0 is left or top, 1 is centred, and other
    // values mean right or bottom.
    int column = 0, row = 0;
    SDL_Color color{255, 255, 255, 255};
};

// Everything a frame file defines, keyed by the ids that its draws name. It owns the textures and
// fonts, so it is passed by reference: a copy would release the same handles twice.
struct Frame {
    SDL_Color clear{0, 0, 0, 255};
    std::map<int, SDL_Texture*> images;
    std::map<int, TTF_Font*> fonts;
    std::map<int, Text> texts;
    std::vector<Draw> draws;

    // Must run while the renderer and SDL_ttf are still up, since destroying the renderer frees
    // its textures and TTF_Quit ends the font library.
    ~Frame() {
        for (auto& [id, texture] : images)
            SDL_DestroyTexture(texture);
        for (auto& [id, text] : texts)
            SDL_DestroyTexture(text.texture);
        for (auto& [id, font] : fonts)
            TTF_CloseFont(font);
    }
};

// Returns false in every case, so that a caller can report and fail in one return statement.
bool Fail(const std::string& what) {
    std::fprintf(stderr, "corvanth_bare_window: %s\n", what.c_str());
    return false;
}

// Turns a backslash followed by n into a line break and a backslash followed by another character
// into that character, so a doubled backslash gives one. A lone backslash at the end of the text
// is kept as it is.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[i + 1] == 'n' ? '\n' : text[i + 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The rest of the line after the fields read so far, without its leading space.
std::string Rest(std::istringstream& in) {
    std::string rest;
    // Only the leading space is skipped, so a path with spaces inside it comes back whole.
    std::getline(in >> std::ws, rest);
    return rest;
}

bool ReadColor(std::istringstream& in, SDL_Color& color) {
    // Read as ints because extracting into a Uint8 would take a single character: "255" would give
    // the code of '2'. The caller's color stays untouched unless all four numbers are there.
    int r = 0, g = 0, b = 0, a = 0;
    if (!(in >> r >> g >> b >> a)) return false;
    color = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), static_cast<Uint8>(a)};
    return true;
}

bool LoadImage(SDL_Renderer* renderer, const std::string& file, SDL_Texture*& texture) {
    SDL_Surface* surface = IMG_Load(file.c_str());
    // A null surface leaves the texture null too, so one check below covers a failed decode and a
    // failed upload; freeing a null surface does nothing.
    texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    SDL_FreeSurface(surface);
    if (!texture) return Fail(file + ": " + SDL_GetError());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return true;
}

// Renders the text once, white, so that each draw tints it.
bool RenderText(SDL_Renderer* renderer, TTF_Font* font, int wrap, int align, const std::string& text,
                Text& out) {
    // The alignment is a setting of the font, which several texts may share, so it is set anew
    // before each rendering.
    TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                               : TTF_WRAPPED_ALIGN_RIGHT);
    // The wrap width is in pixels; at 0 the text breaks only at its own line breaks.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (!surface) return Fail(std::string("text: ") + TTF_GetError());
    out = {SDL_CreateTextureFromSurface(renderer, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!out.texture) return Fail(std::string("text: ") + SDL_GetError());
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    return true;
}

// Reads the fields that follow the kind, whose number and order depend on it: a fill has four
// numbers and a color, a noclip has none. An unknown kind or a missing field gives false; whether
// the id exists is left to LoadFrame.
bool ReadDraw(const std::string& kind, std::istringstream& in, Draw& draw) {
    draw.kind = kind;
    if (kind == "noclip") return true;
    if (kind == "clip") return static_cast<bool>(in >> draw.at[0] >> draw.at[1] >> draw.at[2] >> draw.at[3]);
    if (kind == "fill")
        return in >> draw.at[0] >> draw.at[1] >> draw.at[2] >> draw.at[3] && ReadColor(in, draw.color);
    if (kind == "say")
        return in >> draw.id >> draw.scale >> draw.at[0] >> draw.at[1] >> draw.at[2] >> draw.at[3] >>
                   draw.column >> draw.row &&
               ReadColor(in, draw.color);
    if (kind != "copy" && kind != "copyex" && kind != "quad") return false;
    if (!(in >> draw.id >> draw.source.x >> draw.source.y >> draw.source.w >> draw.source.h)) return false;
    // A quad gives four x, y corners, the copies one x, y, w, h rectangle.
    for (int i = 0; i < (kind == "quad" ? 8 : 4); ++i)
        if (!(in >> draw.at[i])) return false;
    if (kind == "copyex" && !(in >> draw.angle >> draw.flip)) return false;
    return ReadColor(in, draw.color);
}

// Reads the file in one pass, so an entry must come after what it refers to: a font before its
// texts, an image or text before its draws. The first line that cannot be used ends the load, and
// that includes a blank one, whose empty kind matches nothing.
bool LoadFrame(SDL_Renderer* renderer, const std::string& file, Frame& frame) {
    std::ifstream list(file);
    if (!list) return Fail(file + " cannot be read");
    // Keeps the last slash: "out/frame.txt" gives "out/". Without a slash, find_last_of returns
    // npos, which plus 1 wraps to 0, and the folder is empty.
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    std::string line;
    for (int number = 1; std::getline(list, line); ++number) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        bool ok = true;
        int id = 0;
        if (kind == "clear") {
            int r = 0, g = 0, b = 0;
            ok = static_cast<bool>(in >> r >> g >> b);
            frame.clear = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), 255};
        } else if (kind == "image") {
            // Image paths are relative to the frame file's folder, while font paths are used as
            // they stand. The && makes sure the id is read before it picks the map's slot.
            ok = in >> id && LoadImage(renderer, folder + Rest(in), frame.images[id]);
        } else if (kind == "font") {
            int size = 0;
            ok = static_cast<bool>(in >> id >> size);
            if (ok) {
                const std::string path = Rest(in);
                TTF_Font* font = TTF_OpenFont(path.c_str(), size);
                ok = font ? (frame.fonts[id] = font, true) : Fail(path + ": " + TTF_GetError());
            }
        } else if (kind == "text") {
            int font = 0, wrap = 0, align = 0;
            std::string text;
            // A text entry spans two lines: its numbers, then the string itself, taken from the
            // file rather than from this line's stream.
            ok = in >> id >> font >> wrap >> align && std::getline(list, text) &&
                 frame.fonts.contains(font) &&
                 RenderText(renderer, frame.fonts[font], wrap, align, Unescaped(text), frame.texts[id]);
            // Counts the string's line as well, so that the numbers reported for later entries
            // stay true.
            ++number;
        } else {
            Draw draw;
            // Checking the ids here is what lets DrawFrame use at() without handling a missing
            // entry.
            ok = ReadDraw(kind, in, draw) &&
                 (draw.kind == "say" ? frame.texts.contains(draw.id)
                  : draw.kind == "copy" || draw.kind == "copyex" || draw.kind == "quad"
                      ? frame.images.contains(draw.id)
                      : true);
            frame.draws.push_back(draw);
        }
        if (!ok) return Fail(file + ":" + std::to_string(number) + ": cannot use \"" + line + "\"");
    }
    return true;
}

// The tint stays on the texture until it is changed, so it is set before each copy, even for plain
// white.
void Tint(SDL_Texture* texture, SDL_Color color) {
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
}

// Replays the draws in file order, which is also their stacking order; a clip holds for the draws
// after it until the next clip or noclip.
void DrawFrame(SDL_Renderer* renderer, const Frame& frame) {
    for (const Draw& d : frame.draws) {
        const SDL_FRect rect{d.at[0], d.at[1], d.at[2], d.at[3]};
        if (d.kind == "copy" || d.kind == "copyex") {
            SDL_Texture* texture = frame.images.at(d.id);
            Tint(texture, d.color);
            if (d.kind == "copy")
                SDL_RenderCopyF(renderer, texture, &d.source, &rect);
            else
                SDL_RenderCopyExF(renderer, texture, &d.source, &rect, d.angle, nullptr,
                                  d.flip ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        } else if (d.kind == "quad") {
            SDL_Texture* texture = frame.images.at(d.id);
            // Start at 1 so that the divisions below stay defined if the query fails.
            int w = 1, h = 1;
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            // Texture coordinates run from 0 to 1: in an image 256 wide, a source at x 64 with
            // width 128 gives u0 = 0.25 and u1 = 0.75.
            const float u0 = static_cast<float>(d.source.x) / w,
                        u1 = static_cast<float>(d.source.x + d.source.w) / w;
            const float v0 = static_cast<float>(d.source.y) / h,
                        v1 = static_cast<float>(d.source.y + d.source.h) / h;
            // The corners come in the order bottom left, bottom right, top right, top left of the
            // source, as v grows downwards. The color goes into the vertices because
            // SDL_RenderGeometry ignores the texture's own tint.
            const SDL_Vertex vertices[4] = {{{d.at[0], d.at[1]}, d.color, {u0, v1}},
                                            {{d.at[2], d.at[3]}, d.color, {u1, v1}},
                                            {{d.at[4], d.at[5]}, d.color, {u1, v0}},
                                            {{d.at[6], d.at[7]}, d.color, {u0, v0}}};
            // Two triangles that share the diagonal from corner 0 to corner 2.
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6);
        } else if (d.kind == "fill") {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, d.color.r, d.color.g, d.color.b, d.color.a);
            SDL_RenderFillRectF(renderer, &rect);
        } else if (d.kind == "say") {
            const Text& text = frame.texts.at(d.id);
            const float w = text.width * d.scale, h = text.height * d.scale;
            // For a rectangle at x 100 with width 200 and a text 50 wide at scale 2, w is 100, so
            // x is 100, 150 or 200 for left, centred and right.
            const float x = d.column == 0   ? rect.x
                            : d.column == 1 ? rect.x + (rect.w - w) / 2
                                            : rect.x + rect.w - w;
            const float y = d.row == 0   ? rect.y
                            : d.row == 1 ? rect.y + (rect.h - h) / 2
                                         : rect.y + rect.h - h;
            const SDL_FRect dst{x, y, w, h};
            Tint(text.texture, d.color);
            SDL_RenderCopyF(renderer, text.texture, nullptr, &dst);
        } else if (d.kind == "clip") {
            const SDL_Rect clip{static_cast<int>(d.at[0]), static_cast<int>(d.at[1]),
                                static_cast<int>(d.at[2]), static_cast<int>(d.at[3])};
            SDL_RenderSetClipRect(renderer, &clip);
        } else {
            // Only noclip gets here, as ReadDraw accepts no other kind.
            SDL_RenderSetClipRect(renderer, nullptr);
        }
    }
}

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path) {
    int w = 1, h = 1;
    // The size in pixels, which on a high-DPI display can be larger than the window's size.
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = surface &&
                    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                         surface->pitch) == 0 &&
                    IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok || Fail(path + ": " + SDL_GetError());
}

}  // namespace

int main(int argc, char** argv) {
    int width = 540, height = 960;
    long frames = 1;
    std::string image, frameFile, screenshot;
    // Options come in pairs of name and value. A value that does not parse, such as "--frames 0",
    // falls through to the usage message, because these names have no string to fill.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--size" && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) continue;
        if (arg == "--frames" && (frames = std::atol(argv[i + 1])) > 0) continue;
        std::string* value = arg == "--image"        ? &image
                             : arg == "--frame"      ? &frameFile
                             : arg == "--screenshot" ? &screenshot
                                                     : nullptr;
        if (value) {
            *value = argv[i + 1];
            continue;
        }
        std::fprintf(stderr,
                     "usage: corvanth_bare_window [--size WxH] [--frames N] [--image FILE | --frame FILE] "
                     "[--screenshot FILE]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
        Fail(SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Corvanth", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // With vsync, presenting waits for the display's refresh, which paces the loop below.
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer) {
        Fail(SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = nullptr;
    if (!image.empty() && !LoadImage(renderer, image, texture)) return 1;
    {
        // The inner scope ends the frame's life before the renderer is destroyed. Without a frame
        // file it stays empty: a black clear and no draws.
        Frame frame;
        if (!frameFile.empty() && !LoadFrame(renderer, frameFile, frame)) return 1;
        const char* presentFd = std::getenv("CORVANTH_PRESENT_FD");
        for (long i = 0; i < frames; ++i) {
            SDL_Event e;
            // Emptying the queue keeps the window responsive. The events are dropped, so a request
            // to close does not end the run early.
            while (SDL_PollEvent(&e)) {
            }
            // The draw list may have ended with a clip set, which would cut the next frame's image
            // and first draws.
            SDL_RenderSetClipRect(renderer, nullptr);
            // Set for each frame, since a fill leaves its own color on the renderer.
            SDL_SetRenderDrawColor(renderer, frame.clear.r, frame.clear.g, frame.clear.b, 255);
            SDL_RenderClear(renderer);
            // The image fills the window and lies beneath the frame's draws when both are given.
            if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            DrawFrame(renderer, frame);
            // Read back before presenting, because the back buffer's contents are undefined
            // afterwards.
            if (i + 1 == frames && !screenshot.empty() && !SaveScreenshot(renderer, screenshot)) return 1;
            SDL_RenderPresent(renderer);
            if (i == 0 && presentFd && write(std::atoi(presentFd), "p", 1) != 1) return 1;
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
