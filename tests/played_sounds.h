#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio.h"

// Names of the effect clips played as one-shots while the capture was installed, in order.
inline std::vector<std::string> PlayedEffects(const platform::Audio::Capture& capture) {
    std::vector<std::string> names;
    for (const auto& play : capture.Plays())
        if (play.oneShot && play.clip) names.push_back(play.clip->name());
    return names;
}
