#pragma once

#include <string>

#include "platform/base/math.h"
#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {

// Starts a Transition to its scene with its duration and colour; bound to a button.
class SceneTransition : public platform::Component {
  public:
    std::string scene = "<Insert scene name>";
    // Whole transition in seconds: half fading in, half fading out.
    float duration = 1.0f;
    platform::Color color = platform::Color::Black();

    void PerformTransition();
};

}  // namespace Velmora::Corvanth::UI
