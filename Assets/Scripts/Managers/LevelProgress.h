#pragma once

namespace Velmora::Corvanth::Managers {

// The three level progress keys and the rule a win applies to them. All arithmetic saturates.
struct LevelProgress {
    static constexpr const char* CURRENT_LEVEL_KEY = "CurrentLevel";
    static constexpr const char* MAX_UNLOCKED_LEVEL_KEY = "MaxUnlockedLevel";
    static constexpr const char* PREVIOUS_MAX_UNLOCKED_LEVEL_KEY = "PreviousMaxUnlockedLevel";

    // Stored numbers below 1 read as 1, and so does a missing one (the store drops unreadable values
    // when it loads).
    static int CurrentLevel();
    // Never below CurrentLevel: the player is never on a locked level.
    static int MaxUnlockedLevel();
    // The maximum as stored, read by the same rule as CurrentLevel, before CurrentLevel raises it.
    static int StoredMaxUnlockedLevel();

    // Unlocks the level after CurrentLevel when that is higher than MaxUnlockedLevel, keeping the
    // old maximum as the previous one. Flushes the store either way, so that what the win changed
    // with it (the deleted snapshot) reaches storage at once.
    static void ApplyWinProgression();
    // CurrentLevel + 1, flushed.
    static void AdvanceCurrentLevel();
    // CurrentLevel = MaxUnlockedLevel, flushed.
    static void SelectMaxUnlockedLevel();
};

}  // namespace Velmora::Corvanth::Managers
