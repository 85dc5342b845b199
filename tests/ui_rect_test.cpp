/*
 * Checks the layout arithmetic of UI rectangles and canvases with numbers that can be worked out
 * by hand. The fixture supplies a root canvas of 1080x1920 units and hangs rectangles under it;
 * tests set anchors, pivot, size or parent and compare local rectangles, world corners and screen
 * conversions. After a change of screen size, canvas mode or fitter, a canvas update is forced
 * before the results are read.
 */
#include <gtest/gtest.h>

#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

using namespace platform;

namespace {

void ExpectNear(Vec2 actual, Vec2 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

// Drops z, so a test that cares about depth has to check it separately.
void ExpectNear(Vec3 actual, Vec2 expected, float eps = 1e-3f) {
    ExpectNear(Vec2{actual.x, actual.y}, expected, eps);
}

// An overlay canvas at the reference resolution, so canvas units are screen pixels.
class UIRectTest : public ::testing::Test {
  protected:
    // Without a parent the rectangle goes under the canvas. The untouched defaults used by the
    // tests are a 100x100 rectangle centred on its parent, at (540, 960) on screen.
    Ref<UIRect> Child(const char* name, Ref<Object> parent = {}) {
        return EnsureUIRect(*Object::Create(name, parent ? parent : canvasObject));
    }

    // Members are built in declaration order: the world has to exist before an object is created,
    // and the object before its canvas.
    headless::TestWorld tw;
    Ref<Object> canvasObject = Object::Create("Canvas");
    Ref<Canvas> canvas = canvasObject->AddComponent<Canvas>();
};

}  // namespace

TEST(CanvasScalerTest, ScaleWithScreenSizeMatchingHalfway) {
    struct Case {
        float w, h, factor;
    };
    // At a match of 0.5 the factor is the geometric mean of the width and height ratios: 1080x2400
    // gives sqrt(1 * 1.25), and 2160x1920 gives sqrt(2 * 1).
    for (Case c : {Case{1080, 1920, 1}, Case{540, 960, 0.5f}, Case{1080, 2400, std::sqrt(1.25f)},
                   Case{2160, 1920, std::sqrt(2.0f)}, Case{1, 1, std::sqrt(1.0f / 1080 / 1920)}}) {
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize({c.w, c.h}, {1080, 1920}, 0.5f), c.factor, 1e-5f)
            << c.w << "x" << c.h;
    }
    // The ends of the match range: 0 uses width alone, 540 / 1080 = 0.5, and 1 uses height alone,
    // 1920 / 1920 = 1.
    EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize({540, 1920}, {1080, 1920}, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize({540, 1920}, {1080, 1920}, 1), 1.0f, 1e-6f);
}

TEST_F(UIRectTest, ScalerSizesTheRootCanvasToTheScreen) {
    auto scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    tw.SetScreenSize(540, 960);
    tw.Step();
    Canvas::ForceUpdateCanvases();
    auto rect = canvasObject->GetComponent<UIRect>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    // The rectangle is measured in canvas units, 540 / 0.5 = 1080, whereas the world corners below
    // are in screen pixels and end at (540, 960).
    EXPECT_FLOAT_EQ(rect->rect().width, 1080);
    EXPECT_FLOAT_EQ(rect->rect().height, 1920);
    auto corners = rect->GetWorldCorners();
    ExpectNear(corners[0], {0, 0});
    ExpectNear(corners[2], {540, 960});
}

TEST_F(UIRectTest, GeometryAndWorldCornersUnderAnchorsPivotAndScale) {
    auto r = Child("bar");
    r->SetAnchors({0, 0}, {1, 0});
    r->SetPivot({0.5f, 0});
    r->SetSizeDelta({-100, 200});
    r->SetAnchoredPosition({0, 50});

    // The anchors span the full width, so the width is 1080 - 100 = 980, and the centred pivot
    // puts the left edge at -490. The pivot sits at (540, 50) on screen, hence a left corner at 50
    // and a right one at 1030. Corners run bottom left, top left, top right, bottom right.
    EXPECT_EQ(r->rect(), (Rect{-490, 0, 980, 200}));
    ExpectNear(r->offsetMin(), {50, 50});
    ExpectNear(r->offsetMax(), {-50, 250});
    auto c = r->GetWorldCorners();
    ExpectNear(c[0], {50, 50});
    ExpectNear(c[1], {50, 250});
    ExpectNear(c[2], {1030, 250});
    ExpectNear(c[3], {1030, 50});

    // Local scale grows the rectangle around its pivot.
    r->transform().SetLocalScale({2, 2, 1});
    c = r->GetWorldCorners();
    // The half width doubles to 980 around x = 540, giving -440 and 1520. The pivot is on the
    // bottom edge, so the bottom stays at 50 and the top moves to 50 + 400.
    ExpectNear(c[0], {-440, 50});
    ExpectNear(c[2], {1520, 450});
}

TEST_F(UIRectTest, OffsetsStretchInsideTheParent) {
    auto r = Child("panel");
    r->StretchToParent();
    r->SetOffsetMin({10, 20});
    // The maximum offset is measured from the parent's upper right corner, so negative values move
    // inwards: 1080 - 30 = 1050 and 1920 - 40 = 1880.
    r->SetOffsetMax({-30, -40});
    EXPECT_FLOAT_EQ(r->rect().width, 1080 - 40);
    EXPECT_FLOAT_EQ(r->rect().height, 1920 - 60);
    ExpectNear(r->offsetMin(), {10, 20});
    ExpectNear(r->offsetMax(), {-30, -40});
    ExpectNear(r->GetWorldCorners()[0], {10, 20});
    ExpectNear(r->GetWorldCorners()[2], {1050, 1880});
}

TEST_F(UIRectTest, SetSizeWithCurrentAnchorsAcceptsNegativeSizes) {
    auto r = Child("fill");
    r->SetAnchors({0.25f, 0}, {0.75f, 1});
    r->SetSizeDelta({});
    r->SetSizeWithCurrentAnchors(Axis::Horizontal, 300);
    // The anchors already span half the parent, 540 units, so a width of 300 is stored as a size
    // delta of 300 - 540 = -240.
    EXPECT_FLOAT_EQ(r->sizeDelta().x, -240);
    EXPECT_FLOAT_EQ(r->rect().width, 300);
    EXPECT_FLOAT_EQ(r->rect().height, 1920);

    r->SetSizeWithCurrentAnchors(Axis::Horizontal, -50);
    EXPECT_FLOAT_EQ(r->rect().width, -50);
    auto c = r->GetWorldCorners();
    // With a width of -50 around x = 540 the "left" corner lies at 565 and the "right" one at 515.
    // That is why 550 counts as inside below and 570 does not.
    EXPECT_GT(c[0].x, c[3].x);
    // A mirrored rectangle still covers its area for hit-testing.
    EXPECT_TRUE(UIPoints::RectangleContainsScreenPoint(*r, {540 + 10, 960}, {}));
    EXPECT_FALSE(UIPoints::RectangleContainsScreenPoint(*r, {540 + 30, 960}, {}));
}

TEST_F(UIRectTest, AnchoredPositionIsKeptWhenTheParentResizes) {
    auto r = Child("corner");
    r->SetAnchors({1, 1}, {1, 1});
    r->SetAnchoredPosition({-100, -100});
    // An inactive rectangle must follow the resize as well, or it would show up in its old place
    // once activated.
    auto hidden = Child("hidden");
    hidden->SetAnchors({1, 0}, {1, 0});
    hidden->SetAnchoredPosition({-100, 100});
    hidden->object().SetActive(false);
    ExpectNear(r->transform().position(), {980, 1820});
    tw.SetScreenSize(540, 960);
    tw.Step();
    Canvas::ForceUpdateCanvases();
    // The distance of 100 from the anchored corner is kept, so on the smaller screen 540 - 100 =
    // 440 and 960 - 100 = 860.
    ExpectNear(r->transform().position(), {440, 860});
    ExpectNear(r->anchoredPosition(), {-100, -100});
    ExpectNear(hidden->transform().position(), {440, 100});
}

TEST_F(UIRectTest, MovingTheTransformMovesTheAnchoredPosition) {
    auto r = Child("slot");
    r->transform().SetPosition({600, 1000, 0});
    // The centre anchor is at (540, 960), so the anchored position is recomputed as (600 - 540,
    // 1000 - 960).
    ExpectNear(r->anchoredPosition(), {60, 40});
}

TEST_F(UIRectTest, ReparentingKeepsTheWorldPlacement) {
    auto a = Child("a");
    a->SetAnchoredPosition({200, 0});
    auto b = Child("b");
    b->SetAnchoredPosition({0, 300});
    b->object().SetParent(a->objectRef());
    ExpectNear(b->transform().position(), {540, 1260});
    // The forced layout must not move the rectangle again. It would if the anchored position had
    // not been rewritten for the new parent: 540 - 740 = -200 across, and still 300 up.
    Canvas::ForceUpdateCanvases();
    ExpectNear(b->transform().position(), {540, 1260});
    ExpectNear(b->anchoredPosition(), {-200, 300});
}

TEST_F(UIRectTest, EnvelopeParentCoversTheParentKeepingTheRatio) {
    struct Case {
        float ratio, w, h;
    };
    // The parent's ratio is 0.5625. A wider picture keeps the height of 1920 and overflows
    // sideways, a narrower one keeps the width and grows to 1080 / 0.25 = 4320, and an equal ratio
    // fits exactly.
    for (Case c : {Case{16.0f / 9, 1920 * 16.0f / 9, 1920}, Case{0.25f, 1080, 4320},
                   Case{1080.0f / 1920, 1080, 1920}}) {
        auto r = Child("bg");
        auto fitter = r->object().AddComponent<AspectRatioFitter>();
        fitter->aspectMode = AspectRatioFitter::Mode::EnvelopeParent;
        fitter->aspectRatio = c.ratio;
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(r->rect().width, c.w, 0.01f) << c.ratio;
        EXPECT_NEAR(r->rect().height, c.h, 0.01f) << c.ratio;
        ExpectNear(r->transform().position(), {540, 960});
        Object::DestroyImmediate(r->objectRef());
    }
}

TEST_F(UIRectTest, OverlayConversionsUseScreenPixels) {
    auto r = Child("box");
    EXPECT_EQ(UIPoints::WorldToScreenPoint({}, {12, 34, 5}), (Vec2{12, 34}));
    auto local = UIPoints::ScreenPointToLocalPointInRectangle(*r, {640, 1000}, {});
    ASSERT_TRUE(local);
    ExpectNear(*local, {100, 40});
    EXPECT_EQ(canvas->camera(), nullptr);

    // A zero scale cannot be inverted, so no local point exists and the conversion returns an
    // empty result instead of dividing by zero.
    r->transform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(UIPoints::ScreenPointToLocalPointInRectangle(*r, {640, 1000}, {}));
}

TEST_F(UIRectTest, CameraCanvasConversionsGoThroughTheCamera) {
    auto camObject = Object::Create("Main Camera");
    camObject->transform().SetPosition({0, 0, -10});
    auto cam = camObject->AddComponent<Camera>();
    cam->SetMain(true);
    canvas->renderMode = CanvasRenderMode::ScreenCamera;
    canvas->worldCamera = cam;
    // The camera stands at z = -10, so a plane distance of 10 puts the canvas at z = 0.
    canvas->planeDistance = 10;
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(canvas->camera(), cam);

    auto r = Child("slot");
    r->SetAnchoredPosition({100, 0});
    // The camera shows 10 world units over 1920 pixels, so 100 canvas units become 100 * 10 / 1920
    // world units. Converting back gives 540 + 100 = 640 pixels.
    ExpectNear(r->transform().position(), {100 * 10.0f / 1920, 0});
    EXPECT_NEAR(r->transform().position().z, 0, 1e-5f);
    ExpectNear(UIPoints::WorldToScreenPoint(cam, r->transform().position()), {640, 960}, 0.01f);
    auto local = UIPoints::ScreenPointToLocalPointInRectangle(*r, {640, 1010}, cam);
    ASSERT_TRUE(local);
    ExpectNear(*local, {0, 50}, 0.01f);
    ExpectNear(UIPoints::WorldToScreenPoint(cam, r->GetWorldCorners()[0]), {590, 910}, 0.01f);
}

TEST_F(UIRectTest, RootAndNestedCanvases) {
    auto popup = Child("popup");
    auto nested = popup->object().AddComponent<Canvas>();
    nested->overrideSorting = true;
    EXPECT_TRUE(canvas->isRootCanvas());
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas);
    // The lookup stops at the nearest canvas above an object, here the nested one and not the
    // root.
    EXPECT_EQ(Canvas::Of(*Child("leaf", popup->objectRef())->objectRef()), nested);
    // A nested canvas keeps its own rectangle inside the parent.
    EXPECT_FLOAT_EQ(popup->rect().width, 100);
    // Removes the component and leaves the popup object alive. The lookup below must skip the
    // nested canvas at once, as no step runs in between.
    Object::Destroy(Ref<Component>(nested));
    EXPECT_EQ(Canvas::Of(popup->object()), canvas);
}
