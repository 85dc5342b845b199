/*
 * Draws the camera's draw list through SDL, keeping a GPU copy of each texture per scale level and
 * a texture per rendered text. RenderWorld walks the list twice: the first pass collects images
 * that have no usable copy, which are rasterised in bands by the workers and the calling thread
 * together, and the second pass draws. An image that has a copy at another level is drawn from
 * that one while a background job makes the wanted raster, installed in a later draw or frame.
 * jobsMutex_ guards the queues and counters shared with the workers; the caches and SDL's renderer
 * belong to the calling thread.
 */
#include "platform/sdl/sdl_renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/base/log.h"
#include "platform/render/text_mesh.h"
#include "platform/sdl/draw_placement.h"

namespace platform::sdl {
namespace {

// Vector images are rasterised again at other scales, so they stay crisp when drawn larger or
// smaller than their own size. Scale levels step by a quarter octave within these bounds.
constexpr int kStepsPerOctave = 4;
constexpr int kMinScaleLevel = -2 * kStepsPerOctave;
// With four steps to the octave the levels run from -8 to 8, which is a quarter to four times the
// image's own size.
constexpr int kMaxScaleLevel = 2 * kStepsPerOctave;
constexpr int kMaxRasterSide = 4096;

// A raster seen for the first time is split into bands of about this many pixels.
constexpr int kBandPixels = 1 << 15;
// A raster for later frames is made in bands of about this many pixels, one after the other.
constexpr int kBackgroundBandPixels = 1 << 18;
// Copies of rasters finished in the background are made up to this many pixels a frame, and so are
// the software renderer's textures that such rasters are made in.
constexpr long long kInstallPixelsPerFrame = 1 << 20;

// Rasters for later frames take at most this many workers, so the frames meanwhile keep their cores.
constexpr int kBackgroundWorkers = 2;

// One thread fewer than the cores, since the rendering thread runs bands as well.
// hardware_concurrency may return 0 when it does not know, which the clamp turns into 2 and so
// into one worker; 16 cores give 7.
int WorkerCount() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 8u)) - 1;
}

// Vector images not edited since loading are drawn from rasters of their source.
bool DrawnFromRaster(const Texture& texture) {
    return texture.scalable() && texture.version() == 0;
}

// Level 0 is the image's own size, level 4 twice that, and level -2 about 0.71 of it.
float LevelScale(int level) {
    return std::exp2(static_cast<float>(level) / kStepsPerOctave);
}

// The lowest level whose raster is at least as large as drawn (give or take 3.5 %); `detail`: the
// share of the drawn size to rasterise at.
int TightLevel(Rect source, float drawnWidth, float drawnHeight, float detail) {
    // The axis that is stretched more decides, so the raster is large enough along both.
    const float ratio = std::max(drawnWidth / source.width, drawnHeight / source.height) * detail;
    // An image of 100 drawn at 150 has log2(1.5) = 0.585; less 0.05 and times 4 that is 2.14, so
    // level 3, a scale of 1.68. At 103 the result rounds up to level 0, and the image is stretched
    // slightly. Clamping comes before the cast because a drawn size of 0 gives minus infinity,
    // which no int can hold.
    return static_cast<int>(math::Clamp(std::ceil((std::log2(ratio) - 0.05f) * kStepsPerOctave),
                                        static_cast<float>(kMinScaleLevel),
                                        static_cast<float>(kMaxScaleLevel)));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // Rasters are converted to the renderer's own format on the workers, so uploads only copy.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        drawsInMemory_ = info.flags & SDL_RENDERER_SOFTWARE;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            const Uint32 format = info.texture_formats[i];
            // Four bytes per pixel with alpha is a requirement: Opaque reads pixels as Uint32 and
            // RasterizeBand copies four bytes for each. The first format in the renderer's list
            // that qualifies is taken.
            if (!SDL_ISPIXELFORMAT_FOURCC(format) && SDL_ISPIXELFORMAT_ALPHA(format) &&
                SDL_BYTESPERPIXEL(format) == 4) {
                rasterFormat_ = format;
                break;
            }
        }
    }
    if (TTF_Init() != 0) Log::Error(std::string("Fonts are unavailable: ") + TTF_GetError());
    // The workers start last, because they read rasterFormat_ and drawsInMemory_, which are
    // settled above and not changed afterwards.
    for (int i = WorkerCount(); i > 0; --i)
        workers_.emplace_back([this] { RunWorker(); });
}

// The SDL renderer must still exist here, as the cached textures belong to it.
SdlRenderer::~SdlRenderer() {
    {
        std::lock_guard lock(jobsMutex_);
        // Set under the lock, so a worker that has just found nothing to do cannot miss the change
        // and sleep through the notification.
        stopping_ = true;
    }
    jobsReady_.notify_all();
    // A worker finishes the job it holds and puts it in finishedJobs_ before it looks at
    // stopping_, so after the joins no raster is held outside the queues, and these can be read
    // without the lock. Jobs in awaitingTargets_ own no surface or texture yet.
    for (auto& worker : workers_)
        worker.join();
    for (auto& job : queuedJobs_)
        Release(job);
    for (auto& job : finishedJobs_)
        Release(job);
    for (auto& [key, copy] : textures_)
        Free(copy);
    for (auto& [key, copy] : texts_)
        SDL_DestroyTexture(copy.gpu);
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font);
    TTF_Quit();
}

void SdlRenderer::RenderWorld() {
    ++frame_;
    const Ref<Camera> camera = Camera::Main();
    const Color clear = camera ? camera->ClearColor() : Color::Black();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Emptied along with the renderer's clip, so a clip left over from the last frame cannot cut
    // into this one.
    clips_.clear();
    SDL_SetRenderDrawColor(renderer_, ChannelByte(clear.r), ChannelByte(clear.g), ChannelByte(clear.b), 255);
    SDL_RenderClear(renderer_);
    // The order matters: prepared jobs may enter awaitingTargets_, which MakeTargets then serves
    // in the same frame, and finished rasters are installed before the list is drawn, so this
    // frame already shows them.
    StartPreparedJobs();
    MakeTargets();
    InstallFinishedRasters();
    DrawList list = DrawList::Collect(camera.Get());
    collecting_ = true;
    // DrawTexture only notes missing rasters in this pass, and the fill and text calls return at
    // once. Clips are pushed and popped as in the real pass, so images that are clipped away are
    // not rasterised.
    list.Draw(*this);
    collecting_ = false;
    RasterizeFirstSight();
    list.Draw(*this);
    // Runs after the drawing, so textures that the draw has just given a current copy are not
    // prepared again.
    PrepareNamedTextures();
    EndFrame();
}

// Keeps the levels of one texture whole octaves apart. The first draw fixes the texture's rung,
// its level modulo 4, and later sizes round up to the next level on that rung, so a slow zoom asks
// for one new raster per octave instead of four.
int SdlRenderer::ScaleLevel(const Texture& texture, Rect source, float drawnWidth, float drawnHeight) {
    if (!DrawnFromRaster(texture)) return 0;
    const int tight = TightLevel(source, drawnWidth, drawnHeight, Detail(texture));
    auto [it, added] = ladders_.try_emplace(&texture);
    // The map is keyed by address, which a new texture can reuse after the old one is gone; the
    // weak pointer tells them apart, and the ladder then starts afresh.
    if (added || it->second.texture.lock().get() != &texture)
        it->second = {texture.weak_from_this(), math::NonNegativeMod(tight, kStepsPerOctave)};
    // With rung 1, a tight level of 2 becomes 2 + 3 = 5, while -3 is on the rung already and
    // stays.
    int level = tight + math::NonNegativeMod(it->second.rung - tight, kStepsPerOctave);
    // Steps down by whole octaves, which keeps the rung. An image 3000 wide at level 3 would be
    // 5045 pixels wide, over the limit, and drops to level -1. Levels of 0 and below are not
    // tested against the side limit.
    while (level > kMaxScaleLevel ||
           (level > 0 && std::max(texture.width(), texture.height()) * LevelScale(level) > kMaxRasterSide))
        level -= kStepsPerOctave;
    return level;
}

float SdlRenderer::Detail(const Texture& texture) const {
    return drawsInMemory_ ? 1.0f : texture.rasterScale();
}

// The viewport's size, not the window's, so drawing is laid out within the part the viewport
// covers.
SDL_FPoint SdlRenderer::OutputSize() const {
    SDL_Rect view;
    SDL_RenderGetViewport(renderer_, &view);
    return {static_cast<float>(view.w), static_cast<float>(view.h)};
}

namespace {

// The size of a texture's raster at a scale level.
std::pair<int, int> RasterSize(const Texture& texture, int level) {
    // An image 100 wide at level 2 gets a raster 141 wide. The lower bound of 1 keeps thin images
    // from rounding to nothing at small scales.
    const float scale = LevelScale(level);
    // Rounded as the source rectangles drawn from it are.
    return {std::max(1, math::RoundHalfEvenToInt(texture.width() * scale)),
            std::max(1, math::RoundHalfEvenToInt(texture.height() * scale))};
}

// How rasterising into a target went, from best to worst: the worst of its bands is the raster's.
enum class Outcome { Opaque, Translucent, Failed };

// Ands the alpha bits of a whole row together, so a single pixel short of full alpha clears a bit
// and ends the search after that row.
bool Opaque(const SDL_Surface* surface, int top, int rows) {
    const Uint32 alpha = surface->format->Amask;
    for (int y = top; y < top + rows; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        Uint32 all = alpha;
        for (int x = 0; x < surface->w; ++x)
            all &= row[x];
        if (all != alpha) return false;
    }
    return true;
}

// Rasterises rows [top, top + rows) of `texture` into the same rows of `target`.
Outcome RasterizeBand(const Texture& texture, SDL_Surface* target, int top, int rows) {
    // Runs on several threads at once for one target without a lock, since each call writes only
    // the rows it was given.
    SDL_Surface* band = texture.RasterizeRows(target->w, target->h, top, rows);
    if (band && band->format->format != target->format->format) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(band, target->format->format, 0);
        SDL_FreeSurface(band);
        band = converted;
    }
    // A band that is missing, could not be converted or has another size counts as failed, and
    // nothing of it is copied.
    const bool fits = band && band->w == target->w && band->h == rows;
    if (fits)
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<Uint8*>(target->pixels) + (top + y) * target->pitch,
                        static_cast<const Uint8*>(band->pixels) + y * band->pitch,
                        static_cast<size_t>(target->w) * 4);
    SDL_FreeSurface(band);
    if (!fits) return Outcome::Failed;
    return Opaque(target, top, rows) ? Outcome::Opaque : Outcome::Translucent;
}

// Rasterises all of `texture` into `target`, in bands of about `bandPixels`.
Outcome RasterizeInBands(const Texture& texture, SDL_Surface* target, int bandPixels) {
    // A raster 1024 wide with bands of 1 << 18 pixels gets 256 rows a band; one wider than the
    // band size still gets one row, so the loop moves on.
    const int rows = std::max(1, bandPixels / target->w);
    Outcome outcome = Outcome::Opaque;
    // The maximum keeps the worst outcome so far, relying on the order of the enumerators, and a
    // failure ends the loop early.
    for (int top = 0; top < target->h && outcome != Outcome::Failed; top += rows)
        outcome = std::max(outcome, RasterizeBand(texture, target, top, std::min(rows, target->h - top)));
    return outcome;
}

}  // namespace

// A copy counts only while it has a GPU texture, belongs to this very object and not to an earlier
// one at the same address, and was made from the present version of the pixels.
const SdlRenderer::GpuCopy* SdlRenderer::Current(const Texture& texture, int level) const {
    const auto it = textures_.find({&texture, level});
    if (it == textures_.end() || !it->second.gpu || it->second.texture.lock().get() != &texture)
        return nullptr;
    return it->second.version == texture.version() ? &it->second : nullptr;
}

bool SdlRenderer::MakeRaster(RasterJob& job) const {
    const auto [width, height] = RasterSize(*job.texture, job.level);
    // Without drawsInMemory_ the raster is a plain surface, which a worker may create.
    if (!drawsInMemory_) {
        job.raster = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, rasterFormat_);
        return job.raster;
    }
    // For the software renderer the surface wraps the locked pixels of a streaming texture, so the
    // finished raster needs no copy. This creates a texture and so must run on the renderer's
    // thread. The texture stays locked until Install unlocks it.
    job.target = SDL_CreateTexture(renderer_, rasterFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (job.target && SDL_LockTexture(job.target, nullptr, &pixels, &pitch) == 0)
        job.raster = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, rasterFormat_);
    if (!job.raster) Release(job);
    return job.raster;
}

void SdlRenderer::Release(RasterJob& job) {
    // The surface goes first, as it may point into the pixels of the target. Exchanging with null
    // makes a second call harmless and leaves alone what Install has taken over.
    SDL_FreeSurface(std::exchange(job.raster, nullptr));
    if (job.target) SDL_DestroyTexture(std::exchange(job.target, nullptr));
}

// With a job the copy is made from its raster; without one it is an empty texture that Upload
// fills. The caller still has to Release the job. The pointer returned is into textures_ and holds
// until that entry is erased.
SdlRenderer::GpuCopy* SdlRenderer::Install(const Texture& texture, int level, RasterJob* job) {
    GpuCopy& copy = textures_[{&texture, level}];
    Free(copy);
    copy = GpuCopy{};
    copy.texture = texture.weak_from_this();
    copy.version = texture.version();
    if (job) {
        copy.scale = LevelScale(level);
        copy.fromRaster = true;
        copy.opaque = job->opaque;
        if (job->target) {
            // The target is unlocked before it can be drawn, and it moves from the job to the
            // copy, so the later Release does not destroy it.
            SDL_UnlockTexture(job->target);
            copy.gpu = std::exchange(job->target, nullptr);
        } else
            copy.gpu = SDL_CreateTextureFromSurface(renderer_, job->raster);
    } else {
        copy.gpu = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     texture.width(), texture.height());
    }
    if (!copy.gpu) {
        Log::Error(fmt::format("Texture \"{}\" could not be uploaded: {}", texture.name(), SDL_GetError()));
        // The entry is dropped, so lookups find no half-made copy and a later draw can try again.
        textures_.erase({&texture, level});
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy.gpu, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy.gpu, SDL_ScaleModeLinear);
    return &copy;
}

void SdlRenderer::Free(GpuCopy& copy) {
    SDL_DestroyTexture(std::exchange(copy.gpu, nullptr));
    copy.drawn = {};
}

size_t SdlRenderer::drawnCopies() const {
    size_t drawn = 0;
    for (const auto& [key, copy] : textures_)
        drawn += copy.drawn.size();
    return drawn;
}

// Makes the copy at once on the calling thread, which holds up the frame. It serves textures drawn
// from their pixels and images for which CopyFor found neither a finished raster nor a copy to
// stand in.
const SdlRenderer::GpuCopy* SdlRenderer::Upload(const Texture& texture, int level) {
    if (const GpuCopy* copy = Current(texture, level)) return copy;
    if (DrawnFromRaster(texture)) {
        const auto [width, height] = RasterSize(texture, level);
        // The job only carries the raster here: its texture stays null because Install takes the
        // texture by reference, and it never enters a queue.
        RasterJob job{nullptr, level, texture.Rasterize(width, height)};
        GpuCopy* copy = job.raster ? Install(texture, level, &job) : nullptr;
        if (!job.raster)
            Log::Error(
                fmt::format("Texture \"{}\" could not be uploaded: {}", texture.name(), SDL_GetError()));
        Release(job);
        return copy;
    }
    // Pixels edited since the last upload reach the copy made from them; a copy rasterised before
    // the first edit is made again from the pixels.
    auto it = textures_.find({&texture, level});
    GpuCopy* copy = it != textures_.end() && it->second.gpu && !it->second.fromRaster &&
                            it->second.texture.lock().get() == &texture
                        ? &it->second
                        : Install(texture, level, nullptr);
    if (!copy) return nullptr;
    SDL_Surface* pixels = texture.surface();
    // SDL_UpdateTexture converts nothing, so the copy has to be one that Install made in RGBA32;
    // this is why a copy from a raster, which has the renderer's format, is not reused.
    SDL_UpdateTexture(copy->gpu, nullptr, pixels->pixels, pixels->pitch);
    copy->version = texture.version();
    return copy;
}

const SdlRenderer::GpuCopy* SdlRenderer::Nearest(const Texture& texture, int level) const {
    const GpuCopy* nearest = nullptr;
    int distance = 0;
    // Keys sort by texture and then by level, so starting at INT_MIN visits all levels of this
    // texture in one run.
    for (auto it = textures_.lower_bound({&texture, INT_MIN});
         it != textures_.end() && it->first.first == &texture; ++it)
        if (const GpuCopy* copy = Current(texture, it->first.second)) {
            // On a tie the larger copy, which looks better scaled down.
            const int d = 2 * std::abs(it->first.second - level) - (it->first.second > level ? 1 : 0);
            // With level 0 wanted and copies at -2 and 2, the distances are 4 and 3, so the larger
            // one wins.
            if (!nearest || d < distance) nearest = copy, distance = d;
        }
    return nearest;
}

// Tries the cheapest source first: a current copy, then a raster that is finished but not yet
// installed, then another level while a job makes the right one. Only when all of these fail does
// the frame wait for Upload.
const SdlRenderer::GpuCopy* SdlRenderer::CopyFor(const Texture& texture, int level) {
    if (const GpuCopy* copy = Current(texture, level)) return copy;
    if (DrawnFromRaster(texture)) {
        if (const GpuCopy* finished = InstallFinished({&texture, level})) return finished;
        if (const GpuCopy* nearest = Nearest(texture, level)) {
            RasterizeLater(texture, level);
            return nearest;
        }
    }
    return Upload(texture, level);
}

void SdlRenderer::RasterizeLater(const Texture& texture, int level) {
    {
        std::lock_guard lock(jobsMutex_);
        // A key stays in the set from here until its job is taken out of finishedJobs_, so drawing
        // the same image every frame queues it once. Failed jobs leave the set too and can be
        // asked for again.
        if (!jobsInFlight_.insert({&texture, level}).second) return;
    }
    RasterJob job{texture.shared_from_this(), level};
    // The software renderer's target can be made only on this thread, so the job waits for
    // MakeTargets instead of going straight to the workers.
    if (drawsInMemory_)
        awaitingTargets_.push_back(std::move(job));
    else
        Queue(std::move(job));
}

void SdlRenderer::Queue(RasterJob job) {
    {
        std::lock_guard lock(jobsMutex_);
        queuedJobs_.push_back(std::move(job));
    }
    jobsReady_.notify_one();
}

void SdlRenderer::MakeTargets() {
    long long pixels = 0;
    // The budget is checked before a job is added, so a raster larger than the whole budget still
    // gets its turn. Of several rasters of 800 by 800, two are made in a frame: 640,000 is below
    // the limit and 1,280,000 is not.
    while (!awaitingTargets_.empty() && pixels < kInstallPixelsPerFrame) {
        RasterJob job = std::move(awaitingTargets_.front());
        awaitingTargets_.pop_front();
        const auto [width, height] = RasterSize(*job.texture, job.level);
        pixels += static_cast<long long>(width) * height;
        // Without a target the job ends as failed, and a later draw asks again.
        MakeRaster(job);
        Queue(std::move(job));
    }
}

// Needs the lock held and bands_ not empty, and returns with the lock held again. The count falls
// only after the band has run, so a count of zero means no thread is still writing to a raster.
void SdlRenderer::RunBand(std::unique_lock<std::mutex>& lock) {
    auto band = std::move(bands_.front());
    bands_.pop_front();
    lock.unlock();
    band();
    lock.lock();
    if (--bandsPending_ == 0) bandsDone_.notify_all();
}

void SdlRenderer::RunWorker() {
    std::unique_lock lock(jobsMutex_);
    while (true) {
        jobsReady_.wait(lock, [this] {
            return stopping_ || !bands_.empty() ||
                   (!queuedJobs_.empty() && backgroundRunning_ < kBackgroundWorkers);
        });
        if (stopping_) return;
        // Bands come before background jobs, because a frame is waiting for them.
        if (!bands_.empty()) {
            RunBand(lock);
            continue;
        }
        RasterJob job = std::move(queuedJobs_.front());
        queuedJobs_.pop_front();
        ++backgroundRunning_;
        lock.unlock();
        // For the software renderer a missing raster means MakeTargets failed, and a worker must
        // not create a texture itself, so the job ends as failed.
        const Outcome outcome = job.raster || (!drawsInMemory_ && MakeRaster(job))
                                    ? RasterizeInBands(*job.texture, job.raster, kBackgroundBandPixels)
                                    : Outcome::Failed;
        job.opaque = outcome == Outcome::Opaque;
        // A target texture is left to the renderer's thread to free.
        if (outcome == Outcome::Failed) SDL_FreeSurface(std::exchange(job.raster, nullptr));
        lock.lock();
        --backgroundRunning_;
        finishedJobs_.push_back(std::move(job));
        // A worker woken while both background places were taken went back to waiting, so the
        // place freed here is announced again.
        if (!queuedJobs_.empty()) jobsReady_.notify_one();
    }
}

void SdlRenderer::InstallFinishedRasters() {
    std::vector<RasterJob> finished;
    {
        // The lock covers only the moves between queues; the uploads below run without it and do
        // not hold up the workers.
        std::lock_guard lock(jobsMutex_);
        long long pixels = 0;
        while (!finishedJobs_.empty() && pixels < kInstallPixelsPerFrame) {
            RasterJob& job = finishedJobs_.front();
            // A raster made in its target texture is in place already; others are copied.
            if (job.raster && !job.target) pixels += static_cast<long long>(job.raster->w) * job.raster->h;
            // The key is erased before the job is moved out, since the move leaves its texture
            // pointer null.
            jobsInFlight_.erase({job.texture.get(), job.level});
            finished.push_back(std::move(job));
            finishedJobs_.pop_front();
        }
    }
    for (auto& job : finished) {
        // A texture edited while its raster was being made is now drawn from its pixels, so the
        // outdated raster is dropped.
        if (job.raster && DrawnFromRaster(*job.texture)) Install(*job.texture, job.level, &job);
        Release(job);
    }
}

// Takes a finished job out of turn when a draw needs it now, whatever is left of the frame's
// install budget. Returns null when there is no such job or it failed, and the caller goes on to
// its next choice.
const SdlRenderer::GpuCopy* SdlRenderer::InstallFinished(CopyKey key) {
    RasterJob job;
    {
        std::lock_guard lock(jobsMutex_);
        const auto it = std::find_if(finishedJobs_.begin(), finishedJobs_.end(), [key](const RasterJob& j) {
            return j.texture.get() == key.first && j.level == key.second;
        });
        if (it == finishedJobs_.end()) return nullptr;
        job = std::move(*it);
        finishedJobs_.erase(it);
        jobsInFlight_.erase(key);
    }
    const GpuCopy* copy = job.raster ? Install(*job.texture, job.level, &job) : nullptr;
    Release(job);
    return copy;
}

void SdlRenderer::RasterizeFirstSight() {
    if (firstSight_.empty()) return;
    // Each band's outcome has a slot of its own; a job's bands take the slots from its first one on.
    std::vector<Outcome> outcomes;
    std::vector<size_t> firstSlots;
    {
        // Held until all bands are queued: the bands refer to outcomes, which may move as it
        // grows, so none may run before it has its final size.
        std::lock_guard lock(jobsMutex_);
        for (auto& job : firstSight_) {
            firstSlots.push_back(outcomes.size());
            // A job without a raster adds no slots, so its range is empty and reads as failed
            // below.
            if (!MakeRaster(job)) continue;
            const int width = job.raster->w, height = job.raster->h;
            // A raster of 500 by 300 gets 65 rows a band, so five bands, the last with 40 rows.
            const int rows = std::max(1, kBandPixels / width);
            for (int top = 0; top < height; top += rows) {
                bands_.push_back([texture = job.texture.get(), raster = job.raster, top,
                                  count = std::min(rows, height - top), &outcomes, slot = outcomes.size()] {
                    outcomes[slot] = RasterizeBand(*texture, raster, top, count);
                });
                outcomes.push_back(Outcome::Failed);
                ++bandsPending_;
            }
        }
    }
    // A closing entry, so the slots of job i end where those of job i + 1 begin, for the last job
    // too.
    firstSlots.push_back(outcomes.size());
    jobsReady_.notify_all();
    std::unique_lock lock(jobsMutex_);
    // The calling thread works through the bands as well. An empty queue does not mean the work is
    // done, as workers may still be running the last bands, hence the wait that follows.
    while (!bands_.empty())
        RunBand(lock);
    bandsDone_.wait(lock, [this] { return bandsPending_ == 0; });
    lock.unlock();
    for (size_t i = 0; i < firstSight_.size(); ++i) {
        RasterJob& job = firstSight_[i];
        const auto first = outcomes.begin() + static_cast<std::ptrdiff_t>(firstSlots[i]);
        const auto end = outcomes.begin() + static_cast<std::ptrdiff_t>(firstSlots[i + 1]);
        const Outcome outcome = first == end ? Outcome::Failed : *std::max_element(first, end);
        job.opaque = outcome == Outcome::Opaque;
        // A failed raster is left to the draw, which tries again and reports it.
        if (outcome != Outcome::Failed) Install(*job.texture, job.level, &job);
        Release(job);
    }
    firstSight_.clear();
}

void SdlRenderer::PrepareNamedTextures() {
    const Ref<Camera> camera = Camera::Main();
    const float pixelsPerUnit = camera ? camera->Mapping().pixelsPerUnit : 1;
    for (const auto& entry : DrawPreparation::Take()) {
        const Texture& texture = *entry.texture;
        int level = 0;
        // An entry without a size is prepared at level 0, the image's own size.
        if (entry.size.x > 0 && entry.size.y > 0) {
            const float scale = entry.units == DrawPreparation::Units::WorldUnits ? pixelsPerUnit : 1;
            level = ScaleLevel(texture, entry.source, entry.size.x * scale, entry.size.y * scale);
        }
        if (!Current(texture, level)) preparedJobs_.push_back({entry.texture, level});
    }
}

void SdlRenderer::StartPreparedJobs() {
    // Checked once more, since a copy may have become current after the entry was noted.
    for (const RasterJob& job : preparedJobs_)
        if (!Current(*job.texture, job.level)) RasterizeLater(*job.texture, job.level);
    preparedJobs_.clear();
}

bool SdlRenderer::ClippedAway() const {
    return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
}

void SdlRenderer::DrawTexture(const Texture& texture, Rect source, const Quad& quad, Color tint) {
    if (ClippedAway()) return;
    const SDL_FPoint output = OutputSize();
    const auto place = PlaceTexture(quad, source, output.x, output.y);
    if (!place) return;

    // Both passes must arrive at the same level, or the second would not find the raster made for
    // the first.
    const int level = ScaleLevel(texture, source, place->width, place->height);
    if (collecting_) {
        // An image drawn several times in one frame is collected once per level. One that has a
        // copy at another level is not collected, as CopyFor can draw that copy meanwhile.
        const bool seen = std::any_of(firstSight_.begin(), firstSight_.end(), [&](const RasterJob& job) {
            return job.texture.get() == &texture && job.level == level;
        });
        if (DrawnFromRaster(texture) && !seen && !Nearest(texture, level))
            firstSight_.push_back({texture.shared_from_this(), level});
        return;
    }
    // Comes before the transparency test, so an image drawn with zero alpha still gets its copy
    // made or queued.
    const GpuCopy* copy = CopyFor(texture, level);
    // A transparent draw changes no pixel.
    if (!copy || ChannelByte(tint.a) == 0) return;
    const float s = copy->scale;
    // Texture pixel rows run top to bottom.
    const float top = static_cast<float>(texture.height()) - source.yMax();
    // Rectangles count y upwards from the image's bottom edge, SDL's rows downwards. In an image
    // 100 high, a source from 10 to 30 starts at row 70, or at row 35 of a copy at half scale.
    const SDL_Rect src{math::RoundHalfEvenToInt(source.x * s), math::RoundHalfEvenToInt(top * s),
                       math::RoundHalfEvenToInt(source.width * s),
                       math::RoundHalfEvenToInt(source.height * s)};
    const SDL_Color color{ChannelByte(tint.r), ChannelByte(tint.g), ChannelByte(tint.b), ChannelByte(tint.a)};
    SDL_Texture* gpu = copy->gpu;
    SDL_Rect from = src;
    if (drawsInMemory_ && copy->fromRaster && place->shape == TexturePlacement::Shape::Upright) {
        const DrawnCopies::Look look{src, static_cast<int>(place->rect.w), static_cast<int>(place->rect.h),
                                     color};
        // The look holds the size in pixels and the tint, so such a copy is drawn from its full
        // area and without a colour mod. Without one, the raster itself is drawn from src.
        if (SDL_Texture* drawn = copy->drawn.For(renderer_, copy->gpu, look, frame_)) {
            gpu = drawn;
            from = {0, 0, look.width, look.height};
        }
    }
    if (gpu == copy->gpu) SDL_SetTextureColorMod(gpu, color.r, color.g, color.b);
    // Colour, alpha and blend mode stay with an SDL texture, so they are set for each draw and not
    // inherited from the last one.
    SDL_SetTextureAlphaMod(gpu, color.a);
    // Blending an opaque image changes no pixel and costs the software renderer most of a copy.
    const bool blend = !copy->opaque || color.a < 255 || place->shape == TexturePlacement::Shape::Quad;
    SDL_SetTextureBlendMode(gpu, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    switch (place->shape) {
        case TexturePlacement::Shape::Upright:
            SDL_RenderCopyF(renderer_, gpu, &from, &place->rect);
            return;
        case TexturePlacement::Shape::Turned:
            SDL_RenderCopyExF(renderer_, gpu, &src, &place->rect, place->angle, nullptr,
                              place->mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
            return;
        case TexturePlacement::Shape::Quad:
            break;
    }
    int w = 1, h = 1;
    SDL_QueryTexture(gpu, nullptr, nullptr, &w, &h);
    // SDL_RenderGeometry takes texture coordinates from 0 to 1, so the source rectangle is divided
    // by the copy's real size.
    const float u0 = static_cast<float>(src.x) / w, u1 = static_cast<float>(src.x + src.w) / w;
    const float v0 = static_cast<float>(src.y) / h, v1 = static_cast<float>(src.y + src.h) / h;
    const auto& p = place->corners;
    // The first two corners take the bottom edge of the source and the last two its top edge,
    // going round the quad; the two triangles share the diagonal from corner 0 to corner 2.
    const SDL_Vertex vertices[4] = {
        {p[0], color, {u0, v1}}, {p[1], color, {u1, v1}}, {p[2], color, {u1, v0}}, {p[3], color, {u0, v0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, gpu, vertices, 4, indices, 6);
}

void SdlRenderer::FillRect(Rect rect, Color color) {
    if (collecting_) return;
    const SDL_FPoint output = OutputSize();
    const SDL_FRect r = ScreenRect(rect, output.y);
    const SDL_FPoint corners[2] = {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
    if (ClippedAway() || !Visible(corners, 2, output.x, output.y)) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b),
                           ChannelByte(color.a));
    SDL_RenderFillRectF(renderer_, &r);
}

// Fonts are cached by file and size and stay open until the destructor, so callers must not close
// them. A failure is remembered for the file alone: it is logged once, and no further size of that
// file is tried unless already open.
TTF_Font* SdlRenderer::OpenFont(const std::filesystem::path& file, int size) {
    const auto key = std::make_pair(file.string(), size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (missingFonts_.contains(key.first)) return nullptr;
    TTF_Font* font = TTF_OpenFont(key.first.c_str(), size);
    if (!font) {
        Log::Error(fmt::format("Font \"{}\" could not be opened: {}", key.first, TTF_GetError()));
        missingFonts_.insert(key.first);
        return nullptr;
    }
    fonts_.emplace(key, font);
    return font;
}

const SdlRenderer::TextCopy* SdlRenderer::RenderText(const std::string& text, const TextStyle& style,
                                                     int size, int wrapWidth) {
    const Font& font = style.font ? *style.font : *Font::Default();
    const std::filesystem::path& file = style.bold ? font.boldFile : font.regularFile;
    // The key holds everything that shapes the glyph image. Colour is left out because it is
    // applied when drawing, so one texture serves the same text in several colours. The text comes
    // last, as it may contain line breaks itself.
    const std::string key = fmt::format("{}\n{}\n{}\n{}\n{}", file.string(), size,
                                        static_cast<int>(style.alignment), wrapWidth, text);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    TTF_Font* ttf = OpenFont(file, size);
    if (!ttf) return nullptr;
    // The alignment is a setting of the shared font object, so it is set again before each
    // rendering.
    TTF_SetFontWrappedAlign(ttf, style.alignment == TextAlignment::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                 : style.alignment == TextAlignment::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                            : TTF_WRAPPED_ALIGN_RIGHT);
    // Rendered in white, so the colour mod in DrawText yields exactly the style's colour.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(ttf, text.c_str(), SDL_Color{255, 255, 255, 255}, wrapWidth);
    if (!surface) return nullptr;
    TextCopy copy{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!copy.gpu) return nullptr;
    SDL_SetTextureBlendMode(copy.gpu, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy.gpu, SDL_ScaleModeLinear);
    return &texts_.emplace(key, copy).first->second;
}

void SdlRenderer::DrawText(std::string_view text, const TextStyle& style, Rect box) {
    if (collecting_ || ClippedAway() || ChannelByte(style.color.a) == 0) return;
    const std::string valid = ValidUtf8(text);
    const auto raster = TextRasterFor(valid, style, box);
    if (!raster) return;
    const TextCopy* copy = RenderText(valid, style, raster->size, raster->wrapWidth);
    if (!copy) return;
    const SDL_FPoint output = OutputSize();
    // The glyphs were rendered at the raster's font size; the scale brings that image to the size
    // at which it is drawn.
    const SDL_FRect dst =
        TextRect(style, box, copy->width * raster->scale, copy->height * raster->scale, output.y);
    const SDL_FPoint corners[2] = {{dst.x, dst.y}, {dst.x + dst.w, dst.y + dst.h}};
    // Tested only now because the extent of the text is known only once it has been rendered.
    if (!Visible(corners, 2, output.x, output.y)) return;
    SDL_SetTextureColorMod(copy->gpu, ChannelByte(style.color.r), ChannelByte(style.color.g),
                           ChannelByte(style.color.b));
    SDL_SetTextureAlphaMod(copy->gpu, ChannelByte(style.color.a));
    SDL_RenderCopyF(renderer_, copy->gpu, nullptr, &dst);
}

// Runs in both passes, so pushes and pops must balance within the list: clips_ is not reset
// between the passes. The enclosing clip is passed along to be taken into account.
void SdlRenderer::PushClip(Rect rect) {
    clips_.push_back(ClipRect(rect, OutputSize().y, clips_.empty() ? nullptr : &clips_.back()));
    SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void SdlRenderer::PopClip() {
    if (clips_.empty()) return;
    // Leaving a clip restores the one around it, or switches clipping off after the outermost.
    clips_.pop_back();
    SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

void SdlRenderer::EndFrame() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        GpuCopy& copy = it->second;
        copy.drawn.Trim(frame_);
        // The weak pointer does not keep the texture alive, so copies of textures nobody holds any
        // more are freed here, at the end of the frame.
        if (!copy.texture.expired()) {
            ++it;
            continue;
        }
        Free(copy);
        it = textures_.erase(it);
    }
    std::erase_if(ladders_, [](auto& item) { return item.second.texture.expired(); });
    std::erase_if(texts_, [this](auto& item) {
        // Texts drawn in this frame or the one before are kept: at frame 10 a text last drawn in
        // frame 9 stays, and one from frame 8 goes.
        if (item.second.lastFrame >= frame_ - 1) return false;
        SDL_DestroyTexture(item.second.gpu);
        return true;
    });
}

}  // namespace platform::sdl
