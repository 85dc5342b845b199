/*
 * Gives static access to the current world's screen state: size and safe area are read from it,
 * and orientation requests are written to it. Each setter stores the value and also appends a text
 * entry to orientationCalls, even when the value is unchanged, so the list keeps repeats and
 * order.
 */
#include "platform/core/screen.h"

#include <fmt/format.h>

#include "platform/core/world.h"

namespace platform {

int Screen::Width() {
    return World::Current().screen().width;
}
int Screen::Height() {
    return World::Current().screen().height;
}
Rect Screen::SafeArea() {
    return World::Current().screen().safeArea;
}

void Screen::SetAutorotateLandscapeLeft(bool on) {
    auto& s = World::Current().screen();
    s.autorotateLandscapeLeft = on;
    s.orientationCalls.push_back(fmt::format("landscapeLeft={}", on ? 1 : 0));
}
void Screen::SetAutorotateLandscapeRight(bool on) {
    auto& s = World::Current().screen();
    s.autorotateLandscapeRight = on;
    s.orientationCalls.push_back(fmt::format("landscapeRight={}", on ? 1 : 0));
}
void Screen::SetAutorotatePortraitUpsideDown(bool on) {
    auto& s = World::Current().screen();
    s.autorotatePortraitUpsideDown = on;
    s.orientationCalls.push_back(fmt::format("portraitUpsideDown={}", on ? 1 : 0));
}
void Screen::SetAutorotatePortrait(bool on) {
    auto& s = World::Current().screen();
    s.autorotatePortrait = on;
    s.orientationCalls.push_back(fmt::format("portrait={}", on ? 1 : 0));
}
void Screen::SetOrientation(Orientation o) {
    auto& s = World::Current().screen();
    s.orientation = o;
    // The enum is logged as its number, so LandscapeLeft is recorded as "orientation=2".
    s.orientationCalls.push_back(fmt::format("orientation={}", static_cast<int>(o)));
}

}  // namespace platform
