/*
 * Constructing a LargestLevel starts a headless world, loads the gameplay scene at level 30 and
 * runs it for 2.5 seconds. It then keeps the tray, the input handler and one clickable tile, ready
 * for a benchmark to act on.
 */
#pragma once

#include "Assets/Scripts/Core/TileView.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/InputHandler.h"
#include "platform/headless/test_world.h"
#include "platform/store/prefs.h"
#include "scenes/scenes.h"

namespace Velmora::Corvanth::Bench {

// The gameplay scene with the largest shipped level built and dropped in, on the store that
// `options` names.
struct LargestLevel {
    explicit LargestLevel(const platform::headless::TestWorld::Options& options = {}) : tw(options) {
        scenes::RegisterAll();
        // Set before LoadScene, so the stored number is already in place when the scene starts.
        platform::Prefs::SetInt("CurrentLevel", 30);
        tw.world().LoadScene("Gameplay");
        tw.Step();
        tw.StepSeconds(2.5);
        tray = platform::Object::FindFirstOfType<Core::TrayManager>();
        input = platform::Object::FindFirstOfType<Managers::InputHandler>();
        // The first clickable view found wins; with none, `tile` keeps its default value.
        for (auto& view : platform::Object::FindAllOfType<Core::TileView>())
            if (view->Data()->isClickable) {
                tile = view;
                break;
            }
    }
    // Declared first, so it is destroyed last, after the references below.
    platform::headless::TestWorld tw;
    platform::Ref<Core::TrayManager> tray;
    platform::Ref<Managers::InputHandler> input;
    platform::Ref<Core::TileView> tile;
};

}  // namespace Velmora::Corvanth::Bench
