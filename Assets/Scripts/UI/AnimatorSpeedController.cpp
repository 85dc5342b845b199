/*
 * Looks up the state machine once at creation, then writes animationSpeed only on frames where the
 * two differ.
 */
#include "Assets/Scripts/UI/AnimatorSpeedController.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void AnimatorSpeedController::OnCreate() {
    anim = GetComponent<AnimationStateMachine>();
}

void AnimatorSpeedController::OnFrame() {
    if (anim && anim->speed() != animationSpeed) anim->SetSpeed(animationSpeed);
}

}  // namespace Velmora::Corvanth::UI
