/*
 * Steps a page index held between 0 and 2 and brings the counter, the animation and the arrows in
 * line with it. Each arrow handler clamps the new index, passes it to MoveTo and changes the
 * arrows only if that succeeds. The animation depends on direction: the middle page is entered by
 * "Animation1" going forward and by "Animation3" going back.
 */
#include "Assets/Scripts/UI/Kit/LevelScene.h"

#include <fmt/format.h>

#include <algorithm>

#include "Assets/Scripts/UI/Kit/AnimatedButton.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

namespace {

constexpr float kDisabledArrowAlpha = 40.0f / 255.0f;

void SetAlpha(Image& image, float alpha) {
    Color c = image.color();
    image.SetColor({c.r, c.g, c.b, alpha});
}

// The arrow's first two images (its own first) get the alphas, then its button the flag.
void ShowArrow(const Ref<Object>& arrow, float firstAlpha, float secondAlpha, bool interactable) {
    if (!arrow) return;
    auto images = arrow->GetComponentsInDescendants<Image>(false);
    // With fewer than two images the arrow stays wholly unchanged, its button's flag included.
    if (images.size() < 2) return;
    SetAlpha(*images[1], secondAlpha);
    SetAlpha(*images[0], firstAlpha);
    if (auto button = arrow->GetComponent<AnimatedButton>()) button->interactable = interactable;
}

}  // namespace

void LevelScene::OnCreate() {
    if (levelGroup) m_animator = levelGroup->GetComponent<AnimationStateMachine>();
}

void LevelScene::SetLevelText(int page) {
    if (levelText) levelText->SetText(fmt::format("{}/3", page));
}

bool LevelScene::MoveTo(int index, const char* state) {
    // Stored before the checks, so the index moves even when false is returned.
    m_currentLevelIndex = index;
    if (!levelText) return false;
    // Indexes count from 0 and the label from 1: index 2 reads "3/3".
    SetLevelText(index + 1);
    if (!m_animator) return false;
    if (m_animator->CurrentStateName() != state) m_animator->Play(state);
    return true;
}

void LevelScene::ShowNextLevels() {
    // On the last page min(2 + 1, 2) stays 2, and MoveTo then does not restart "Animation2" if it
    // is still current.
    const int index = std::min(m_currentLevelIndex + 1, numLevelIndexes - 1);
    if (index == 1) {
        if (!MoveTo(index, "Animation1")) return;
        EnablePrevLevelButton();
        EnableNextLevelButton();
    } else {
        if (!MoveTo(index, "Animation2")) return;
        DisableNextLevelButton();
    }
}

void LevelScene::ShowPreviousLevels() {
    const int index = std::max(m_currentLevelIndex - 1, 0);
    if (index == 1) {
        if (!MoveTo(index, "Animation3")) return;
        EnablePrevLevelButton();
        EnableNextLevelButton();
    } else {
        if (!MoveTo(index, "Animation4")) return;
        DisablePrevLevelButton();
    }
}

void LevelScene::EnablePrevLevelButton() {
    ShowArrow(prevLevelButton, 1, 1, true);
}

void LevelScene::DisablePrevLevelButton() {
    ShowArrow(prevLevelButton, 0, kDisabledArrowAlpha, false);
}

void LevelScene::EnableNextLevelButton() {
    ShowArrow(nextLevelButton, 1, 1, true);
}

void LevelScene::DisableNextLevelButton() {
    ShowArrow(nextLevelButton, 0, kDisabledArrowAlpha, false);
}

}  // namespace Velmora::Corvanth::UI
