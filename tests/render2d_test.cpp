/*
 * Checks the 2D rendering layer without a window: loading and creating sprites and textures, draw
 * order, cameras, text and UTF-8 filtering. Most tests build objects in a headless world through
 * the fixture's helpers, let DrawList::Collect gather and sort what a camera should draw, and
 * compare the resulting names in order. Failures are checked through the log that the world
 * captures. The resource root and cache outlive a single test, so whatever a test changes there
 * has to be put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting.h"
#include "platform/render/sorting_layer.h"
#include "platform/render/sprite.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture.h"
#include "temp_dir.h"

using namespace platform;

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// True when an entry of this level has `part` in its text.
bool Mentions(const Log::Capture& logs, LogLevel level, std::string_view part) {
    for (const auto& e : logs.Entries())
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

// Every test gets a new fixture and so a new world. The world is declared before the shared
// sprite, so it is built first and destroyed last. The cache is static and would otherwise carry
// loaded sprites into the next test, which is why TearDown empties it.
class Render2dTest : public ::testing::Test {
  protected:
    void TearDown() override { Resources::ClearCache(); }

    Ref<Camera> AddCamera(Vec3 position, float size, bool main = true) {
        auto object = Object::Create("Main Camera");
        object->transform().SetPosition(position);
        auto camera = object->AddComponent<Camera>();
        camera->SetOrthographicSize(size);
        camera->SetMain(main);
        return camera;
    }

    // Each sprite sits on an object of its own, so the object's name identifies the renderer in
    // DrawnNames. All of them share one sprite; tests that need another look or state change the
    // returned renderer.
    Ref<SpriteRenderer> AddSprite(const std::string& name, Vec3 position,
                                  const std::string& layer = "Default", int order = 0) {
        auto object = Object::Create(name);
        object->transform().SetPosition(position);
        auto renderer = object->AddComponent<SpriteRenderer>();
        renderer->SetSprite(white_);
        renderer->SetSortingLayerName(layer);
        renderer->SetSortingOrder(order);
        return renderer;
    }

    // Returns names in draw order, the first being the one furthest behind. Entries added by a
    // render hook have no source renderer and show up as "external".
    std::vector<std::string> DrawnNames(const Camera* camera) {
        std::vector<std::string> names;
        const DrawList list = DrawList::Collect(camera);
        for (const auto& entry : list.entries())
            names.push_back(entry.source ? entry.source->object().name() : "external");
        return names;
    }

    headless::TestWorld tw;
    // 64 pixels at 64 pixels per unit make a sprite of 1 x 1 world units, with its pivot in the
    // centre.
    std::shared_ptr<Sprite> white_ = Sprite::Create(Texture::Create(), {0, 0, 64, 64}, {0.5f, 0.5f}, 64);
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Render2dTest, LoadedSpritesAreSharedNamedAfterTheFileAndSizedByPixelsPerUnit) {
    auto background = Resources::Load<Sprite>("Backgrounds/bg_3");
    ASSERT_TRUE(background);
    // Compares the pointers: a second load must return the same object, not an equal copy.
    EXPECT_EQ(background, Resources::Load<Sprite>("Backgrounds/bg_3"));
    EXPECT_EQ(background->name(), "bg_3");
    EXPECT_EQ(background->texture()->width(), 1080);
    EXPECT_EQ(background->texture()->height(), 1920);
    // 1080 x 1920 pixels give 10.8 x 19.2 units, so a loaded sprite gets 100 pixels per unit.
    EXPECT_FLOAT_EQ(background->worldSize().x, 10.8f);
    EXPECT_FLOAT_EQ(background->worldSize().y, 19.2f);
    EXPECT_EQ(background->pivot(), (Vec2{0.5f, 0.5f}));

    auto apple = Resources::Load<Sprite>("Sprites/Icons/00_apple");
    ASSERT_TRUE(apple);
    EXPECT_EQ(apple->name(), "00_apple");
    EXPECT_NE(apple, Resources::Load<Sprite>("Sprites/Icons/01_leaf"));
    EXPECT_TRUE(apple->texture()->scalable());
}

TEST_F(Render2dTest, AMissingImageGivesNoneAndAnErrorNamingThePath) {
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Icons/99_nothing"), nullptr);
    // The second load must give none as well, not just the first attempt.
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Icons/99_nothing"), nullptr);
    EXPECT_TRUE(Mentions(tw.logs(), LogLevel::Error, "\"Sprites/Icons/99_nothing\""));
}

TEST_F(Render2dTest, AnUnreadableImageGivesNoneAndAnErrorNamingTheFile) {
    TempDir dir;
    // The file exists and has a known extension, so the lookup succeeds and it is the decoding
    // that fails. The error then names the file with its extension.
    dir.Write("Sprites/broken.png", "not an image");
    Resources::SetRoot(dir.Path());
    EXPECT_EQ(Resources::Load<Texture>("Sprites/broken"), nullptr);
    EXPECT_TRUE(Mentions(tw.logs(), LogLevel::Error, "broken.png"));
    // The root is static and TearDown clears just the cache, so without this line later tests
    // would look for their images in the temporary folder.
    Resources::SetRoot(CORVANTH_RESOURCES_DIR);
}

TEST_F(Render2dTest, RunTimeTexturesTakePixelsAndAreFreedWithTheirOwner) {
    auto texture = Texture::Create(1, 1);
    texture->SetPixel(0, 0, {0, 0, 0, 0.5f});
    // x = 3 lies outside the 1 x 1 texture. The write must be ignored and leave the pixel at 0, 0
    // as it was.
    texture->SetPixel(3, 0, Color::Black());
    texture->Apply();
    // Two SetPixel calls and one Apply give version 1: the version counts applied changes, not
    // single pixel writes.
    EXPECT_EQ(texture->version(), 1u);
    const Color pixel = texture->GetPixel(0, 0);
    EXPECT_EQ(pixel.r, 0);
    // Allows for storage in 8 bits per channel: 0.5 * 255 is 127.5, so the value comes back as
    // 127/255 or 128/255, each within one step of 0.5.
    EXPECT_NEAR(pixel.a, 0.5f, 1 / 255.0f);

    auto square = Texture::Create();
    EXPECT_EQ(square->width(), 64);
    EXPECT_EQ(square->height(), 64);
    EXPECT_EQ(square->GetPixel(63, 63), Color::White());

    // Bottom-left origin: row 0 is the bottom row.
    auto tall = Texture::Create(1, 2, Color::Black());
    tall->SetPixel(0, 0, Color::White());
    EXPECT_EQ(tall->GetPixel(0, 0), Color::White());
    EXPECT_EQ(tall->GetPixel(0, 1), Color::Black());

    // The sprite shares ownership of its texture. Dropping the test's own pointer must leave the
    // texture alive, and dropping the sprite, then the last owner, must free it. The weak pointer
    // watches without keeping it alive.
    std::weak_ptr<Texture> watch = texture;
    auto flash = Sprite::Create(texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 1);
    texture.reset();
    EXPECT_FALSE(watch.expired());
    flash.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(Render2dTest, RunTimeSpritesAreCheckedOnCreation) {
    auto texture = Texture::Create();
    auto flash = Sprite::Create(texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 64);
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->worldSize(), (Vec2{1, 1}));
    EXPECT_EQ(flash->name(), "");

    struct Case {
        const char* what;
        std::shared_ptr<Texture> texture;
        Rect rect;
        float ppu;
    };
    // The second rect runs from x = 1 to 65 on a texture 64 pixels wide. NaN needs a case of its
    // own because a test such as ppu <= 0 is false for it.
    const Case refused[] = {
        {"no texture", nullptr, {0, 0, 1, 1}, 1},
        {"rect past the edge", texture, {1, 0, 64, 64}, 64},
        {"empty rect", texture, {0, 0, 0, 64}, 64},
        {"zero pixels per unit", texture, {0, 0, 64, 64}, 0},
        {"NaN pixels per unit", texture, {0, 0, 64, 64}, std::nanf("")},
    };
    for (const auto& c : refused) {
        // Emptied for each case, so that the count below proves exactly one message per refused
        // sprite.
        tw.ClearLogs();
        EXPECT_EQ(Sprite::Create(c.texture, c.rect, {0.5f, 0.5f}, c.ppu), nullptr) << c.what;
        EXPECT_EQ(tw.logs().Entries().size(), 1u) << c.what;
    }
}

TEST_F(Render2dTest, SortingLayersRankDefaultGameplayUiAndUnknownNamesWarn) {
    EXPECT_EQ(SortingLayer::Rank("Default"), 0);
    EXPECT_EQ(SortingLayer::Rank("Gameplay"), 1);
    EXPECT_EQ(SortingLayer::Rank("UI"), 2);
    // Names are matched with their case, and -1 marks an unknown layer.
    EXPECT_EQ(SortingLayer::Rank("ui"), -1);

    auto renderer = AddSprite("tile", {});
    renderer->SetSortingLayerName("UI");
    EXPECT_EQ(renderer->sortingLayerRank(), 2);
    // An unknown name is kept as it was given, but the renderer sorts as if it were on the default
    // layer, and a warning quotes the name.
    renderer->SetSortingLayerName("Popups");
    EXPECT_EQ(renderer->sortingLayerName(), "Popups");
    EXPECT_EQ(renderer->sortingLayerRank(), SortingLayer::kDefault);
    EXPECT_TRUE(Mentions(tw.logs(), LogLevel::Warning, "\"Popups\""));
}

TEST_F(Render2dTest, ColoursAreKeptUnclamped) {
    auto renderer = AddSprite("flash", {});
    renderer->SetColor({2, -1, 0.5f, 1.5f});
    EXPECT_EQ(renderer->color(), (Color{2, -1, 0.5f, 1.5f}));
}

TEST_F(Render2dTest, EntriesSortByLayerOrderDistanceThenCreationWithOverlaysLast) {
    struct Case {
        const char* what;
        DrawEntry first, second;
    };
    // Keys are compared in turn: overlay, layer rank, order, distance with the farther first, then
    // creation index. Only when all of these tie does inGroup decide. So a part with order 9
    // inside a group at order 1 still draws before a plain entry at order 2, while two parts of
    // one group, both with creation index 5, are sorted by their inner layer ranks 1 and 2. Fields
    // left out of an entry keep their defaults and tie.
    const Case cases[] = {
        {"layer beats order", {.layerRank = 1, .order = 9999}, {.layerRank = 2, .order = -5}},
        {"order beats distance", {.order = 1, .distance = 0}, {.order = 2, .distance = 50}},
        {"farther first", {.distance = 12}, {.distance = 11}},
        {"distance beats creation", {.distance = 5, .creationIndex = 9}, {.distance = 1, .creationIndex = 1}},
        {"creation breaks ties", {.creationIndex = 3}, {.creationIndex = 4}},
        {"overlay last", {.layerRank = 2, .order = 32767}, {.layerRank = 0, .order = -100, .overlay = true}},
        {"a group's place beats its parts'", {.order = 1, .inGroup = {.order = 9}}, {.order = 2}},
        {"parts sort by their own place inside their group",
         {.creationIndex = 5, .inGroup = {.layerRank = 1, .order = 9}},
         {.creationIndex = 5, .inGroup = {.layerRank = 2, .order = 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(DrawsBefore(c.first, c.second)) << c.what;
        // The reverse must be false as well, since sorting needs a strict order; a comparison that
        // returned true both ways would pass the first check alone.
        EXPECT_FALSE(DrawsBefore(c.second, c.first)) << c.what;
    }
}

TEST_F(Render2dTest, TheDrawListHoldsWhatIsActiveAndInterleavesExternalSources) {
    auto camera = AddCamera({0, 0, -10}, 5);
    AddSprite("background", {0, 0, 0}, "Default", -100);
    AddSprite("far tile", {0, 0, 0}, "Gameplay", 4);
    // Seen from the camera at z = -10, this tile is 9 units away in depth and the far tile 10.
    // Layer and order are equal, so the nearer one is drawn later, on top.
    AddSprite("near tile", {0.5f, 0.5f, -1}, "Gameplay", 4);
    AddSprite("tray tile", {0, 0, 0}, "UI", 2000);
    // The next three must not be listed: an inactive object, a disabled renderer and a renderer
    // without a sprite.
    AddSprite("hidden", {0, 0, 0})->object().SetActive(false);
    AddSprite("switched off", {0, 0, 0})->SetEnabled(false);
    AddSprite("no sprite", {0, 0, 0})->SetSprite(nullptr);

    // The entries are added out of order on purpose of the sort: on layer 2, order 1000 lands
    // before the tray tile at 2000 and order 5000 after it. The overlay has the lowest layer and
    // order of the three but still comes last.
    const int canvases = RenderHooks::Add([](DrawList& list, const Camera*) {
        list.Add({.layerRank = 2, .order = 5000, .creationIndex = NextCreationIndex()});
        list.Add({.layerRank = 0, .order = 0, .overlay = true});
        list.Add({.layerRank = 2, .order = 1000, .creationIndex = NextCreationIndex()});
    });
    EXPECT_EQ(DrawnNames(camera.Get()), (Names{"background", "far tile", "near tile", "external", "tray tile",
                                               "external", "external"}));
    RenderHooks::Remove(canvases);
    EXPECT_EQ(DrawnNames(camera.Get()), (Names{"background", "far tile", "near tile", "tray tile"}));
    // Without a camera the list is empty, not an error.
    EXPECT_EQ(DrawnNames(nullptr), Names{});
}

TEST_F(Render2dTest, ASortingGroupDrawsItsRenderersAsOneUnit) {
    auto camera = AddCamera({0, 0, -10}, 5);
    // A tile: a group on "UI" at 5000 over a base at 5000 and an icon at 5001.
    const auto tile = [&](const std::string& name) {
        auto group = Object::Create(name)->AddComponent<SortingGroup>();
        group->SetSortingLayerName("UI");
        group->SetSortingOrder(5000);
        for (const auto& [part, order] : {std::pair{" base", 5000}, std::pair{" icon", 5001}})
            AddSprite(name + part, {}, "UI", order)->object().SetParent(group->objectRef(), false);
        return group;
    };
    AddSprite("loose", {}, "UI", 5001);
    auto first = tile("first");
    auto second = tile("second");
    // Sorted one by one, both bases at 5000 would come first and the loose sprite, created before
    // the icons, would precede them at 5001. As units, both groups stand at 5000, so each icon
    // stays with its base and the loose sprite ends up on top.
    EXPECT_EQ(DrawnNames(camera.Get()),
              (Names{"first base", "first icon", "second base", "second icon", "loose"}));

    first->transform().SetPosition({0, 0, -1});
    EXPECT_EQ(DrawnNames(camera.Get()),
              (Names{"second base", "second icon", "first base", "first icon", "loose"}))
        << "the nearer group draws later";

    // 5002 lifts the whole group above the loose sprite at 5001. Moving the icon to "Default" only
    // puts it behind its own base; it does not pull it out of the group.
    first->SetSortingOrder(5002);
    first->object().FindChild("first icon")->GetComponent<SpriteRenderer>()->SetSortingLayerName("Default");
    EXPECT_EQ(DrawnNames(camera.Get()),
              (Names{"second base", "second icon", "loose", "first icon", "first base"}))
        << "the group's order places it, the parts' own layers and orders order them inside";

    // The parts of the second tile now compete directly: its base at 5000 goes first, and its icon
    // ties with the loose sprite at 5001 and equal distance, so the loose one, created earlier,
    // draws before it.
    second->SetEnabled(false);
    EXPECT_EQ(DrawnNames(camera.Get()),
              (Names{"second base", "loose", "second icon", "first icon", "first base"}))
        << "a switched-off group leaves its parts to sort on their own";

    // The new group sits on the base's own object and takes it out of the outer group. At 4000 the
    // base drops to the very back, while the icon stays in the outer group at 5002.
    auto inner = first->object().FindChild("first base")->AddComponent<SortingGroup>();
    inner->SetSortingLayerName("UI");
    inner->SetSortingOrder(4000);
    EXPECT_EQ(DrawnNames(camera.Get()),
              (Names{"first base", "second base", "loose", "second icon", "first icon"}))
        << "the nearest group counts";
}

TEST_F(Render2dTest, SpriteCornersFollowPivotRotationScaleAndParent) {
    auto sprite = Sprite::Create(Texture::Create(), {0, 0, 64, 32}, {0, 0}, 32);
    auto parent = Object::Create("parent");
    parent->transform().SetPosition({1, 1, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    auto object = Object::Create("tile", parent);
    object->transform().SetLocalRotationZ(90);
    auto renderer = object->AddComponent<SpriteRenderer>();
    renderer->SetSprite(sprite);
    const auto corners = renderer->WorldCorners();
    // 2 x 1 units with the pivot at the bottom-left, turned a quarter, doubled.
    ExpectNear(corners[0], {1, 1, 0});
    // Corners run bottom-left, bottom-right, top-right, top-left as seen before the rotation. The
    // bottom-right one starts at (2, 0), turns to (0, 2), doubles to (0, 4) and moves with the
    // parent to (1, 5).
    ExpectNear(corners[1], {1, 5, 0});
    ExpectNear(corners[2], {-1, 5, 0});
    ExpectNear(corners[3], {-1, 1, 0});
}

TEST_F(Render2dTest, MainCameraIsTheFirstActiveEnabledOneFlaggedMain) {
    EXPECT_FALSE(Camera::Main());
    AddCamera({}, 5, false);
    auto off = AddCamera({}, 5);
    off->SetEnabled(false);
    auto inactive = AddCamera({}, 5);
    inactive->object().SetActive(false);
    EXPECT_FALSE(Camera::Main());
    auto main = AddCamera({}, 5);
    AddCamera({}, 5);
    EXPECT_EQ(Camera::Main(), main);
    // Creation order decides, not the order of activation: this camera is older than the current
    // main one, so it takes over as soon as it is active again.
    inactive->object().SetActive(true);
    EXPECT_EQ(Camera::Main(), inactive);
}

TEST_F(Render2dTest, ClearColourIsTheBackgroundOnlyInSolidColourMode) {
    auto camera = AddCamera({}, 5);
    camera->SetBackgroundColor({0.2f, 0.4f, 0.6f, 1});
    // In the initial clear mode the background colour is stored but not used, and black is
    // returned.
    EXPECT_EQ(camera->ClearColor(), Color::Black());
    camera->SetClearMode(CameraClearMode::SolidColor);
    EXPECT_EQ(camera->ClearColor(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(Render2dTest, CameraConversionsOnOddAspectRatiosGoBothWays) {
    struct Case {
        int width, height;
        Vec3 camera;
        float size;
        Vec3 screen;
        Vec3 world;
    };
    // With size 8 on a screen 1600 pixels high, the view is 16 units tall, so one unit is 100
    // pixels. In the fourth case the point is 90 pixels right of the centre and 180 below it,
    // which gives 0.9 and -1.8 from the camera. A screen z of 4 with the camera at z = -10 gives a
    // world z of -6.
    const Case cases[] = {
        // Centre of the screen is the camera's x, y; z is the distance from the camera.
        {1000, 1777, {0, 0, -10}, 5, {500, 888.5f, 10}, {0, 0, 0}},
        // Bottom-left corner: half the view width is size * w / h.
        {1000, 1777, {2, 3, -10}, 5, {0, 0, 10}, {2 - 5 * 1000.0f / 1777, -2, 0}},
        {1000, 1777, {2, 3, -10}, 5, {1000, 1777, 4}, {2 + 5 * 1000.0f / 1777, 8, -6}},
        {720, 1600, {0.5f, -1, -10}, 8, {360 + 90, 800 - 180, 10}, {0.5f + 0.9f, -1 - 1.8f, 0}},
        {720, 1600, {0, 0, -10}, 8, {720, 0, 12}, {8 * 720.0f / 1600, -8, 2}},
    };
    for (const auto& c : cases) {
        tw.SetScreenSize(c.width, c.height);
        tw.Step();
        auto camera = AddCamera(c.camera, c.size);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
        // Tolerance here is in pixels. Values reach 1777, where float steps are about 0.0001, so
        // rounding weighs more than for the small world coordinates.
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.05f);
        // Viewport x and y are fractions of the screen, 0 to 1, while z stays a distance in world
        // units and is not divided.
        const Vec3 viewport{c.screen.x / c.width, c.screen.y / c.height, c.screen.z};
        ExpectNear(camera->ViewportToWorldPoint(viewport), c.world);
        // Removes the camera at once, so that the cameras of earlier cases do not pile up in the
        // world.
        Object::DestroyImmediate(camera->objectRef());
    }
}

TEST_F(Render2dTest, TextLineHeightFollowsFontAndCharacterSize) {
    auto text = Object::Create("CelebrationText")->AddComponent<TextMesh>();
    text->SetFontSize(120);
    text->SetCharacterSize(0.05f);
    // 120 * 0.05 / 10 = 0.6: the line height is a tenth of font size times character size.
    EXPECT_FLOAT_EQ(text->LineHeight(), 0.6f);
}

TEST_F(Render2dTest, TextIsDrawnOnlyWhenItHasTextAndSize) {
    auto camera = AddCamera({0, 0, -10}, 5);
    auto text = Object::Create("word")->AddComponent<TextMesh>();
    text->SetSortingLayerName("UI");
    text->SetSortingOrder(3000);
    text->SetFontSize(120);
    text->SetCharacterSize(0.05f);
    EXPECT_EQ(DrawnNames(camera.Get()), Names{});
    text->SetText("Great!");
    EXPECT_EQ(DrawnNames(camera.Get()), Names{"word"});
    // A scale of zero in x and y leaves nothing to see, so the entry is dropped although the text
    // is still set.
    text->transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(DrawnNames(camera.Get()), Names{});
}

TEST(ValidUtf8Test, KeepsWhatIsValidAndDropsTheRest) {
    struct Case {
        std::string in, out;
    };
    // An invalid sequence is dropped whole and the text around it is kept, so "stray  end" has
    // both of its spaces. E2 announces three bytes but only two are there. C0 AF is a two-byte
    // spelling of "/", which must take one byte. ED A0 80 would be U+D800, a surrogate, and F4 90
    // 80 80 would be U+110000, one past the last code point. The last case passes its length of 6,
    // because a string built from the bare literal would stop at the nul.
    const Case cases[] = {
        {"Great!", "Great!"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xF0\x9F\x8E\x89 yes", "\xF0\x9F\x8E\x89 yes"},
        {"cut \xE2\x82", "cut "},
        {"stray \x80\xBF end", "stray  end"},
        {"overlong \xC0\xAF", "overlong "},
        {"surrogate \xED\xA0\x80", "surrogate "},
        {"too big \xF4\x90\x80\x80", "too big "},
        {"\xFF\xFE", ""},
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
}
