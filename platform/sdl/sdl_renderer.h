#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/render/draw_context.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"
#include "platform/sdl/drawn_copies.h"

namespace platform::sdl {

// Draws the world through an SDL renderer (a window's, or a software renderer on a surface).
// GPU copies of textures and rendered text are made on first use and cached per renderer, across
// scenes. Before a frame draws, the vector images it shows that have no copy yet are rasterised in
// bands on all worker threads at once. A vector image wanted at another scale than its copies have
// is rasterised on a worker thread and drawn from its nearest copy meanwhile, so a draw never waits
// for a raster it can do without; images named for preparation are rasterised in the background
// after the frame that named them, and their copies made a few per frame. Such rasters for later
// frames run on two workers at most, leaving the other cores to the frames meanwhile. On the software
// renderer, an image drawn upright at one size and tint frame after frame is drawn from a copy at
// that size and tint (DrawnCopies).
class SdlRenderer : public DrawContext {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears with the main camera's clear colour (black without one) and draws the draw list.
    void RenderWorld();

    void DrawTexture(const Texture& texture, Rect source, const Quad& quad, Color tint) override;
    void FillRect(Rect rect, Color color) override;
    void DrawText(std::string_view text, const TextStyle& style, Rect box) override;
    void PushClip(Rect rect) override;
    void PopClip() override;

    // Frees copies of textures that no longer exist and text not drawn since the last call.
    void EndFrame();
    // Cached GPU copies of textures and of rendered text.
    size_t cachedCopies() const { return textures_.size() + texts_.size(); }
    // Copies of textures as they are drawn, on the software renderer.
    size_t drawnCopies() const;

  private:
    struct GpuCopy {
        std::weak_ptr<const Texture> texture;
        SDL_Texture* gpu = nullptr;
        unsigned version = 0;
        float scale = 1;
        // Made from a raster of the vector source rather than from the texture's pixels.
        bool fromRaster = false;
        // Every pixel is opaque: drawn upright and untranslucent, it needs no blending.
        bool opaque = false;
        // On the software renderer, copies of it as it is drawn.
        mutable DrawnCopies drawn;
    };
    using CopyKey = std::pair<const Texture*, int>;
    struct RasterJob {
        std::shared_ptr<const Texture> texture;
        int level = 0;
        SDL_Surface* raster = nullptr;
        // On the software renderer the raster is the locked pixels of this texture, which becomes
        // the copy: no second image is held while it is made or uploaded.
        SDL_Texture* target = nullptr;
        // Every pixel of the finished raster is opaque.
        bool opaque = false;
    };
    struct TextCopy {
        SDL_Texture* gpu = nullptr;
        int width = 0;
        int height = 0;
        long long lastFrame = 0;
    };

    const GpuCopy* Upload(const Texture& texture, int level);
    // The copy at `level` when it is current; else the nearest current copy of the texture while
    // a worker rasterises `level`; else a copy made now, from a finished raster when there is one.
    const GpuCopy* CopyFor(const Texture& texture, int level);
    const GpuCopy* Current(const Texture& texture, int level) const;
    // Frees the copy's textures, its copies as drawn among them.
    static void Free(GpuCopy& copy);
    const GpuCopy* Nearest(const Texture& texture, int level) const;
    // A copy made from a finished raster, or from the texture's pixels without one.
    GpuCopy* Install(const Texture& texture, int level, RasterJob* job);
    // An empty raster of the job's size in the renderer's format; false when none could be made.
    bool MakeRaster(RasterJob& job) const;
    // Frees the raster, and the target texture unless it became a copy.
    static void Release(RasterJob& job);
    void RasterizeLater(const Texture& texture, int level);
    // Hands a job to the workers.
    void Queue(RasterJob job);
    // Makes the software renderer's target textures for waiting jobs, up to a share of pixels per
    // frame, and queues those jobs.
    void MakeTargets();
    // Makes copies of finished rasters, up to a share of pixels per frame.
    void InstallFinishedRasters();
    // The finished raster of `key` made into a copy now; none when it has not finished.
    const GpuCopy* InstallFinished(CopyKey key);
    // Rasterises what the collecting pass found, in bands spread over the workers and this thread.
    void RasterizeFirstSight();
    void PrepareNamedTextures();
    // Hands the images named in the last frame to the workers once the next frame begins, so that
    // their rasters take no memory or time from the present of the frame that named them.
    void StartPreparedJobs();
    // Runs the first waiting band with the lock released; the lock is held on entry and on return.
    void RunBand(std::unique_lock<std::mutex>& lock);
    void RunWorker();
    TTF_Font* OpenFont(const std::filesystem::path& file, int size);
    const TextCopy* RenderText(const std::string& text, const TextStyle& style, int size, int wrapWidth);
    // The level to draw or prepare a texture at, on its ladder: one image's copies are whole octaves
    // apart, from the level it was first needed at. So the first copy is close to its drawn size
    // while an image drawn at changing sizes has no more copies than with octave steps.
    int ScaleLevel(const Texture& texture, Rect source, float drawnWidth, float drawnHeight);
    // The share of the drawn size a texture is rasterised at. The software renderer takes the drawn
    // size: it draws a raster scaled up through a temporary of the drawn size on every frame, which
    // costs more time than the smaller raster saves memory.
    float Detail(const Texture& texture) const;
    // The output's width and height in pixels.
    SDL_FPoint OutputSize() const;
    // An empty clip rectangle hides everything (SDL would treat it as no clipping).
    bool ClippedAway() const;

    SDL_Renderer* renderer_;
    std::map<CopyKey, GpuCopy> textures_;
    struct Ladder {
        std::weak_ptr<const Texture> texture;
        // The levels of the texture's copies, modulo an octave.
        int rung = 0;
    };
    std::map<const Texture*, Ladder> ladders_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<std::string> missingFonts_;
    std::map<std::string, TextCopy> texts_;
    std::vector<SDL_Rect> clips_;
    long long frame_ = 0;

    // While set, draws only note the vector images that have no copy yet.
    bool collecting_ = false;
    std::vector<RasterJob> firstSight_;
    // The renderer's own texture format, which rasters are made in before their upload.
    Uint32 rasterFormat_ = SDL_PIXELFORMAT_RGBA32;
    // The software renderer, whose textures are pixels in memory.
    bool drawsInMemory_ = false;
    std::vector<RasterJob> preparedJobs_;
    // Jobs for later frames waiting for the software renderer's target textures, which only this
    // thread can make.
    std::deque<RasterJob> awaitingTargets_;

    std::mutex jobsMutex_;
    std::condition_variable jobsReady_;
    std::condition_variable bandsDone_;
    std::deque<std::function<void()>> bands_;
    int bandsPending_ = 0;
    std::deque<RasterJob> queuedJobs_;
    int backgroundRunning_ = 0;
    std::deque<RasterJob> finishedJobs_;
    std::set<CopyKey> jobsInFlight_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace platform::sdl
