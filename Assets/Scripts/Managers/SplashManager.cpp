/*
 * Runs the splash as one routine: Sequence waits for the studio logo's fades and hold, then lets
 * the game logo's fade run beside a held scene load. One loop moves the bar while time or load is
 * outstanding, and a second fills it. Only then may the load activate, and unassigned logos or bar
 * just drop their own steps.
 */
#include "Assets/Scripts/Managers/SplashManager.h"

#include <algorithm>

#include "platform/base/math.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;

float SplashManager::LoadingBarStep(float bar, float timer, float minimumTime, float progressShare,
                                    float deltaTime) {
    // A minimum time of 0 counts as fully elapsed, which avoids the division. With bar 0, timer 1
    // of 2 seconds, load share 0.4 and a frame of 0.02 s, the target is 0.4 and the bar moves to
    // 0.04.
    float timeShare = minimumTime > 0 ? timer / minimumTime : 1.0f;
    return math::MoveTowards(bar, std::min(timeShare, progressShare), kBarLoadingSpeed * deltaTime);
}

void SplashManager::OnCreate() {
    auto camera = Camera::Main();
    if (!camera) return;
    camera->SetClearMode(CameraClearMode::SolidColor);
    camera->SetBackgroundColor({0, 0, 0, 1});
}

void SplashManager::OnFirstFrame() {
    StartRoutine(Sequence());
}

Routine SplashManager::Fade(Ref<UIGroup> group, float from, float to, float duration) {
    if (!group) co_return;
    float t = 0;
    while (t < duration) {
        t += Time::DeltaTime();
        group->alpha = from + (to - from) * math::Clamp01(t / duration);
        co_await NextFrame{};
        // A logo removed mid-fade ends the fade instead of writing to nothing.
        if (!group) co_return;
    }
    // A duration of 0 skips the loop, so this line alone sets the final value.
    group->alpha = to;
}

Routine SplashManager::Sequence() {
    if (studioLogoGroup) studioLogoGroup->alpha = 0;
    if (gameLogoGroup) gameLogoGroup->alpha = 0;
    if (loadingBarSlider) loadingBarSlider->SetValue(0);

    if (studioLogoGroup) co_await StartRoutine(Fade(studioLogoGroup, 0, 1, studioFadeInTime));
    if (studioLogoGroup) co_await WaitSeconds{studioHoldTime};
    if (studioLogoGroup) co_await StartRoutine(Fade(studioLogoGroup, 1, 0, studioFadeOutTime));
    if (gameLogoGroup) StartRoutine(Fade(gameLogoGroup, 0, 1, gameFadeInTime));

    auto load = SceneManager::LoadSceneAsync(nextScene);
    // Must be set before the waiting loop, which counts the load as ready at 0.9; progress 0.45
    // therefore gives a share of 0.5.
    if (load) load->allowSceneActivation = false;

    float timer = 0;
    while (timer < minimumLoadingTime || (load && load->progress < kLoadHoldProgress)) {
        float dt = Time::DeltaTime();
        timer += dt;
        float progressShare = load ? load->progress / kLoadHoldProgress : 1.0f;
        if (loadingBarSlider)
            loadingBarSlider->SetValue(
                LoadingBarStep(loadingBarSlider->value(), timer, minimumLoadingTime, progressShare, dt));
        co_await NextFrame{};
    }
    while (loadingBarSlider && loadingBarSlider->value() < 1) {
        loadingBarSlider->SetValue(
            math::MoveTowards(loadingBarSlider->value(), 1, kBarFillSpeed * Time::DeltaTime()));
        co_await NextFrame{};
    }
    co_await WaitSeconds{kHandOverDelay};

    if (load)
        load->allowSceneActivation = true;
    else
        SceneManager::LoadScene(nextScene);
}

}  // namespace Velmora::Corvanth::Managers
