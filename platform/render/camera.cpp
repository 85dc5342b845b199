/*
 * Picks the main camera and converts points between viewport, screen and world. The conversions
 * read the screen size and camera position through Mapping on each call, so they follow a resize
 * or a moved camera. ScreenToWorldPoint and WorldToScreenPoint undo each other, apart from
 * rounding.
 */
#include "platform/render/camera.h"

#include "platform/core/world.h"

namespace platform {

Ref<Camera> Camera::Main() {
    for (const auto& camera : Object::FindAllOfType<Camera>())
        if (camera->isMain() && camera->enabled()) return camera;
    return {};
}

Color Camera::ClearColor() const {
    return clearMode_ == CameraClearMode::SolidColor ? backgroundColor_ : Color::Black();
}

ViewMapping Camera::Mapping() const {
    const ScreenState& screen = World::Current().screen();
    ViewMapping view;
    view.cameraPosition = transform().position();
    view.screenWidth = static_cast<float>(screen.width);
    view.screenHeight = static_cast<float>(screen.height);
    // Only the height sets the scale: size 5 on 1920 pixels gives 1920 / 10 = 192 pixels per unit,
    // and a wider screen shows more of the world.
    view.pixelsPerUnit = view.screenHeight / (2 * orthographicSize_);
    return view;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const ViewMapping view = Mapping();
    const float unitsPerPixel = 2 * orthographicSize_ / view.screenHeight;
    return {view.cameraPosition.x + (screen.x - view.screenWidth / 2) * unitsPerPixel,
            view.cameraPosition.y + (screen.y - view.screenHeight / 2) * unitsPerPixel,
            view.cameraPosition.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const ViewMapping view = Mapping();
    const Vec2 p = view.WorldToScreen(world);
    return {p.x, p.y, world.z - view.cameraPosition.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const ViewMapping view = Mapping();
    return ScreenToWorldPoint({viewport.x * view.screenWidth, viewport.y * view.screenHeight, viewport.z});
}

}  // namespace platform
