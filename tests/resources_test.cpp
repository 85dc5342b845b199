/*
 * Checks how Resources finds files under its root, reads them and caches the objects made from
 * them. Two small record types supply the LoadResource function that Load calls when the cache has
 * no entry, and a counter in one of them shows whether a load really ran. The fixture points the
 * static root at a temporary folder for each test and sets it back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/json.h"
#include "platform/base/log.h"
#include "platform/base/resources.h"
#include "temp_dir.h"

using platform::Log;
using platform::Resources;

namespace {

// A level-like record loaded from JSON; counts its loader calls.
struct LevelRecord {
    std::string levelName;
    // Shared by all tests in the program, so SetUp resets it before each one.
    static inline int loads = 0;

    static std::shared_ptr<LevelRecord> LoadResource(const std::string& resourcePath) {
        // Counted before anything can fail, so that failed loads show up in the total too.
        ++loads;
        const auto text = Resources::ReadText(resourcePath, ".json");
        // A missing file gives none without a message; only text that does not parse, or lacks the
        // name, is logged as an error.
        if (!text) return nullptr;
        const auto json = platform::ParseJson(*text);
        auto record = std::make_shared<LevelRecord>();
        // The check for a failed parse must come first, because *json may be read only if it holds
        // a value.
        if (!json || !platform::ReadString(*json, "levelName", record->levelName)) {
            Log::Error("Level " + resourcePath + " does not parse");
            return nullptr;
        }
        return record;
    }
};

// A second type on the same paths: the cache keeps one object per path and type.
struct RawText {
    std::string text;
    static std::shared_ptr<RawText> LoadResource(const std::string& resourcePath) {
        auto text = Resources::ReadText(resourcePath, ".json");
        return text ? std::make_shared<RawText>(RawText{std::move(*text)}) : nullptr;
    }
};

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::SetRoot(dir_.Path());
        LevelRecord::loads = 0;
    }
    // Runs before dir_ is destroyed, so the root no longer points at the temporary folder when
    // that object goes away.
    void TearDown() override { Resources::SetRoot(CORVANTH_RESOURCES_DIR); }

    TempDir dir_;
};

}  // namespace

TEST(ResourcesRootTest, DefaultsToTheResourcesFolder) {
    EXPECT_EQ(Resources::Root(), std::filesystem::path(CORVANTH_RESOURCES_DIR));
}

TEST_F(ResourcesTest, FindTriesTheExtensionsInOrder) {
    dir_.Write("Sprites/Icons/leaf.png", "png");
    dir_.Write("Sprites/Icons/star.svg", "svg");
    dir_.Write("Sprites/Icons/star.png", "png");
    // A folder whose name ends in .svg must not be taken for a file.
    std::filesystem::create_directories(dir_ / "Sprites" / "Icons" / "folder.svg");

    EXPECT_EQ(Resources::Find("Sprites/Icons/star", {".svg", ".png"}), dir_ / "Sprites/Icons/star.svg");
    EXPECT_EQ(Resources::Find("Sprites/Icons/leaf", {".svg", ".png"}), dir_ / "Sprites/Icons/leaf.png");
    EXPECT_EQ(Resources::Find("Sprites/Icons/moon", {".svg", ".png"}), std::nullopt);
    EXPECT_EQ(Resources::Find("Sprites/Icons/folder", {".svg"}), std::nullopt);
    EXPECT_EQ(Resources::Find("Sprites/Icons/star", {}), std::nullopt);
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
    TempDir outside;
    outside.Write("secret.json", "{}");
    dir_.Write("Levels/Level_1.json", "{}");
    dir_.Write("Levels/..hidden.json", "{}");
    // The first path is absolute and names a file that exists, so a missing file cannot explain
    // the refusal. "Levels/../../x" enters one folder and climbs two, ending above the root.
    const std::string escapes[] = {
        (outside / "secret").string(),
        "../" + outside.Path().filename().string() + "/secret",
        "Levels/../../x",
        "..",
        "",
    };
    for (const auto& path : escapes) {
        // A new capture for each path, so exactly one message is required per refusal.
        Log::Capture capture;
        EXPECT_EQ(Resources::Find(path, {".json"}), std::nullopt) << path;
        EXPECT_EQ(capture.Entries().size(), 1u) << path;
    }
    EXPECT_TRUE(Resources::Find("Levels/Level_1", {".json"}));
    // A name that merely begins with two dots is no step to the parent folder and must be found.
    EXPECT_TRUE(Resources::Find("Levels/..hidden", {".json"}));
}

TEST_F(ResourcesTest, ReadTextReturnsTheContents) {
    dir_.Write("Levels/Level_1.json", "{\"levelName\":\"Level_1\"}");
    dir_.Write("Levels/Empty.json", "");
    EXPECT_EQ(Resources::ReadText("Levels/Level_1", ".json"), "{\"levelName\":\"Level_1\"}");
    // An empty file gives an empty string, which callers can tell apart from the nullopt of a
    // missing one.
    EXPECT_EQ(Resources::ReadText("Levels/Empty", ".json"), "");
    Log::Capture capture;
    EXPECT_EQ(Resources::ReadText("Levels/Level_2", ".json"), std::nullopt);
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(ResourcesTest, LoadYieldsOneObjectPerPathAndType) {
    dir_.Write("Levels/Level_1.json", R"({"levelName":"Level_1"})");
    dir_.Write("Levels/Level_2.json", R"({"levelName":"Level_2"})");

    const auto first = Resources::Load<LevelRecord>("Levels/Level_1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->levelName, "Level_1");
    EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level_1"), first);
    EXPECT_NE(Resources::Load<LevelRecord>("Levels/Level_2"), first);
    // Three calls but two loads: the repeated Level_1 came from the cache.
    EXPECT_EQ(LevelRecord::loads, 2);

    const auto raw = Resources::Load<RawText>("Levels/Level_1");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->text, R"({"levelName":"Level_1"})");
    EXPECT_EQ(Resources::Load<RawText>("Levels/Level_1"), raw);

    Resources::ClearCache();
    // The test still holds the first object, so its address cannot be reused and a different
    // pointer proves a new load.
    EXPECT_NE(Resources::Load<LevelRecord>("Levels/Level_1"), first);
    EXPECT_EQ(LevelRecord::loads, 3);
}

TEST_F(ResourcesTest, NoneIsCachedToo) {
    dir_.Write("Levels/Level_3.json", R"({"levelName":)");
    EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level_3"), nullptr);
    EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level_3"), nullptr);
    EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level_4"), nullptr);
    EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level_4"), nullptr);
    // Four calls, two loads: both the cut-off JSON and the missing file are remembered as none.
    EXPECT_EQ(LevelRecord::loads, 2);

    dir_.Write("Levels/Level_4.json", R"({"levelName":"Level_4"})");
    // The file exists now, but the remembered none still answers; clearing the cache or setting
    // the root would forget it.
    EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level_4"), nullptr);
}

TEST_F(ResourcesTest, SetRootForgetsObjectsFromTheOldFolder) {
    dir_.Write("Levels/Level_1.json", R"({"levelName":"old"})");
    ASSERT_EQ(Resources::Load<LevelRecord>("Levels/Level_1")->levelName, "old");
    TempDir other;
    other.Write("Levels/Level_1.json", R"({"levelName":"new"})");
    // No ClearCache call here: setting the root has to drop the cached object itself, or the same
    // path would still give "old".
    Resources::SetRoot(other.Path());
    EXPECT_EQ(Resources::Load<LevelRecord>("Levels/Level_1")->levelName, "new");
}
