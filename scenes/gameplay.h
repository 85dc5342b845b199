#pragma once

#include "platform/template.h"

namespace scenes {

// The tile object: TileView, a sprite renderer and a one-unit box collider, with the base and icon
// renderers on child objects and the four skins of the tile body.
platform::Template MakeTileTemplate();

// The gameplay scene's objects: main camera with its fitter, board builder, board list and snapshot.
void BuildGameplay();

}  // namespace scenes
