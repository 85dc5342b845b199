#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {
class TutorialUI;
}

namespace Velmora::Corvanth::Managers {

// The first-level tutorial as a numbered state machine: Wrenna's messages in the home menu (states 0
// to 2, the farewell 99 and 100) and in the first level (3 to 15), and the gates that board input
// and the power-ups obey meanwhile. The first instance survives scene loads while the tutorial runs;
// a copy brought by a later scene destroys itself at creation, and the manager destroys itself when
// the tutorial ends.
class TutorialManager : public platform::Component {
  public:
    // The running manager; tests false once its object is destroyed.
    static platform::Ref<TutorialManager> Instance() { return instance_; }

    // Read before any other gate: the gates mean nothing while the tutorial is not active.
    bool IsTutorialActive() const { return isTutorialActive_; }
    int CurrentState() const { return currentState_; }
    // While true, board input accepts only tiles whose id is AllowedTileID (-1: none).
    bool BlockBoardInput() const { return blockBoardInput_; }
    int AllowedTileID() const { return allowedTileID_; }
    // Power-ups the tutorial lets the player use, for free.
    bool AllowUndo() const { return allowUndo_; }
    bool AllowShuffle() const { return allowShuffle_; }
    bool AllowHint() const { return allowHint_; }

    // Accepted taps counted in the free play of state 7; the scene may give it a start value.
    int freePlayMovesMade = 0;

    // Binds the scene's speech-bubble view: hides it when the tutorial is not active, else shows it
    // and applies the state.
    void RegisterUI(platform::Ref<UI::TutorialUI> ui);
    // One state on, or to `nextState`; saved at once and applied.
    void AdvanceState();
    void AdvanceState(int nextState);
    // Applies the state again, for a board that has just been built.
    void ForceUpdateStateLogic();
    // Ends the tutorial for good: opens every gate and never starts again.
    void EndTutorialEarly();
    // An accepted tap on the board; the id is not used.
    void NotifyTileClicked(int id);
    // A free power-up use: "Undo", "Shuffle" or "Hint".
    void NotifyPowerupUsed(std::string_view type);
    // The home menu opened again after the first level: the farewell, in memory only.
    void NotifyReturnedHome();

    static constexpr const char* TUTORIAL_STATE_KEY = "TutorialState";
    static constexpr const char* TUTORIAL_COMPLETED_KEY = "TutorialCompleted";
    static constexpr int kFarewellState = 99;
    static constexpr int kEndState = 100;
    static constexpr int kReadyState = 14;
    // Delay between the guided triple's third tap and the next message.
    static constexpr float kGuidedTripleAdvanceDelay = 0.5f;

  protected:
    void OnCreate() override;

  private:
    // A lifted object and what its canvas was before, so clearing can put it back.
    struct Highlight {
        platform::Ref<platform::Object> target;
        bool addedCanvas = false;
        bool addedRaycaster = false;
        bool overrideSorting = false;
        std::string sortingLayerName;
        int sortingOrder = 0;
    };

    void CheckTutorialStatus();
    void UpdateStateLogic();
    void ApplyHomeState(UI::TutorialUI& ui);
    void ApplyGameplayState(UI::TutorialUI& ui);
    void StartGuidedTriple();
    void HighlightUI(platform::Ref<platform::Object> target);
    void ClearAllHighlights();
    void SaveState();

    static inline platform::Ref<TutorialManager> instance_;

    bool isTutorialActive_ = false;
    int currentState_ = -1;
    bool blockBoardInput_ = false;
    int allowedTileID_ = -1;
    bool allowUndo_ = false;
    bool allowShuffle_ = false;
    bool allowHint_ = false;
    platform::Ref<UI::TutorialUI> currentUI;
    int tilesClickedInPhase5 = 0;
    std::vector<Highlight> highlightedUIElements;
};

}  // namespace Velmora::Corvanth::Managers
