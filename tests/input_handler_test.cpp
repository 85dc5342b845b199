/*
 * Taps tiles through InputHandler and checks which tile reaches the tray, what is logged, and what
 * ripple and sound follow. A typical test places tiles, calls UpdateBoardState so that covered
 * tiles are known, then presses a world point, which the camera turns into the screen point that
 * HandleTouch takes. The numbers rest on tiles one unit wide, centred on their column and row on
 * layer 0 and half a unit further on layer 1.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/InputHandler.h"
#include "platform/audio/audio.h"
#include "tray_fixture.h"

using namespace platform;
using Velmora::Corvanth::Managers::InputHandler;

namespace {

// Tiles, a tray and the tap input under an orthographic camera looking at the origin.
class InputTest : public TrayFixture {
  protected:
    // The handler is given no camera here, so the main one has to exist before the step that
    // starts it. Clearing the logs after that step lets the tests count entries from zero.
    InputTest() {
        auto cameraObject = Object::Create("Main Camera");
        cameraObject->transform().SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Camera>();
        camera->SetMain(true);
        input = Object::Create("InputHandler")->AddComponent<InputHandler>();
        tw.Step();
        tw.ClearLogs();
    }
    // Presses at a world point.
    void PressAt(float x, float y) { input->HandleTouch(camera->WorldToScreenPoint({x, y, 0})); }

    Ref<Camera> camera;
    Ref<InputHandler> input;
};

}  // namespace

TEST_F(InputTest, TheGreatestLayerUnderThePointWinsAndTheFirstFoundWinsATie) {
    BoardTile('a', 0, 0, 0);
    BoardTile('b', 0, 0, 1);  // at (0.5, 0.5), covering the first
    grid->UpdateBoardState();
    PressAt(0.25f, 0.25f);
    EXPECT_EQ(Tray(), "b");

    // These two tiles span 3.5 to 4.5 and 4.5 to 5.5, so a press at x = 4.5 touches both. They
    // share layer 0, and the tie goes to the one created first.
    auto left = BoardTile('c', 4, 0, 0);
    BoardTile('d', 5, 0, 0);
    grid->UpdateBoardState();
    PressAt(4.5f, 0);  // on the common edge
    EXPECT_EQ(tray->tilesInTray.back(), left);
}

TEST_F(InputTest, ACoveredTileIsRefusedWithItsTwoLogLines) {
    // This tile spans 0 to 1 on both axes and the lower one -0.5 to 0.5, so a press at -0.3 misses
    // the cover but hits a covered tile.
    BoardTile('a', 0, 0, 0);
    BoardTile('b', 0, 0, 1);
    grid->UpdateBoardState();
    PressAt(-0.3f, -0.3f);  // on the lower tile only
    ASSERT_EQ(tw.logs().Entries().size(), 2u);
    EXPECT_EQ(tw.logs().Entries()[0].text, "[InputDebugger] Raycast hit object: Tile at Layer Z: 0");
    EXPECT_EQ(
        tw.logs().Entries()[1].text,
        "[InputDebugger] BLOCKED: You clicked a tile at Layer Z: 0, but its logic says it is covered by "
        "tiles above it!");
    EXPECT_EQ(tw.logs().Entries()[1].level, LogLevel::Warning);
    EXPECT_EQ(Tray(), "");
}

TEST_F(InputTest, EmptySpaceAndCollidersWithoutATileAreReported) {
    PressAt(30, 30);
    EXPECT_TRUE(tw.logs().Contains(
        LogLevel::Info, "[InputDebugger] Clicked empty space. No 2D Colliders found at that position."));
    Object::Create("Wall")->AddComponent<BoxCollider2D>();
    PressAt(0, 0);
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Warning,
                                   "[InputDebugger] Hit colliders, but none had a TileView script."));
}

TEST_F(InputTest, ATileFlyingBackToTheBoardCannotBeTakenUntilItLands) {
    auto tile = BoardTile('a', 2, 0, 0);
    grid->UpdateBoardState();
    PressAt(2, 0);
    tw.StepSeconds(0.2);
    tray->UndoLastTile();
    // The first press may have logged a success too, so it is cleared before the press that must
    // be refused. That press aims at the tile's position in mid-flight, not at its cell.
    tw.ClearLogs();
    PressAt(tile->transform().position().x, tile->transform().position().y);
    EXPECT_FALSE(tw.logs().Contains("[InputDebugger] SUCCESS: Clicked valid tile! Sending to Tray..."));
    EXPECT_EQ(Tray(), "");
    tw.StepSeconds(0.2);
    PressAt(2, 0);
    EXPECT_EQ(Tray(), "a");
}

TEST_F(InputTest, AFullTrayRefusalLogsInOrder) {
    tray->maxCapacity = 1;
    BoardTile('a', 0, 0, 0);
    BoardTile('b', 3, 0, 0);
    grid->UpdateBoardState();
    PressAt(0, 0);
    tw.ClearLogs();
    PressAt(3, 0);
    std::vector<std::string> texts;
    for (auto& e : tw.logs().Entries())
        texts.push_back(e.text);
    // The success line comes before the tray's refusal: it means that the tile was handed over,
    // not that the tray took it.
    EXPECT_EQ(texts,
              (std::vector<std::string>{"[InputDebugger] Raycast hit object: Tile at Layer Z: 0",
                                        "[InputDebugger] SUCCESS: Clicked valid tile! Sending to Tray...",
                                        "Tray is full! Game Over condition."}));
}

TEST_F(InputTest, TheRippleReachesTilesWhoseCollidersOverlapTheCircle) {
    BoardTileAt('a', {0, 0, 0}, 0);
    auto near = BoardTileAt('b', {1.9f, 0, 0}, 0);  // its edge 1.4 from the centre
    auto far = BoardTileAt('c', {-2.1f, 0, 0}, 0);  // its edge 1.6 away
    auto covered = BoardTileAt('d', {0, 1.2f, 0}, 0);
    BoardTileAt('e', {0.3f, 1.9f, 0}, 1);
    grid->UpdateBoardState();
    // Being covered must not keep a tile out of the ripple. This one starts 0.7 from the centre
    // and lies partly under the layer 1 tile, so it grows although it cannot be tapped.
    ASSERT_FALSE(covered->Data()->isClickable);
    PressAt(0, 0);
    ASSERT_EQ(Tray(), "a");
    tw.Step(3);
    EXPECT_GT(near->transform().localScale().x, 1);
    EXPECT_GT(covered->transform().localScale().x, 1);
    EXPECT_EQ(far->transform().localScale().x, 1);
}

TEST_F(InputTest, AnAcceptedTapPlaysTheTilePlaceSoundAndARefusedOneNone) {
    auto audio = Object::Create("AudioManager")->AddComponent<AudioManager>();
    audio->tilePlaceSfx = std::make_shared<AudioClip>("tile_place", 0.1f);
    tray->maxCapacity = 1;
    BoardTile('a', 0, 0, 0);
    BoardTile('b', 3, 0, 0);
    grid->UpdateBoardState();
    Audio::Capture sounds;
    PressAt(0, 0);
    PressAt(3, 0);
    ASSERT_EQ(sounds.Plays().size(), 1u);
    EXPECT_EQ(sounds.Plays()[0].clip, audio->tilePlaceSfx);
}

TEST_F(InputTest, WithoutATrayOrACameraPressesAreIgnored) {
    BoardTile('a');
    grid->UpdateBoardState();
    input->trayManager = {};
    PressAt(0, 0);
    // The tray is put back so that the missing camera is the one reason left for ignoring the next
    // press.
    input->trayManager = tray;
    input->mainCam = {};
    input->HandleTouch({540, 960, 0});
    EXPECT_TRUE(tw.logs().Entries().empty());
    EXPECT_EQ(Tray(), "");
}

TEST_F(InputTest, APerspectiveCameraIsReportedOnce) {
    camera->SetOrthographic(false);
    // The fixture's own handler started while the camera was still orthographic, so the error
    // comes from this second one. Three steps would show a report repeated on each frame as a
    // count above 1.
    auto second = Object::Create("Input")->AddComponent<InputHandler>();
    tw.Step(3);
    int errors = 0;
    for (auto& e : tw.logs().Entries())
        errors +=
            e.level == LogLevel::Error && e.text.starts_with("CRITICAL: Main Camera is set to Perspective!");
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(second->mainCam, camera);
}

TEST_F(InputTest, TheShuffleSwitchesTapsOffUntilItEnds) {
    BoardTile('a', 0, 0, 0);
    BoardTile('b', 3, 0, 0);
    grid->UpdateBoardState();
    grid->ShuffleBoard();
    // Taps go off within the ShuffleBoard call itself, before another frame runs.
    EXPECT_FALSE(input->enabled());
    tw.StepSeconds(0.8);
    EXPECT_TRUE(input->enabled());
}
