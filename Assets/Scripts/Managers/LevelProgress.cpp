/*
 * Reads progress from the preference store on every call, without a cached copy, and lets the
 * writers start from these corrected readings instead of the raw stored numbers.
 */
#include "Assets/Scripts/Managers/LevelProgress.h"

#include <algorithm>

#include "platform/base/math.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::Managers {

using platform::Prefs;

int LevelProgress::CurrentLevel() {
    return std::max(1, Prefs::GetInt(CURRENT_LEVEL_KEY, 1));
}

int LevelProgress::MaxUnlockedLevel() {
    return std::max(StoredMaxUnlockedLevel(), CurrentLevel());
}

int LevelProgress::StoredMaxUnlockedLevel() {
    return std::max(1, Prefs::GetInt(MAX_UNLOCKED_LEVEL_KEY, 1));
}

void LevelProgress::ApplyWinProgression() {
    const int next = platform::math::SaturatingAdd(CurrentLevel(), 1);
    const int max = MaxUnlockedLevel();
    // With level 7 in play and maximum 7, next is 8: 7 is kept as the previous maximum and 8 is
    // stored. Replaying level 3 gives 4, so both keys stay as they are. CurrentLevel is not moved
    // here.
    if (next > max) {
        Prefs::SetInt(PREVIOUS_MAX_UNLOCKED_LEVEL_KEY, max);
        Prefs::SetInt(MAX_UNLOCKED_LEVEL_KEY, next);
    }
    Prefs::Save();
}

void LevelProgress::AdvanceCurrentLevel() {
    Prefs::SetInt(CURRENT_LEVEL_KEY, platform::math::SaturatingAdd(CurrentLevel(), 1));
    Prefs::Save();
}

void LevelProgress::SelectMaxUnlockedLevel() {
    Prefs::SetInt(CURRENT_LEVEL_KEY, MaxUnlockedLevel());
    Prefs::Save();
}

}  // namespace Velmora::Corvanth::Managers
