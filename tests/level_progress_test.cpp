/*
 * These tests pin down how a win changes the stored level numbers. They write the keys, call the
 * LevelProgress functions and read the store back, or the file where saving matters. A win raises
 * the maximum to one past the level played if that is higher, and only then records the old
 * maximum as the previous one, which is what the map later animates from.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "Assets/Scripts/Managers/LevelProgress.h"
#include "platform/headless/test_world.h"
#include "temp_dir.h"

using namespace platform;
using Velmora::Corvanth::Managers::LevelProgress;

namespace {

struct ProgressCase {
    const char* name;
    // An empty value means that the key is absent, which is not the same as a stored default.
    std::optional<int> current, max, previous;
    int expectedMax;
    std::optional<int> expectedPrevious;
};

std::optional<int> Stored(const PreferenceStore& store, const char* key) {
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetInt(key);
}

}  // namespace

TEST(LevelProgressTest, WinProgressionTable) {
    // For 4, 4, 3 the next level is 5, above the maximum of 4, so the maximum becomes 5 and the
    // previous one 4. For 2, 6 the next level is only 3, so nothing is written and an absent
    // previous key stays absent. INT_MAX has no next level, so the number itself becomes the
    // maximum.
    const ProgressCase cases[] = {
        {"fresh store", {}, {}, {}, 2, 1},
        {"newest level", 4, 4, 3, 5, 4},
        {"older level", 2, 6, 6, 6, 6},
        {"older level, no previous key", 2, 6, {}, 6, {}},
        {"same level again", 4, 5, 4, 5, 4},
        {"current past the maximum", 9, 3, 3, 10, 3},
        {"largest level number", INT_MAX, 5, 5, INT_MAX, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so that no key is left over from the row before.
        headless::TestWorld tw;
        auto& store = tw.prefs();
        if (c.current) store.SetInt("CurrentLevel", *c.current);
        if (c.max) store.SetInt("MaxUnlockedLevel", *c.max);
        if (c.previous) store.SetInt("PreviousMaxUnlockedLevel", *c.previous);
        LevelProgress::ApplyWinProgression();
        EXPECT_EQ(store.GetInt("MaxUnlockedLevel", 1), c.expectedMax);
        EXPECT_EQ(Stored(store, "PreviousMaxUnlockedLevel"), c.expectedPrevious);
        EXPECT_EQ(Stored(store, "CurrentLevel"), c.current);
    }
}

TEST(LevelProgressTest, StoredNumbersBelowOneReadAsOneAndTheArithmeticSaturates) {
    for (int stored : {0, -1, INT_MIN}) {
        SCOPED_TRACE(stored);
        headless::TestWorld tw;
        tw.prefs().SetInt("CurrentLevel", stored);
        tw.prefs().SetInt("MaxUnlockedLevel", stored);
        EXPECT_EQ(LevelProgress::CurrentLevel(), 1);
        EXPECT_EQ(LevelProgress::MaxUnlockedLevel(), 1);
        LevelProgress::ApplyWinProgression();
        EXPECT_EQ(tw.prefs().GetInt("MaxUnlockedLevel"), 2);
        // The old maximum is recorded as it was read, 1, and not as it was stored.
        EXPECT_EQ(tw.prefs().GetInt("PreviousMaxUnlockedLevel"), 1);
        LevelProgress::AdvanceCurrentLevel();
        EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 2);
        // The win has raised the maximum to 2, so the bad number is put back to show that
        // selecting it stores 1.
        tw.prefs().SetInt("MaxUnlockedLevel", stored);
        LevelProgress::SelectMaxUnlockedLevel();
        EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 1);
    }
    headless::TestWorld tw;
    tw.prefs().SetInt("CurrentLevel", INT_MAX);
    LevelProgress::AdvanceCurrentLevel();
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), INT_MAX);
}

TEST(LevelProgressTest, ApplyingTwiceWritesOnceAndEveryWriterFlushes) {
    TempDir dir;
    headless::TestWorld tw({.prefsFile = dir / "prefs.json"});
    tw.prefs().SetInt("CurrentLevel", 4);
    tw.prefs().SetInt("MaxUnlockedLevel", 4);
    LevelProgress::ApplyWinProgression();
    // Level 4 is still current, so the next level is 5 again and no longer above the maximum.
    // Writing anyway would make the previous maximum 5, and the map would have no unlock left to
    // show.
    LevelProgress::ApplyWinProgression();
    auto saved = PreferenceStore::ReadFile(dir / "prefs.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::get<int>(saved->at("MaxUnlockedLevel")), 5);
    EXPECT_EQ(std::get<int>(saved->at("PreviousMaxUnlockedLevel")), 4);

    LevelProgress::AdvanceCurrentLevel();
    // SetInt alone is not relied on to reach the file; each function has to save what it wrote, so
    // the file is read again after each call.
    EXPECT_EQ(std::get<int>(PreferenceStore::ReadFile(dir / "prefs.json")->at("CurrentLevel")), 5);
    tw.prefs().SetInt("MaxUnlockedLevel", 9);
    LevelProgress::SelectMaxUnlockedLevel();
    EXPECT_EQ(std::get<int>(PreferenceStore::ReadFile(dir / "prefs.json")->at("CurrentLevel")), 9);
}
