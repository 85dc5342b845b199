#pragma once

#include "platform/core/object.h"
#include "platform/render/animation.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// A carousel of three pages with a page counter, previous and next arrows, and a state machine on
// `levelGroup` that plays the page changes ("Animation1" to "Animation4").
class LevelScene : public platform::Component {
  public:
    // Each arrow carries an AnimatedButton and at least two images among itself and its descendants.
    platform::Ref<platform::Object> prevLevelButton;
    platform::Ref<platform::Object> nextLevelButton;
    platform::Ref<platform::Object> levelGroup;
    platform::Ref<platform::TextLabel> levelText;
    static constexpr int numLevelIndexes = 3;

    void ShowNextLevels();
    void ShowPreviousLevels();
    void EnablePrevLevelButton();
    void DisablePrevLevelButton();
    void EnableNextLevelButton();
    void DisableNextLevelButton();

  protected:
    void OnCreate() override;

  private:
    // Shows the new page and plays `state` unless it is already the current one; false when a piece
    // that the page move needs is missing.
    bool MoveTo(int index, const char* state);
    void SetLevelText(int page);

    int m_currentLevelIndex = 0;
    platform::Ref<platform::AnimationStateMachine> m_animator;
};

}  // namespace Velmora::Corvanth::UI
