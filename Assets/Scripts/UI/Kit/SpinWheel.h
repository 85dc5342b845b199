#pragma once

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/animation.h"

namespace Velmora::Corvanth::UI {

// Turns its object three quarters of a turn about the screen axis in 3 s along its curve.
class SpinWheel : public platform::Component {
  public:
    // Fraction of the 270° turn reached at t × 3 s, for t in 0..1; without keys the wheel does not turn.
    platform::Curve spinCurve;

    // Starts a spin unless one is running.
    void Spin();

  protected:
    // A spin cut off by deactivating the object leaves the wheel free to spin again.
    void OnDisable() override;

  private:
    platform::Routine SpinRoutine();

    bool m_spinning = false;
};

}  // namespace Velmora::Corvanth::UI
