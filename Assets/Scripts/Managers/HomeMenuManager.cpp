/*
 * Runs the home menu: the first frame fills in the level label, connects the buttons, hides the
 * settings panel and reports the return to a tutorial that has come far enough. Later presses run
 * the handlers, which consult the tutorial before acting. Play selects the level first and changes
 * scene after a short wait.
 */
#include "Assets/Scripts/Managers/HomeMenuManager.h"

#include <fmt/format.h>

#include "Assets/Scripts/Managers/LevelProgress.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "Assets/Scripts/UI/ClickFeedback.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;
using UI::ClickFeedback;

void HomeMenuManager::OnFirstFrame() {
    if (levelText) levelText->SetText(fmt::format("Level : {}", LevelProgress::MaxUnlockedLevel()));
    auto self = SelfRef(this);
    if (playButton) playButton->onClick.AddListener(self, [this] { PlayGame(); });
    if (settingsButton) settingsButton->onClick.AddListener(self, [this] { OpenSettings(); });
    if (quitButton) quitButton->onClick.AddListener(self, [this] { ExitGame(); });
    if (settingsPanel) settingsPanel->SetActive(false);
    auto tutorial = TutorialManager::Instance();
    // The same bound at which IsTutorialGateClosed opens: state 2 is not reported, state 3 is.
    if (tutorial && tutorial->IsTutorialActive() && tutorial->CurrentState() >= 3)
        tutorial->NotifyReturnedHome();
}

// Open when there is no tutorial or it is not active.
bool HomeMenuManager::IsTutorialGateClosed() const {
    auto tutorial = TutorialManager::Instance();
    return tutorial && tutorial->IsTutorialActive() && tutorial->CurrentState() < 3;
}

void HomeMenuManager::PlayGame() {
    ClickFeedback();
    auto tutorial = TutorialManager::Instance();
    // Only state 2 is moved on by a Play press; in other states the game starts and the tutorial
    // stays where it is.
    if (tutorial && tutorial->IsTutorialActive() && tutorial->CurrentState() == 2) tutorial->AdvanceState();
    LevelProgress::SelectMaxUnlockedLevel();
    StartRoutine(DelayedLoadScene("Gameplay", kPlayDelay));
}

void HomeMenuManager::OpenSettings() {
    // Tested before the feedback, so a press on a shut button gets no response.
    if (IsTutorialGateClosed()) return;
    ClickFeedback();
    if (settingsPanel) {
        settingsPanel->SetActive(true);
        return;
    }
    Log::Warning(
        "[HomeMenuManager] No Settings Panel assigned! Assign the settings popup to settingsPanel in the "
        "Home scene.");
}

void HomeMenuManager::ExitGame() {
    if (IsTutorialGateClosed()) return;
    ClickFeedback();
    Log::Info("Exiting Game...");
    Application::Quit();
}

// Gives the click feedback only; the map is not opened from here.
void HomeMenuManager::OpenLevelMap() {
    if (IsTutorialGateClosed()) return;
    ClickFeedback();
}

Routine HomeMenuManager::DelayedLoadScene(std::string sceneName, float delay) {
    // Counts real time, so the wait also ends when scaled time is stopped.
    co_await WaitRealSeconds{delay};
    SceneManager::LoadScene(sceneName);
}

}  // namespace Velmora::Corvanth::Managers
