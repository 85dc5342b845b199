#pragma once

#include <optional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

// The screen point at the centre of the rectangle of the active object at `path`; none when there is
// no such object on a canvas.
inline std::optional<platform::Vec2> ScreenCentreOf(const std::string& path) {
    auto object = platform::Object::FindActive(path);
    if (!object) return std::nullopt;
    auto rect = object->GetComponent<platform::UIRect>();
    auto canvas = platform::Canvas::Of(*object);
    if (!rect || !canvas) return std::nullopt;
    auto corners = rect->GetWorldCorners();
    platform::Vec3 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, corners[0].z};
    return platform::UIPoints::WorldToScreenPoint(canvas->camera(), centre);
}
