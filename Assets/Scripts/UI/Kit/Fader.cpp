/*
 * Moves the group's alpha toward 1 or 0 a frame at a time; both directions share one routine,
 * which differs only in its target.
 */
#include "Assets/Scripts/UI/Kit/Fader.h"

#include "platform/core/world.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void Fader::OnCreate() {
    m_fadeGroup = GetComponent<UIGroup>();
}

void Fader::FadeIn() {
    StartRoutine(RunFadeIn());
}

void Fader::FadeOut() {
    StartRoutine(RunFadeOut());
}

Routine Fader::RunFadeIn() {
    return RunFade(1);
}

Routine Fader::RunFadeOut() {
    return RunFade(0);
}

Routine Fader::RunFade(float target) {
    if (!m_fadeGroup) co_return;
    float time = 0;
    // Starting from the current alpha lets a fade begin part-way: from 0.4 to 1, half the duration
    // gives 0.7.
    const float start = m_fadeGroup->alpha;
    while (time < duration) {
        time += Time::DeltaTime();
        if (!m_fadeGroup) co_return;
        m_fadeGroup->alpha = start + (target - start) * math::Clamp01(time / duration);
        co_await EndOfFrame{};
    }
    if (!m_fadeGroup) co_return;
    const bool on = target == 1;
    m_fadeGroup->interactable = on;
    m_fadeGroup->blocksRaycasts = on;
}

}  // namespace Velmora::Corvanth::UI
