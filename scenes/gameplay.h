#pragma once

#include "platform/core/template.h"
#include "platform/render/camera.h"

namespace scenes {

// The tile object: TileView, a sprite renderer, a one-unit box collider and a sorting group that
// draws the tile whole, with the base and icon renderers on child objects and the four skins of the
// tile body.
platform::Template MakeTileTemplate();

// The interface half of the gameplay scene: the main UI canvas drawn through `camera` with its scaler
// and the event system, the tray with its slots, the top bar with the progress bar, the progress
// counter and the tap input.
void BuildTrayAndProgress(platform::Ref<platform::Camera> camera);

// The gameplay scene's objects: main camera with its fitter, board builder, board list and snapshot.
void BuildGameplay();

}  // namespace scenes
