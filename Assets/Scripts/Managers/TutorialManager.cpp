/*
 * Drives the tutorial from one state number that is stored in the preferences and applied to
 * whichever view is bound. RegisterUI, the AdvanceState overloads and ForceUpdateStateLogic all
 * end in UpdateStateLogic, which drops the old highlights and lets the active scene's name choose
 * the home or gameplay step. Those steps set the texts and the input gates, and the Notify methods
 * feed player actions back in. The gates and tap counters live in memory only, so after a restart
 * just the state number is known.
 */
#include "Assets/Scripts/Managers/TutorialManager.h"

#include <algorithm>
#include <map>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Managers/LevelProgress.h"
#include "Assets/Scripts/Managers/ProcessWideService.h"
#include "Assets/Scripts/UI/TutorialUI.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;

namespace {

// The first component of type T on the object that is not on its way out.
template <class T>
Ref<T> LiveComponentOf(const Object& object) {
    // A component whose destruction was requested can still be listed, so a canvas that
    // ClearAllHighlights has just given up must not be taken for a usable one when the object is
    // lifted again.
    for (auto& component : object.GetComponents<T>())
        if (!component->IsDestroyRequested()) return component;
    return {};
}

// The states that the home and gameplay steps name: 0 to 15, the farewell and the end.
bool IsNamedState(int state) {
    return (state >= 0 && state <= 15) || state == TutorialManager::kFarewellState ||
           state == TutorialManager::kEndState;
}

}  // namespace

void TutorialManager::OnCreate() {
    if (!ClaimProcessWideInstance(*this, instance_)) return;
    CheckTutorialStatus();
}

void TutorialManager::CheckTutorialStatus() {
    // Either condition is enough. A player on level 2 without the completed flag gets it written
    // here, so later starts end on the flag alone.
    if (Prefs::GetInt(TUTORIAL_COMPLETED_KEY, 0) == 1 || LevelProgress::CurrentLevel() >= 2) {
        isTutorialActive_ = false;
        Prefs::SetInt(TUTORIAL_COMPLETED_KEY, 1);
        // Saved off the frame, in one write with the scene change's other writes.
        Prefs::SaveInBackgroundAtEndOfFrame();
        Object::Destroy(objectRef());
        return;
    }
    isTutorialActive_ = true;
    currentState_ = Prefs::GetInt(TUTORIAL_STATE_KEY, 0);
    // A state that no step names would show nothing and never end: the tutorial starts again.
    if (!IsNamedState(currentState_)) currentState_ = 0;
}

void TutorialManager::RegisterUI(Ref<UI::TutorialUI> ui) {
    // Bound even when the tutorial is inactive, and an empty reference simply unbinds the view;
    // UpdateStateLogic then does nothing until another view registers.
    currentUI = std::move(ui);
    if (!currentUI) return;
    if (!isTutorialActive_) {
        currentUI->object().SetActive(false);
        return;
    }
    currentUI->object().SetActive(true);
    UpdateStateLogic();
}

void TutorialManager::AdvanceState() {
    // From the farewell, 99, this gives 100, the end state, which ends the tutorial when applied
    // in the home scene.
    AdvanceState(currentState_ + 1);
}

void TutorialManager::AdvanceState(int nextState) {
    currentState_ = nextState;
    // Saved before it is applied, because applying can advance again or end the tutorial.
    // Advancing to 8 in the gameplay scene stores 8, and the nested call then stores 14.
    SaveState();
    UpdateStateLogic();
}

void TutorialManager::SaveState() {
    Prefs::SetInt(TUTORIAL_STATE_KEY, currentState_);
    Prefs::Save();
}

void TutorialManager::ForceUpdateStateLogic() {
    UpdateStateLogic();
}

void TutorialManager::UpdateStateLogic() {
    if (!currentUI) return;
    // Comes before the scene test, so no lift from an earlier state outlives the change, even in a
    // scene that has no steps.
    ClearAllHighlights();
    const std::string& scene = SceneManager::ActiveScene().name;
    if (scene == "Home")
        ApplyHomeState(*currentUI);
    else if (scene == "Gameplay")
        ApplyGameplayState(*currentUI);
}

void TutorialManager::ApplyHomeState(UI::TutorialUI& ui) {
    switch (currentState_) {
        case 0:
            ui.ShowText("Hey I am Wrenna, Let's play this game together and clear exciting levels!", true);
            break;
        case 1:
            ui.ShowText("Let me first tell you rules of this exciting adventure.", true);
            break;
        case 2: {
            ui.ShowText("Tap Level 1 to start!", false);
            ui.DisableContinueButton();
            auto play = Object::FindActive("Play Button");
            // The second spelling is looked up only when the first finds nothing, and HighlightUI
            // accepts an empty result, so the text still shows without a button.
            HighlightUI(play ? play : Object::FindActive("PlayButton"));
            break;
        }
        case kFarewellState:
            ui.ShowText(
                "I am so happy about your progress! Let's keep doing adventure and you will find me again on "
                "your way.",
                true);
            break;
        case kEndState:
            EndTutorialEarly();
            break;
        // A state that belongs to the level, such as 5, has no message here, so the view is
        // emptied rather than left with old text.
        default:
            ui.HideText();
            ui.HideDarkOverlay();
    }
}

void TutorialManager::ApplyGameplayState(UI::TutorialUI& ui) {
    const int state = currentState_;
    // States 8 to 13 are left out because the switch passes them on to 14, whose own pass hides
    // the overlay.
    if ((state >= 3 && state <= 7) || state == 14 || state == 15) ui.HideDarkOverlay();
    switch (state) {
        case 3:
            ui.ShowText("So this is our first adventure let's clear this and learn the rules.", true);
            // No tile id has been allowed yet at this point, so blocking shuts out the whole board
            // until the guided triple names one.
            blockBoardInput_ = true;
            break;
        case 4:
            ui.ShowText("Just match the three pairs of same tiles.", true);
            blockBoardInput_ = true;
            break;
        case 5:
            ui.ShowText("Tap these 3 matching tiles!", false);
            ui.DisableContinueButton();
            StartGuidedTriple();
            break;
        case 6:
            ui.ShowText("See how fun it was! Now do it yourself.", true);
            blockBoardInput_ = false;
            allowedTileID_ = -1;
            break;
        case 7:
        case 15:
            ui.HideText();
            ui.DisableContinueButton();
            break;
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
            // Re-enters UpdateStateLogic with state 14 before returning here; nothing may follow
            // this call in the case, since `state` still holds the old number.
            AdvanceState(kReadyState);
            break;
        case kReadyState:
            ui.ShowText("You are ready! Clear the rest of the board!", true);
            blockBoardInput_ = false;
            allowUndo_ = allowShuffle_ = allowHint_ = true;
            break;
        default:
            break;
    }
}

// The id whose third clickable tile comes first in the board list is the one the gate accepts, and
// exactly its tiles pulse.
void TutorialManager::StartGuidedTriple() {
    auto grid = Object::FindFirstOfType<Core::GridManager>();
    if (!grid) return;
    std::map<int, int> counts;
    int chosen = -1;
    for (const auto& tile : grid->GetActiveTiles()) {
        if (!tile->isClickable) continue;
        // With clickable ids in the order 4, 7, 4, 7, 7, 4, the fifth tile brings 7 to three and 7
        // is chosen, although 4 was seen first.
        if (++counts[tile->id] == 3) {
            chosen = tile->id;
            break;
        }
    }
    if (chosen == -1) {
        // Without a clickable triple the guided step could not be completed, so it is skipped and
        // the board is opened by state 14.
        AdvanceState(kReadyState);
        return;
    }
    allowedTileID_ = chosen;
    blockBoardInput_ = true;
    grid->ShowHintForId(chosen);
}

void TutorialManager::NotifyTileClicked(int /*id*/) {
    if (!isTutorialActive_) return;
    if (currentState_ == 5) {
        // The taps are only counted here; that they belong to the allowed id rests on the input
        // gate. The step waits half a second after the third.
        if (++tilesClickedInPhase5 >= 3)
            InvokeLater("AdvanceState", kGuidedTripleAdvanceDelay, [this] { AdvanceState(); });
    } else if (currentState_ == 7) {
        // Starting from 0, the fourth tap advances; a start value of 1 makes it the third. The
        // jump goes from 7 straight to 14.
        if (++freePlayMovesMade >= 4) AdvanceState(kReadyState);
    }
}

void TutorialManager::NotifyPowerupUsed(std::string_view type) {
    if (!isTutorialActive_) return;
    if (type == "Undo" && currentState_ == 9)
        AdvanceState(10);
    else if (type == "Shuffle" && currentState_ == 11)
        AdvanceState(12);
    else if (type == "Hint" && currentState_ == 13)
        AdvanceState(14);
}

void TutorialManager::NotifyReturnedHome() {
    // Nothing is applied or saved here. The farewell appears at the next RegisterUI or
    // ForceUpdateStateLogic, and until a further advance the preferences keep the earlier state.
    if (isTutorialActive_) currentState_ = kFarewellState;
}

void TutorialManager::EndTutorialEarly() {
    allowedTileID_ = -1;
    blockBoardInput_ = false;
    allowUndo_ = allowShuffle_ = allowHint_ = true;
    ClearAllHighlights();
    Prefs::SetInt(TUTORIAL_COMPLETED_KEY, 1);
    Prefs::Save();
    // Cleared before the object is destroyed, so a notification that still arrives afterwards
    // returns at once.
    isTutorialActive_ = false;
    if (currentUI) {
        currentUI->HideDarkOverlay();
        currentUI->object().SetActive(false);
    }
    Object::Destroy(objectRef());
}

void TutorialManager::HighlightUI(Ref<Object> target) {
    if (!target) return;
    Highlight entry;
    entry.target = target;
    auto canvas = LiveComponentOf<Canvas>(*target);
    if (canvas) {
        // The old sorting must be copied before the lines below overwrite it, as
        // ClearAllHighlights has no other source for it.
        entry.overrideSorting = canvas->overrideSorting;
        entry.sortingLayerName = canvas->sortingLayerName;
        entry.sortingOrder = canvas->sortingOrder;
    } else {
        canvas = target->AddComponent<Canvas>();
        entry.addedCanvas = true;
        if (!LiveComponentOf<GraphicRaycaster>(*target)) {
            target->AddComponent<GraphicRaycaster>();
            entry.addedRaycaster = true;
        }
    }
    canvas->overrideSorting = true;
    auto viewCanvas = currentUI ? LiveComponentOf<Canvas>(currentUI->object()) : Ref<Canvas>();
    if (viewCanvas) {
        // The lifted object joins the view's own layer and is ordered relative to it, so it stays
        // above the view whatever order that has.
        canvas->sortingLayerName = viewCanvas->sortingLayerName;
        canvas->sortingOrder = viewCanvas->sortingOrder + Core::kTutorialLiftAboveView;
    } else {
        canvas->sortingOrder = Core::kTutorialLiftWithoutViewOrder;
    }
    highlightedUIElements.push_back(std::move(entry));
}

// Takes away only what lifting added; a canvas the object had before gets its sorting back. Latest
// first, so an object lifted twice ends as it was before the first lift. An object named "Canvas"
// keeps its canvas.
void TutorialManager::ClearAllHighlights() {
    for (auto it = highlightedUIElements.rbegin(); it != highlightedUIElements.rend(); ++it) {
        // The manager outlives scene loads, so a target may have gone with its scene; its entry is
        // then dropped without any restoring.
        if (!it->target) continue;
        auto canvas = LiveComponentOf<Canvas>(*it->target);
        if (!canvas) continue;
        if (!it->addedCanvas) {
            canvas->overrideSorting = it->overrideSorting;
            canvas->sortingLayerName = it->sortingLayerName;
            canvas->sortingOrder = it->sortingOrder;
            continue;
        }
        if (it->target->name() == "Canvas") continue;
        if (it->addedRaycaster)
            if (auto raycaster = LiveComponentOf<GraphicRaycaster>(*it->target)) Object::Destroy(raycaster);
        Object::Destroy(canvas);
    }
    // Emptied so that a second call cannot write outdated sorting back over later changes.
    highlightedUIElements.clear();
}

}  // namespace Velmora::Corvanth::Managers
