/*
 * Checks how the camera is sized and placed around the tile views, and which tray anchor is
 * written to the preferences. A test spans a board with two corner tiles, calls FocusOnBoard and
 * compares the result with figures worked out for a 1080 by 1920 screen. The size is settled
 * first, the camera position follows from it, and the anchor follows from both.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/Core/CameraAutoFitter.h"
#include "board_fixture.h"
#include "platform/store/prefs.h"

using namespace Velmora::Corvanth::Core;
using platform::Vec3;

class CameraFitTest : public BoardFixture {
  protected:
    CameraFitTest() {
        auto object = platform::Object::Create("Main Camera");
        // The start is off-centre on purpose, so that a camera that was moved can be told from one
        // left alone.
        object->transform().SetPosition({1, 2, -10});
        camera = object->AddComponent<platform::Camera>();
        camera->SetMain(true);
        fitter = object->AddComponent<CameraAutoFitter>();
    }
    // Tiles at the corners of this span of world positions.
    void Span(float x0, float y0, float x1, float y1) {
        AddView(Record(0, {0, 0, 0}, {x0, y0, 0}));
        AddView(Record(0, {0, 0, 0}, {x1, y1, 0}));
    }
    Vec3 CameraPosition() { return camera->transform().position(); }
    float TrayX() { return platform::Prefs::GetFloat(CameraAutoFitter::TRAY_X_KEY); }
    float TrayY() { return platform::Prefs::GetFloat(CameraAutoFitter::TRAY_Y_KEY); }

    platform::Ref<platform::Camera> camera;
    platform::Ref<CameraAutoFitter> fitter;
};

TEST_F(CameraFitTest, WorkedExampleOnAPortraitScreen) {
    Span(0, 0, 5, 7);
    fitter->FocusOnBoard();
    // The five-unit span falls under the minimum width, so the size is 4 / 0.5625 = 7.1111. The
    // board's centre, y = 3.5, goes to 40 % of the height, which puts the camera at 3.5 + 0.1 *
    // 14.2222 = 4.9222. The anchor at 85 % is 4.9222 + 0.35 * 14.2222 = 9.9.
    EXPECT_NEAR(camera->orthographicSize(), 7.1111f, 1e-4f);
    EXPECT_NEAR(CameraPosition().x, 2.5f, 1e-5f);
    EXPECT_NEAR(CameraPosition().y, 4.9222f, 1e-4f);
    EXPECT_EQ(CameraPosition().z, -10);
    EXPECT_NEAR(TrayX(), 2.5f, 1e-5f);
    EXPECT_NEAR(TrayY(), 9.9f, 1e-4f);
}

TEST_F(CameraFitTest, WidthOrHeightDecidesTheSize) {
    struct Case {
        const char* what;
        float x1, y1;
        float size;
    };
    const float a = 1080.0f / 1920.0f;
    // The larger demand wins. The wide board needs (11 + 2) / 2 = 6.5 across, or 11.56 after
    // division by the aspect; the tall one needs (20 + 2) / 2 = 11, more than the 7.11 its width
    // asks for.
    for (const Case& c : {Case{"single tile: seven-unit minimum", 0, 0, 4 / a},
                          Case{"wide board", 11, 2, 6.5f / a}, Case{"tall narrow board", 1, 20, 11}}) {
        // The views of the previous case must be gone at once, or they would still count towards
        // the measured board.
        for (auto& view : Views())
            platform::Object::DestroyImmediate(view->objectRef());
        Span(0, 0, c.x1, c.y1);
        fitter->FocusOnBoard();
        EXPECT_NEAR(camera->orthographicSize(), c.size, 1e-4f) << c.what;
    }
    // The single tile lands at 40 % of the screen height and the anchor at 85 %.
    for (auto& view : Views())
        platform::Object::DestroyImmediate(view->objectRef());
    Span(0, 0, 0, 0);
    fitter->FocusOnBoard();
    const float s = camera->orthographicSize();
    EXPECT_NEAR((0 - (CameraPosition().y - s)) / (2 * s), 0.4f, 1e-5f);
    EXPECT_NEAR((TrayY() - (CameraPosition().y - s)) / (2 * s), 0.85f, 1e-5f);
}

// A board may fill at most its share of the screen height; the default share of 1 never binds.
TEST_F(CameraFitTest, TheHeightShareBindsOnlyWhenSet) {
    Span(0, 0, 5, 7);
    // The board is 7 + 1 = 8 units high, so half the screen means a view of 16 and a size of 8. At
    // 0.9 the height asks for just 4.44, and the width decides again.
    fitter->boardHeightScreenPercent = 0.5f;
    fitter->FocusOnBoard();
    EXPECT_NEAR(camera->orthographicSize(), 8, 1e-4f);
    fitter->boardHeightScreenPercent = 0.9f;
    fitter->FocusOnBoard();
    EXPECT_NEAR(camera->orthographicSize(), 7.1111f, 1e-4f);
}

TEST_F(CameraFitTest, SwitchesKeepSizeOrPositionAndStillWriteTheAnchor) {
    Span(0, 0, 5, 7);
    fitter->autoScale = false;
    fitter->trayScreenPercentY = 0.15f;
    fitter->FocusOnBoard();
    EXPECT_EQ(camera->orthographicSize(), 5);
    EXPECT_NEAR(CameraPosition().y, 3.5f + 1, 1e-5f);
    EXPECT_NEAR(TrayY(), 4.5f - 3.5f, 1e-5f);

    // The tray share of 0.15 is still set from above. With the position switches off, the anchor
    // follows the camera where it stands: 8 - 0.35 * 14.2222 = 3.02.
    fitter->autoScale = true;
    fitter->autoPositionX = false;
    fitter->autoPositionY = false;
    camera->transform().SetPosition({-3, 8, -10});
    fitter->FocusOnBoard();
    EXPECT_EQ(CameraPosition(), (Vec3{-3, 8, -10}));
    EXPECT_NEAR(camera->orthographicSize(), 7.1111f, 1e-4f);
    EXPECT_EQ(TrayX(), -3);
    EXPECT_NEAR(TrayY(), 8 + 2 * 7.1111f * (0.15f - 0.5f), 1e-4f);
}

TEST_F(CameraFitTest, NoTilesLeavesCameraAndAnchorAlone) {
    platform::Prefs::SetFloat(CameraAutoFitter::TRAY_Y_KEY, 3.25f);
    fitter->FocusOnBoard();
    EXPECT_EQ(CameraPosition(), (Vec3{1, 2, -10}));
    EXPECT_EQ(camera->orthographicSize(), 5);
    EXPECT_EQ(TrayY(), 3.25f);
    EXPECT_FALSE(platform::Prefs::HasKey(CameraAutoFitter::TRAY_X_KEY));
}
