/*
 * Turns clicks on the pause controls into UIManager operations. At the first frame the buttons are
 * wired by the words in their names; from then on each click runs one handler, which looks up the
 * UIManager at that moment and does nothing when there is none.
 */
#include "Assets/Scripts/Managers/PauseManager.h"

#include "Assets/Scripts/Managers/UIManager.h"
#include "Assets/Scripts/UI/ButtonNameWords.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;
using UI::ButtonNameWords;

void PauseManager::OnFirstFrame() {
    // The word groups decide the action, so renaming a button can change it or leave it unwired.
    ButtonNameWords::Wire(object(), SelfRef(this),
                          {{{"resume", "green", "play", "back"}, [this] { OnResumeClicked(); }},
                           {{"restart", "retry", "blue"}, [this] { OnRestartClicked(); }},
                           {{"quit", "home", "pink", "menu"}, [this] { OnQuitClicked(); }},
                           {{"settings", "options"}, [this] { OnSettingsClicked(); }}});
}

void PauseManager::OnPauseClicked() {
    if (auto ui = UIManager::Instance()) ui->ShowPausePanel();
}

void PauseManager::OnResumeClicked() {
    if (auto ui = UIManager::Instance()) ui->ResumeGame();
}

void PauseManager::OnRestartClicked() {
    if (auto ui = UIManager::Instance()) ui->RestartCurrentLevel();
}

void PauseManager::OnQuitClicked() {
    if (auto ui = UIManager::Instance()) ui->QuitToHome();
}

void PauseManager::OnSettingsClicked() {
    if (auto ui = UIManager::Instance()) ui->ShowSettingsPanel();
}

}  // namespace Velmora::Corvanth::Managers
