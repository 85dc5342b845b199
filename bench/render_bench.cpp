#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/base/random.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/sdl/sdl_renderer.h"

using namespace platform;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr Color kTint{1, 0.8f, 0.6f, 0.7f};

// A 1080x1920 software-rendered screen at 100 pixels per world unit, with N tinted,
// half-transparent 64x64 sprites scattered over it.
struct SpriteScene {
    explicit SpriteScene(int count) : tw(Screen()) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        auto camera = Object::Create("Main Camera");
        camera->transform().SetPosition({0, 0, -10});
        auto c = camera->AddComponent<Camera>();
        c->SetMain(true);
        // Half the visible height in world units: 9.6, so 19.2 units cover 1920 pixels, which
        // makes 100 pixels a unit.
        c->SetOrthographicSize(kHeight / 200.0f);
        c->SetClearMode(CameraClearMode::SolidColor);
        texture = Texture::Create(64, 64);
        auto sprite = Sprite::Create(texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 100);
        for (int i = 0; i < count; ++i) {
            auto object = Object::Create("sprite");
            // The view spans 5.4 units to each side and 9.6 up and down. A sprite reaches 0.32
            // from its centre, so at most 5.32 and 9.32, and none is cut off.
            object->transform().SetPosition({Random::Range(-5.0f, 5.0f), Random::Range(-9.0f, 9.0f), 0});
            auto r = object->AddComponent<SpriteRenderer>();
            r->SetSprite(sprite);
            r->SetColor(kTint);
            r->SetSortingOrder(Random::Range(0, 100));
        }
    }
    ~SpriteScene() {
        // The renderer draws into the surface, so it goes first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    static headless::TestWorld::Options Screen() {
        headless::TestWorld::Options options;
        options.width = kWidth;
        options.height = kHeight;
        return options;
    }

    headless::TestWorld tw;
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::shared_ptr<Texture> texture;
};

void ReportFrames(benchmark::State& state) {
    // A rate counter: the library divides the iterations by the measured time.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Our layer: collect, sort and draw the scene through the SDL renderer.
void BM_DrawSpritesOurRenderer(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    sdl::SdlRenderer drawer(scene.renderer);
    for (auto _ : state) {
        drawer.RenderWorld();
        SDL_RenderFlush(scene.renderer);
    }
    ReportFrames(state);
}
BENCHMARK(BM_DrawSpritesOurRenderer)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The bare SDL loop's side: the sprite's texture and the sprites' rectangles, computed beforehand.
struct BareSprites {
    // Members are initialised in declaration order, so `renderer` is set before the texture is
    // created with it.
    explicit BareSprites(const SpriteScene& scene)
        : renderer(scene.renderer),
          texture(SDL_CreateTextureFromSurface(renderer, scene.texture->surface())) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        const Ref<Camera> camera = Camera::Main();
        for (const auto& r : Object::FindAllOfType<SpriteRenderer>()) {
            const Vec3 p = camera->WorldToScreenPoint(r->transform().position());
            // Moves from the sprite's centre, measured from the bottom, to a top-left corner
            // measured from the top: centre (540, 960) gives (508, 928).
            rects.push_back({p.x - 32, kHeight - p.y - 32, 64, 64});
        }
    }
    ~BareSprites() { SDL_DestroyTexture(texture); }

    // The same sprites from the precomputed rectangles, in the same order.
    void DrawFrame() const {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const SDL_FRect& rect : rects) {
            // `kTint` in bytes: 0.8 of 255 is 204, 0.6 is 153, and 0.7 is 178.5, taken as 179.
            SDL_SetTextureColorMod(texture, 255, 204, 153);
            SDL_SetTextureAlphaMod(texture, 179);
            SDL_RenderCopyF(renderer, texture, nullptr, &rect);
        }
        SDL_RenderFlush(renderer);
    }

    SDL_Renderer* renderer;
    SDL_Texture* texture;
    std::vector<SDL_FRect> rects;
};

void BM_DrawSpritesBareSdl(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    // Declared after the scene, so its texture is destroyed while the renderer still exists.
    const BareSprites bare(scene);
    for (auto _ : state)
        bare.DrawFrame();
    ReportFrames(state);
}
BENCHMARK(BM_DrawSpritesBareSdl)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// Our frames and the bare loop's, alternating in one run so that load on the machine falls on both
// alike (the two benchmarks above run apart). Times our frames; vs_bare is our frame rate over the
// bare loop's.
void BM_DrawSpritesAgainstBareSdl(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    sdl::SdlRenderer drawer(scene.renderer);
    const BareSprites bare(scene);
    using Clock = std::chrono::steady_clock;
    const auto timed = [](auto&& draw) {
        const auto start = Clock::now();
        draw();
        return Clock::now() - start;
    };
    const auto drawOurs = [&] {
        drawer.RenderWorld();
        SDL_RenderFlush(scene.renderer);
    };
    const auto drawBare = [&] { bare.DrawFrame(); };
    Clock::duration ours{}, theirs{};
    // The side that draws first changes each iteration, so an effect of the order, such as warm
    // caches, falls on both.
    bool oursFirst = true;
    for (auto _ : state) {
        Clock::duration ourFrame{}, bareFrame{};
        if (oursFirst) {
            ourFrame = timed(drawOurs);
            bareFrame = timed(drawBare);
        } else {
            bareFrame = timed(drawBare);
            ourFrame = timed(drawOurs);
        }
        ours += ourFrame;
        theirs += bareFrame;
        // Only our frame counts as the iteration's time; this works with UseManualTime in the
        // registration below.
        state.SetIterationTime(std::chrono::duration<double>(ourFrame).count());
        oursFirst = !oursFirst;
    }
    // Both sides drew equally many frames, so inverted total times give the ratio of frame rates:
    // 9 ms for the bare loop over 12 ms for ours is 0.75.
    state.counters["vs_bare"] =
        std::chrono::duration<double>(theirs).count() / std::chrono::duration<double>(ours).count();
    // A constant shown beside vs_bare for comparison; nothing here enforces it.
    state.counters["aim"] = 0.9;
}
BENCHMARK(BM_DrawSpritesAgainstBareSdl)
    ->Arg(300)
    ->Arg(1000)
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

// Gathering the renderers into a draw list and sorting it.
void BM_CollectDrawList(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    const Ref<Camera> camera = Camera::Main();
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawList::Collect(camera.Get()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectDrawList)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A board of N tiles as the game draws them: a base and an icon on child objects of each tile, at one
// pair of orders for all; with the second argument 1 each tile is a sorting group.
void BM_CollectTileDrawList(benchmark::State& state) {
    SpriteScene scene(0);
    auto sprite = Sprite::Create(scene.texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 100);
    for (int i = 0; i < state.range(0); ++i) {
        auto tile = Object::Create("tile");
        tile->transform().SetPosition({Random::Range(-5.0f, 5.0f), Random::Range(-9.0f, 9.0f), 0});
        if (state.range(1)) tile->AddComponent<SortingGroup>()->SetSortingOrder(1000);
        for (int order : {1000, 1001}) {
            auto r = Object::Create("part", tile)->AddComponent<SpriteRenderer>();
            r->SetSprite(sprite);
            r->SetSortingOrder(order);
        }
    }
    const Ref<Camera> camera = Camera::Main();
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawList::Collect(camera.Get()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectTileDrawList)->Args({198, 0})->Args({198, 1})->Unit(benchmark::kMicrosecond);

// Sorting alone, from the unsorted gathering order.
void BM_SortDrawList(benchmark::State& state) {
    SpriteScene scene(static_cast<int>(state.range(0)));
    const ViewMapping view = Camera::Main()->Mapping();
    DrawList unsorted;
    for (const auto& r : Object::FindAllOfType<SpriteRenderer>())
        r->AddTo(unsorted, view);
    for (auto _ : state) {
        // Sorting works in place, so every iteration needs a fresh unsorted copy; the copying is
        // kept out of the timing.
        state.PauseTiming();
        DrawList list = unsorted;
        state.ResumeTiming();
        list.Sort();
        benchmark::DoNotOptimize(list.entries().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortDrawList)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
