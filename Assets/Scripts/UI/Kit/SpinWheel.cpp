/*
 * Turns the wheel a frame at a time in a routine, guarded by a flag that a finished or cut-off
 * spin clears.
 */
#include "Assets/Scripts/UI/Kit/SpinWheel.h"

#include "platform/core/world.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

namespace {
constexpr float kSpinTime = 3.0f;
constexpr float kTurnDegrees = 270.0f;
}  // namespace

void SpinWheel::Spin() {
    if (m_spinning || spinCurve.keys().empty()) return;
    StartRoutine(SpinRoutine());
}

void SpinWheel::OnDisable() {
    // Switching the component off leaves its routine running; deactivating the object ends it.
    if (!object().activeInHierarchy()) m_spinning = false;
}

Routine SpinWheel::SpinRoutine() {
    m_spinning = true;
    float timer = 0;
    const float startAngle = transform().rotationZ();
    while (timer < kSpinTime) {
        transform().SetRotationZ(startAngle + spinCurve.Evaluate(timer / kSpinTime) * kTurnDegrees);
        timer += Time::DeltaTime();
        co_await EndOfFrame{};
    }
    // The last pass evaluates the curve short of its end, so the final angle is set outright: a
    // start at 30° ends at 300°.
    transform().SetRotationZ(startAngle + kTurnDegrees);
    m_spinning = false;
}

}  // namespace Velmora::Corvanth::UI
