/*
 * Pins down how stored level numbers are read, raised and saved. Each case fills a fresh headless
 * store, calls the static LevelProgress functions, which work on that store, and compares the keys
 * afterwards. The last test gives the store a file and reads that file back, so it sees what was
 * flushed and not just what is in memory.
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

// An empty optional means the key is absent: it is not written beforehand, or must not exist
// afterwards.
struct ProgressCase {
    const char* name;
    std::optional<int> current, max, previous;
    int expectedMax;
    std::optional<int> expectedPrevious;
};

// Tells a missing key from a stored number, which GetInt alone would hide behind its default.
std::optional<int> Stored(const PreferenceStore& store, const char* key) {
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetInt(key);
}

}  // namespace

TEST(LevelProgressTest, WinProgressionTable) {
    // A win counts when the current level has reached the maximum: at 4 of 4 the maximum becomes 5
    // and the previous one 4. At 2 of 6 nothing is written, so a missing previous key stays
    // missing. With INT_MAX there is no higher level to open, so the stored 5 stays.
    const ProgressCase cases[] = {
        {"fresh store", {}, {}, {}, 2, 1},
        {"newest level", 4, 4, 3, 5, 4},
        {"older level", 2, 6, 6, 6, 6},
        {"older level, no previous key", 2, 6, {}, 6, {}},
        {"same level again", 4, 5, 4, 5, 4},
        {"current past the maximum", 9, 3, 3, 10, 9},
        {"largest level number, the maximum already read as it", INT_MAX, 5, 5, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TestWorld tw;
        auto& store = tw.prefs();
        if (c.current) store.SetInt("CurrentLevel", *c.current);
        if (c.max) store.SetInt("MaxUnlockedLevel", *c.max);
        if (c.previous) store.SetInt("PreviousMaxUnlockedLevel", *c.previous);
        LevelProgress::ApplyWinProgression();
        EXPECT_EQ(store.GetInt("MaxUnlockedLevel", 1), c.expectedMax);
        EXPECT_EQ(Stored(store, "PreviousMaxUnlockedLevel"), c.expectedPrevious);
        // Applying a win never moves the current level; AdvanceCurrentLevel does that.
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
        // Both numbers read as 1, so this is a win on the newest level: the maximum becomes 2 and
        // the previous one 1.
        LevelProgress::ApplyWinProgression();
        EXPECT_EQ(tw.prefs().GetInt("MaxUnlockedLevel"), 2);
        EXPECT_EQ(tw.prefs().GetInt("PreviousMaxUnlockedLevel"), 1);
        LevelProgress::AdvanceCurrentLevel();
        EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 2);
        // The calls above have replaced the bad numbers with good ones, so they are put back
        // before the next function is tried.
        tw.prefs().SetInt("CurrentLevel", stored);
        tw.prefs().SetInt("MaxUnlockedLevel", stored);
        LevelProgress::SelectMaxUnlockedLevel();
        EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 1);
    }
    headless::TestWorld tw;
    tw.prefs().SetInt("CurrentLevel", INT_MAX);
    // Adding one would overflow, so the level stays where it is.
    LevelProgress::AdvanceCurrentLevel();
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), INT_MAX);
}

// The player is never on a locked level: the maximum reads as at least the current level, whatever
// the store holds for it, while the stored maximum keeps its own reading.
TEST(LevelProgressTest, TheMaximumReadsAsAtLeastTheCurrentLevel) {
    struct Case {
        const char* name;
        std::optional<int> current, max;
        int readMax, storedMax;
    };
    // With current 6 and a stored maximum of 3, the maximum reads as 6 while the stored reading
    // stays 3. A missing or negative maximum has the stored reading 1.
    const Case cases[] = {
        {"no maximum", 6, {}, 6, 1},
        {"maximum -1", 6, -1, 6, 1},
        {"maximum below the current level", 6, 3, 6, 3},
        {"maximum above the current level", 6, 8, 8, 8},
        {"current level 0", 0, 3, 3, 3},
        {"fresh store", {}, {}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::TestWorld tw;
        if (c.current) tw.prefs().SetInt("CurrentLevel", *c.current);
        if (c.max) tw.prefs().SetInt("MaxUnlockedLevel", *c.max);
        EXPECT_EQ(LevelProgress::MaxUnlockedLevel(), c.readMax);
        EXPECT_EQ(LevelProgress::StoredMaxUnlockedLevel(), c.storedMax);
        // Selects the maximum as read, not as stored, so a low stored maximum cannot pull the
        // player back.
        LevelProgress::SelectMaxUnlockedLevel();
        EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), c.readMax);
    }
}

TEST(LevelProgressTest, ApplyingTwiceWritesOnceAndEveryWriterFlushes) {
    TempDir dir;
    headless::TestWorld tw({.prefsFile = dir / "prefs.json"});
    tw.prefs().SetInt("CurrentLevel", 4);
    tw.prefs().SetInt("MaxUnlockedLevel", 4);
    LevelProgress::ApplyWinProgression();
    // The first call raised the maximum to 5, so level 4 is now an older level and the second call
    // changes nothing.
    LevelProgress::ApplyWinProgression();
    auto saved = PreferenceStore::ReadFile(dir / "prefs.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::get<int>(saved->at("MaxUnlockedLevel")), 5);
    EXPECT_EQ(std::get<int>(saved->at("PreviousMaxUnlockedLevel")), 4);

    LevelProgress::AdvanceCurrentLevel();
    // No Save is called here: the new value must reach the file through AdvanceCurrentLevel
    // itself.
    EXPECT_EQ(std::get<int>(PreferenceStore::ReadFile(dir / "prefs.json")->at("CurrentLevel")), 5);
    tw.prefs().SetInt("MaxUnlockedLevel", 9);
    LevelProgress::SelectMaxUnlockedLevel();
    EXPECT_EQ(std::get<int>(PreferenceStore::ReadFile(dir / "prefs.json")->at("CurrentLevel")), 9);
}
