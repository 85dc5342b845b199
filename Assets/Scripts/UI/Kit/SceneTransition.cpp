/*
 * Hands its configured scene, duration and colour unchanged to the static loader.
 */
#include "Assets/Scripts/UI/Kit/SceneTransition.h"

#include "Assets/Scripts/UI/Kit/Transition.h"

namespace Velmora::Corvanth::UI {

void SceneTransition::PerformTransition() {
    Transition::LoadLevel(scene, duration, color);
}

}  // namespace Velmora::Corvanth::UI
