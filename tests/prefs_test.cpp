/*
 * Exercises a typed key-value store held in memory and written to a JSON file, along with the
 * static front that forwards to a current store. Most tests build a store on a path in a fresh
 * temporary folder, change it, save it, and compare what ReadFile or the raw text gives with
 * AllEntries, so disk and memory are checked apart. Damage and failures are made on the real file
 * system and observed through a log capture, which has to exist before the store call that logs.
 * Outcomes of background saves arrive during a later call, so a test waits with
 * FinishBackgroundSave, steps frames or closes the store before its final checks.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "file_size_limit.h"
#include "platform/base/log.h"
#include "platform/headless/test_world.h"
#include "platform/store/prefs.h"
#include "temp_dir.h"

using platform::Log;
using platform::LogLevel;
using platform::PreferenceStore;
using platform::Prefs;

namespace {

// Matches by level and substring. An empty text is found in every entry, so passing "" asks
// whether anything at all was logged at that level.
bool HasLogContaining(const Log::Capture& capture, LogLevel level, std::string_view text) {
    for (const auto& entry : capture.Entries())
        if (entry.level == level && entry.text.find(text) != std::string::npos) return true;
    return false;
}

// Sorted because directory_iterator gives names in no specified order. Subfolders are listed too
// but not entered, and a folder that does not exist makes the iterator throw.
std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The variant holds one alternative at a time, so one of the three get_if calls gives a pointer
// and the others give null. The value thus reaches the setter of its own type.
void Put(PreferenceStore& store, const std::string& key, const PreferenceStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

}  // namespace

TEST(PreferenceStoreTest, TypedValuesDefaultsAndDeletion) {
    // An empty path gives a store that lives in memory alone; Save still reports success at the
    // end of this test.
    PreferenceStore store("");
    store.SetInt("level", 3);
    store.SetFloat("volume", 0.7f);
    // An empty string is a stored value, not a missing one: HasKey is true and the fallback is not
    // used.
    store.SetString("name", "");

    EXPECT_EQ(store.GetInt("level"), 3);
    EXPECT_EQ(store.GetFloat("volume"), 0.7f);
    EXPECT_TRUE(store.HasKey("name"));
    EXPECT_EQ(store.GetString("name", "fallback"), "");

    EXPECT_EQ(store.GetInt("missing", 5), 5);
    EXPECT_EQ(store.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("missing", "x"), "x");
    EXPECT_FALSE(store.HasKey("missing"));

    // Reading with the wrong type gives the caller's default and converts nothing: "volume" holds
    // 0.7f, yet GetInt returns -1 rather than 0.
    EXPECT_EQ(store.GetInt("volume", -1), -1);
    EXPECT_EQ(store.GetFloat("level", -1), -1);
    EXPECT_EQ(store.GetString("level", "d"), "d");
    EXPECT_EQ(store.GetInt("name", 9), 9);

    // A key has one value across all types, so setting a string replaces the int 3, and GetInt
    // then falls back to its default.
    store.SetString("level", "three");
    EXPECT_EQ(store.GetInt("level", 0), 0);
    EXPECT_EQ(store.GetString("level"), "three");

    store.DeleteKey("level");
    // Deleting a key that was never set does nothing and leaves the others alone.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_TRUE(store.HasKey("volume"));
    store.DeleteAll();
    EXPECT_TRUE(store.AllEntries().empty());
    EXPECT_TRUE(store.Save());
}

TEST(PreferenceStoreTest, WritesReachDiskOnlyOnSave) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    PreferenceStore store(path);
    store.SetInt("CurrentLevel", 2);
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(store.Save());
    // These changes come after the save, so the file must still show level 2 and no second key
    // until the next Save.
    store.SetInt("CurrentLevel", 3);
    store.SetString("Corvanth_SaveState", "{}");
    EXPECT_EQ(PreferenceStore::ReadFile(path), (PreferenceStore::Entries{{"CurrentLevel", 2}}));

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore::ReadFile(path), store.AllEntries());
    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    // Saving an emptied store writes a readable file with no entries, which is a different result
    // from a file that cannot be read.
    EXPECT_EQ(PreferenceStore::ReadFile(path), PreferenceStore::Entries{});
    // Three saves leave nothing beside the store file, so no temporary file outlives its save.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"prefs.json"});
}

TEST(PreferenceStoreTest, SavesAskedForInAFrameWriteTheFileOnceAtItsEnd) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    platform::headless::TestWorld tw({.prefsFile = path});
    PreferenceStore& store = tw.prefs();
    for (int frame = 1; frame <= 3; ++frame) {
        for (int i = 0; i < 10; ++i) {
            // The value changes with each request, so the single write has to carry the last one:
            // frame 1 runs from 0.10 to 0.19, and the file must hold the latter.
            store.SetFloat("BGMVolume", 0.1f * static_cast<float>(frame) + 0.01f * static_cast<float>(i));
            Prefs::SaveAtEndOfFrame();
        }
        EXPECT_EQ(store.fileWrites(), frame - 1) << "nothing is written before the frame ends";
        tw.Step();
        EXPECT_EQ(store.fileWrites(), frame);
        EXPECT_EQ(PreferenceStore::ReadFile(path), store.AllEntries());
    }
    tw.Step(5);
    EXPECT_EQ(store.fileWrites(), 3) << "frames that asked for nothing write nothing";

    // An explicit save in the frame already holds every write: the frame's end adds none.
    Prefs::SaveAtEndOfFrame();
    // This write comes after the request for a save at the frame's end. The count goes from 3 to 4
    // through the explicit save, and Step must not take it to 5.
    store.SetInt("CurrentLevel", 4);
    ASSERT_TRUE(Prefs::Save());
    tw.Step();
    EXPECT_EQ(store.fileWrites(), 4);
    EXPECT_FALSE(store.saveRequested());
}

TEST(PreferenceStoreTest, ValuesRoundTripExactlyThroughTheFile) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    // Values at the edges of each type. 1/3 needs enough digits to come back exactly, while 1.0f
    // and 16777216.0f have no fraction and could be mistaken for ints. One string has a nul in its
    // middle, which would cut it short if it were handled as a C string, and the empty key is
    // valid.
    const PreferenceStore::Entries entries = {
        {"f0", 0.7f},
        {"f1", 1.0f / 3.0f},
        {"f2", -0.0f},
        {"f3", std::numeric_limits<float>::denorm_min()},
        {"f4", std::numeric_limits<float>::max()},
        {"f5", 1.0f},
        {"f6", 16777216.0f},
        {"i0", std::numeric_limits<int>::min()},
        {"i1", std::numeric_limits<int>::max()},
        {"i2", 0},
        {"s0", std::string()},
        {"s1", std::string("quote \" backslash \\ newline \n tab \t nul ") + '\0' + " end"},
        {"s2", "Grüße ✓ 🐦"},
        {"s3", std::string(150 * 1024, 'x')},
        {"", 1},
        {"key with spaces and \"quotes\"", 2},
    };
    {
        // The inner scope closes this store before the file is reopened, so the values compared
        // below come from disk.
        PreferenceStore store(path);
        for (const auto& [key, value] : entries)
            Put(store, key, value);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore reopened(path);
    ASSERT_EQ(reopened.AllEntries().size(), entries.size());
    for (const auto& [key, value] : entries) {
        const auto found = reopened.AllEntries().find(key);
        ASSERT_NE(found, reopened.AllEntries().end()) << key;
        // Compares which alternative the variant holds, so a float 1.0 that came back as the int 1
        // is caught.
        EXPECT_EQ(found->second.index(), value.index()) << key;
        if (const float* f = std::get_if<float>(&value)) {
            // Bitwise, so that -0 and 0 differ.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(found->second)),
                      std::bit_cast<std::uint32_t>(*f))
                << key;
        } else {
            EXPECT_EQ(found->second, value) << key;
        }
    }
    // The float is written in a short form that still reads back exactly, not widened to a double
    // such as 0.699999988.
    EXPECT_NE(ReadAll(path).find("\"f0\":0.7"), std::string::npos);
}

// A store of many keys, written as a save writes it (each section in key order), loads whole and saves
// back to the same bytes.
TEST(PreferenceStoreTest, AHundredThousandKeysLoadAndSaveBackInTheirOrder) {
    constexpr int kKeys = 100000;
    std::string sections[3];
    for (int i = 0; i < kKeys; ++i) {
        // Keys are dealt out in turn to ints, floats and strings: 99999 % 3 is 0, so it is an int;
        // 1 % 3 is 1, a float; 50000 % 3 is 2, a string. The lookups below rely on this.
        std::string& section = sections[i % 3];
        // The first entry of a section brings its opening brace, later ones a comma. The closing
        // brace comes from the template that joins the sections.
        section += section.empty() ? "{" : ",";
        // Halves of this size are exact in a float, so "99997.5" can be written back with the same
        // characters.
        const std::string value = i % 3 == 0   ? std::to_string(i)
                                  : i % 3 == 1 ? fmt::format("{}.5", i)
                                               : fmt::format(R"("value {}")", i);
        // Padding to six digits makes the text order of the keys equal to their numeric order:
        // without it "key10" would sort before "key2" and the byte comparison at the end would
        // fail.
        section += fmt::format(R"("key{:06}":{})", i, value);
    }
    // In a fmt template a doubled brace stands for a single one. The last placeholder is followed
    // by two closing braces in the output, one for the strings section and one for the whole
    // object.
    const std::string text = fmt::format(R"({{"version":1,"ints":{}}},"floats":{}}},"strings":{}}}}})",
                                         sections[0], sections[1], sections[2]);
    TempDir dir;
    const auto path = dir / "prefs.json";
    dir.Write("prefs.json", text);

    PreferenceStore store(path);
    ASSERT_EQ(store.AllEntries().size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(store.GetInt("key099999"), 99999);
    EXPECT_EQ(store.GetFloat("key000001"), 1.5f);
    EXPECT_EQ(store.GetString("key050000"), "value 50000");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadAll(path), text);
}

TEST(PreferenceStoreTest, NonFiniteFloatsAreRefusedSoTheFileStaysReadable) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    {
        PreferenceStore store(path);
        store.SetFloat("BGMVolume", 0.5f);
        // JSON has no spelling for NaN or infinity. A refused value changes nothing: an existing
        // key keeps its 0.5, and a key not yet set stays absent.
        store.SetFloat("BGMVolume", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("SFXVolume", std::numeric_limits<float>::infinity());
        EXPECT_FLOAT_EQ(store.GetFloat("BGMVolume"), 0.5f);
        EXPECT_FALSE(store.HasKey("SFXVolume"));
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore reopened(path);
    EXPECT_FLOAT_EQ(reopened.GetFloat("BGMVolume"), 0.5f);
}

TEST(PreferenceStoreTest, IgnoresACommaDecimalLocale) {
    // A default-constructed locale copies the current global one, which is what both ways out of
    // this test put back.
    std::locale previous;
    bool switched = false;
    // The constructor throws runtime_error for a locale the system lacks, so the loop goes on to
    // the next name until one can be installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
        try {
            std::locale::global(std::locale(name));
            switched = true;
            break;
        } catch (const std::runtime_error&) {
        }
    }
    // Setting a named global locale also sets the C locale, so localeconv shows whether the
    // decimal point really became a comma. If not, the test could prove nothing and is skipped.
    if (!switched || std::string(std::localeconv()->decimal_point) != ",") {
        std::locale::global(previous);
        GTEST_SKIP() << "no comma-decimal locale is installed";
    }

    TempDir dir;
    const auto path = dir / "prefs.json";
    {
        PreferenceStore store(path);
        // Under such a locale 0.7 could be written as "0,7", and 1234567 could gain grouping
        // marks; either would spoil the JSON.
        store.SetFloat("BGMVolume", 0.7f);
        store.SetFloat("CalculatedTrayWorldY", -1234.5678f);
        store.SetInt("big", 1234567);
        ASSERT_TRUE(store.Save());
    }
    const std::string text = ReadAll(path);
    // Reopened before the old locale returns, so that parsing is tested under the comma as well as
    // writing.
    PreferenceStore reopened(path);
    std::locale::global(previous);

    EXPECT_NE(text.find("0.7"), std::string::npos) << text;
    EXPECT_EQ(text.find("0,7"), std::string::npos) << text;
    EXPECT_EQ(reopened.GetFloat("BGMVolume"), 0.7f);
    EXPECT_EQ(reopened.GetFloat("CalculatedTrayWorldY"), -1234.5678f);
    EXPECT_EQ(reopened.GetInt("big"), 1234567);
}

TEST(PreferenceStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text fails as a whole file: broken JSON, a wrong top-level type, an absent or unknown
    // version, or a section that is absent or not an object. Nothing is salvaged, so the truncated
    // text gives no CurrentLevel even though its value 3 can be seen.
    const Case cases[] = {
        {"empty file", ""},
        {"not json", "CurrentLevel=3"},
        {"truncated", R"({"version":1,"ints":{"CurrentLevel":3)"},
        {"not an object", "[1,2,3]"},
        {"no version", R"({"ints":{},"floats":{},"strings":{}})"},
        {"unknown version", R"({"version":2,"ints":{},"floats":{},"strings":{}})"},
        {"missing section", R"({"version":1,"ints":{},"floats":{}})"},
        {"section not an object", R"({"version":1,"ints":[],"floats":{},"strings":{}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto path = dir / "prefs.json";
        dir.Write("prefs.json", c.text);
        // Created before the store because the file is loaded, and its damage logged, in the
        // store's constructor.
        Log::Capture capture;
        PreferenceStore store(path);

        EXPECT_TRUE(store.AllEntries().empty());
        const auto names = FileNames(dir.Path());
        // One name in the folder means the file was moved, not copied: prefs.json itself is gone.
        // The assertion also guards the indexing of names[0].
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0].starts_with("prefs.json.corrupt-")) << names[0];
        EXPECT_EQ(ReadAll(dir / names[0]), c.text);
        // The errors must name both the original path and the new file, so that a user can find
        // the old contents.
        EXPECT_TRUE(HasLogContaining(capture, LogLevel::Error, path.string()));
        EXPECT_TRUE(HasLogContaining(capture, LogLevel::Error, names[0]));
    }
}

TEST(PreferenceStoreTest, AWrongTypedValueDropsThatKeyAloneWithAWarning) {
    struct Case {
        const char* name;
        std::string sections;
        PreferenceStore::Entries kept;
    };
    // Two good ints shared by all the cases. They must survive whether the bad key "a" stands
    // before them, after them or in another section.
    const std::string level = R"("CurrentLevel":12,"MaxUnlockedLevel":14)";
    // 4294967296 is 2^32, which would wrap to 0 in a 32-bit int, and 1e300 is far above the
    // largest float, about 3.4e38; both are dropped rather than clamped. For a key in two sections
    // the entry in ints is kept and the one in strings dropped.
    const Case cases[] = {
        {"string among ints",
         R"("ints":{)" + level + R"(,"a":"1"},"floats":{},"strings":{})",
         {{"CurrentLevel", 12}, {"MaxUnlockedLevel", 14}}},
        {"fraction among ints",
         R"("ints":{"a":1.5,)" + level + R"(},"floats":{},"strings":{})",
         {{"CurrentLevel", 12}, {"MaxUnlockedLevel", 14}}},
        {"int out of range",
         R"("ints":{)" + level + R"(,"a":4294967296},"floats":{},"strings":{})",
         {{"CurrentLevel", 12}, {"MaxUnlockedLevel", 14}}},
        {"float out of range",
         R"("ints":{)" + level + R"(},"floats":{"a":1e300,"b":0.5},"strings":{})",
         {{"CurrentLevel", 12}, {"MaxUnlockedLevel", 14}, {"b", 0.5f}}},
        {"null among strings",
         R"("ints":{)" + level + R"(},"floats":{},"strings":{"a":null,"b":"x"})",
         {{"CurrentLevel", 12}, {"MaxUnlockedLevel", 14}, {"b", std::string("x")}}},
        {"key in two sections",
         R"("ints":{)" + level + R"(,"a":1},"floats":{},"strings":{"a":"1"})",
         {{"CurrentLevel", 12}, {"MaxUnlockedLevel", 14}, {"a", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("prefs.json", R"({"version":1,)" + c.sections + "}");
        Log::Capture capture;
        PreferenceStore store(dir / "prefs.json");
        EXPECT_EQ(store.AllEntries(), c.kept);
        EXPECT_TRUE(HasLogContaining(capture, LogLevel::Warning, "'a'"));
        EXPECT_FALSE(HasLogContaining(capture, LogLevel::Error, ""));
        // Unlike a damaged file, one with a bad value stays in place under its own name.
        EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"prefs.json"});
    }
}

TEST(PreferenceStoreTest, LeftoverTemporaryFilesGoAndOnlyTheNewestDamagedCopiesStay) {
    TempDir dir;
    // As kills and damaged starts leave them; the stamps are those of the move aside.
    for (const char* name :
         {"prefs.json.tmp-a1B2c3", "prefs.json.tmp-XyZ789", "prefs.json.corrupt-20250101-120000",
          "prefs.json.corrupt-20260301-080000", "prefs.json.corrupt-20260301-080000-2",
          "prefs.json.corrupt-20260301-080000-10", "other.json.tmp-abcdef"})
        dir.Write(name, "left over");
    {
        Log::Capture capture;
        // There is no prefs.json here, so the clean-up has to happen on opening even when there is
        // nothing to load.
        PreferenceStore missing(dir / "prefs.json");
        EXPECT_TRUE(HasLogContaining(capture, LogLevel::Info, "prefs.json.tmp-a1B2c3"));
    }
    // The four damaged copies go down to three, and the one from 2025 is the oldest. The temporary
    // file of other.json stays, since it belongs to another store. The list is in text order,
    // which puts "-10" before "-2".
    EXPECT_EQ(FileNames(dir.Path()),
              (std::vector<std::string>{"other.json.tmp-abcdef", "prefs.json.corrupt-20260301-080000",
                                        "prefs.json.corrupt-20260301-080000-10",
                                        "prefs.json.corrupt-20260301-080000-2"}));

    // A new damaged file makes one copy too many again. The newest must be among those kept, so an
    // older one has to make room.
    dir.Write("prefs.json", "damaged again");
    { PreferenceStore damaged(dir / "prefs.json"); }
    std::vector<std::string> copies;
    for (const auto& name : FileNames(dir.Path()))
        if (name.starts_with("prefs.json.corrupt-")) copies.push_back(ReadAll(dir / name));
    EXPECT_EQ(copies.size(), static_cast<std::size_t>(PreferenceStore::kKeptDamagedCopies));
    EXPECT_NE(std::find(copies.begin(), copies.end(), "damaged again"), copies.end());
}

// The two moves can fall within the same second, and the stamps in the names go no finer, so the
// second needs a name of its own. The contents are compared because the names depend on the clock.
TEST(PreferenceStoreTest, SecondDamagedFileDoesNotReplaceTheFirst) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    dir.Write("prefs.json", "first");
    { PreferenceStore first(path); }
    dir.Write("prefs.json", "second");
    { PreferenceStore second(path); }

    std::vector<std::string> kept;
    for (const auto& name : FileNames(dir.Path()))
        kept.push_back(ReadAll(dir / name));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

namespace {

// While set, the process acts as an unprivileged user, so that folder permissions bind it even when
// the tests run as root; for any other user it changes nothing.
class WithoutRootPrivileges {
  public:
    // Changes the effective user id alone; the real id stays root, which is what allows Lift to
    // return. The flag is set after the change succeeded, as a failed ASSERT_EQ leaves the method
    // early.
    void Set() {
        if (geteuid() != 0) return;
        ASSERT_EQ(seteuid(kNobody), 0) << "cannot act as an unprivileged user";
        dropped_ = true;
    }
    // Can be called repeatedly: the flag is cleared once root is back, so the destructor does
    // nothing after an explicit Lift and tries again after one that failed.
    void Lift() {
        if (dropped_ && seteuid(0) == 0) dropped_ = false;
    }
    // Gives root back even when a failed assertion ends the test between break and repair.
    ~WithoutRootPrivileges() { Lift(); }

  private:
    static constexpr uid_t kNobody = 65534;
    bool dropped_ = false;
};

// Breaks the disk under a store in each way a save can fail and checks that `save` reports it, logs it,
// keeps the old file and the memory, leaves no temporary file, and that the next save after the repair
// writes everything.
void ExpectFailedSavesKeepTheOldFileAndTheMemory(
    const std::function<PreferenceStore::SaveResult(PreferenceStore&)>& save) {
    // The old file can stay where the break merely blocks writing; it is false for the breaks that
    // themselves delete the file.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& path)> breakIt;
        std::function<void(const std::filesystem::path& path)> repair;
        bool oldFileStays;
    };
    // The lambdas below hold references to these two objects, so they are declared before the
    // cases and outlive them.
    FileSizeLimit sizeLimit;
    WithoutRootPrivileges unprivileged;
    const Case cases[] = {
        // The write of the temporary file fails half-way.
        {"file size limit", [&](const std::filesystem::path&) { sizeLimit.Set(64); },
         [&](const std::filesystem::path&) { sizeLimit.Lift(); }, true},
        {"store path taken by a folder",
         [](const std::filesystem::path& path) {
             std::filesystem::remove(path);
             // The folder has something in it, so it cannot simply be replaced by a file.
             std::filesystem::create_directories(path / "inside");
         },
         [](const std::filesystem::path& path) { std::filesystem::remove_all(path); }, false},
        {"folder removed",
         [](const std::filesystem::path& path) { std::filesystem::remove_all(path.parent_path()); },
         [](const std::filesystem::path& path) { std::filesystem::create_directories(path.parent_path()); },
         false},
        // Readable by all, writable by none; reached through a folder that all may pass.
        {"read-only folder",
         [&](const std::filesystem::path& path) {
             using std::filesystem::perms;
             // The path is <temp>/store/prefs.json, so this is the temporary folder itself. An
             // unprivileged user needs its execute bit to reach the store folder at all; otherwise
             // the save would fail for another reason than the one tested.
             std::filesystem::permissions(path.parent_path().parent_path(), perms::others_exec,
                                          std::filesystem::perm_options::add);
             // Without write permission on the folder no file can be created or replaced in it,
             // while the old one can still be read.
             std::filesystem::permissions(path.parent_path(), perms::owner_read | perms::owner_exec |
                                                                  perms::group_read | perms::group_exec |
                                                                  perms::others_read | perms::others_exec);
             // Dropped last, since changing permissions takes the owner or root. The repair goes
             // the other way round and lifts first.
             unprivileged.Set();
         },
         [&](const std::filesystem::path& path) {
             unprivileged.Lift();
             std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The extra folder level lets a case remove or lock the store's folder without touching
        // the temporary folder around it.
        const auto path = dir / "store" / "prefs.json";
        std::filesystem::create_directories(path.parent_path());
        PreferenceStore store(path);
        store.SetInt("CurrentLevel", 4);
        // Made while the disk still works, so there is an old file with level 4 to compare with
        // later.
        ASSERT_TRUE(save(store));
        const auto oldEntries = store.AllEntries();
        store.SetInt("CurrentLevel", 5);
        store.SetString("Corvanth_SaveState", std::string(4096, 's'));
        const auto newEntries = store.AllEntries();

        Log::Capture capture;
        Log::SetEcho(false);
        c.breakIt(path);
        const bool saved = static_cast<bool>(save(store));
        // The repair comes before the checks because they list the folder and read the file, and
        // in one case the folder is gone until now.
        c.repair(path);
        Log::SetEcho(true);

        EXPECT_FALSE(saved);
        EXPECT_TRUE(HasLogContaining(capture, LogLevel::Error, path.string()));
        EXPECT_EQ(store.AllEntries(), newEntries);
        for (const auto& name : FileNames(path.parent_path()))
            EXPECT_EQ(name.find(".tmp"), std::string::npos);
        if (c.oldFileStays) {
            EXPECT_EQ(PreferenceStore::ReadFile(path), oldEntries);
        }
        // Nothing was set since the failure, so this save has to write because of the changes
        // still pending: a failed save must not count as done.
        EXPECT_TRUE(save(store));
        EXPECT_EQ(PreferenceStore::ReadFile(path), newEntries);
    }
}

// A background save of `store`, waited for.
PreferenceStore::SaveResult SaveInBackgroundAndWait(PreferenceStore& store) {
    std::optional<PreferenceStore::SaveResult> outcome;
    store.SaveInBackground([&](const PreferenceStore::SaveResult& saved) { outcome = saved; });
    store.FinishBackgroundSave();
    return outcome.value_or(PreferenceStore::SaveResult{"never reported"});
}

}  // namespace

TEST(PreferenceStoreTest, FailedSaveKeepsTheOldFileAndTheMemory) {
    ExpectFailedSavesKeepTheOldFileAndTheMemory([](PreferenceStore& store) { return store.Save(); });
}

TEST(StoreWriterTest, AFailedBackgroundSaveKeepsTheOldFileAndTheMemory) {
    ExpectFailedSavesKeepTheOldFileAndTheMemory(SaveInBackgroundAndWait);
}

TEST(StoreWriterTest, TheFileIsNeverMoreThanOneSaveBehindAndOutcomesComeInOrder) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    PreferenceStore store(path);
    std::vector<PreferenceStore::Entries> asked;
    std::vector<int> reported;
    constexpr int kSaves = 40;
    for (int save = 0; save < kSaves; ++save) {
        SCOPED_TRACE(save);
        // The string lengths below jump about: save 25 has 1000 + 197975 characters, and save 26
        // has 1000 + 205894 % 200000 = 6894. A short write thus follows a long one.
        store.SetInt("Move", save);
        // Sizes that vary, so some writes are still running when the next save comes.
        store.SetString("Corvanth_SaveState",
                        std::string(static_cast<std::size_t>(1000 + (save * 7919) % 200000), 'a'));
        // A snapshot for each save, so asked[n] is what the file must hold once save n is written.
        asked.push_back(store.AllEntries());
        // Every fifth an explicit save, which must not be overtaken by the background one before it.
        if (save % 5 == 4) {
            // Save must have told the outcome of the background save before it by the time it
            // returns; otherwise 4 would be recorded ahead of 3.
            ASSERT_TRUE(store.Save());
            reported.push_back(save);
        } else {
            // The number is captured by value because the callback may run in a later turn of the
            // loop, when the variable has moved on.
            store.SaveInBackground([&reported, save](const PreferenceStore::SaveResult& saved) {
                EXPECT_TRUE(saved);
                reported.push_back(save);
            });
        }
        // Read while a write may be running, so it must find a complete file, either this save's
        // or the one before. After save 0 there may be no file yet, so that turn is not checked.
        const auto onDisk = PreferenceStore::ReadFile(path);
        if (save > 0) {
            ASSERT_TRUE(onDisk);
            EXPECT_TRUE(*onDisk == asked[save] || *onDisk == asked[save - 1]);
        }
        // When save n has been asked for, saves 0 to n - 1 must have been told, which makes at
        // least n entries; save n itself may be pending.
        ASSERT_GE(reported.size(), static_cast<std::size_t>(save)) << "a save before this one went untold";
        for (std::size_t i = 0; i < reported.size(); ++i)
            EXPECT_EQ(reported[i], static_cast<int>(i));
    }
    store.FinishBackgroundSave();
    EXPECT_EQ(reported.size(), static_cast<std::size_t>(kSaves));
    // All 40 saves, 32 in the background and 8 explicit, reach the disk; none is merged with its
    // neighbour.
    EXPECT_EQ(store.fileWrites(), kSaves);
    EXPECT_EQ(PreferenceStore::ReadFile(path), asked.back());
}

TEST(StoreWriterTest, ABackgroundSaveIsToldAtTheEndOfAFrameAfterItsWrite) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    platform::headless::TestWorld tw({.prefsFile = path});
    tw.prefs().SetInt("CurrentLevel", 3);
    // Left pending on purpose: the background save that follows must take this request over, which
    // is why one write is counted at the end.
    Prefs::SaveAtEndOfFrame();
    bool told = false;
    Prefs::SaveInBackground([&](const PreferenceStore::SaveResult& saved) {
        EXPECT_TRUE(saved);
        told = true;
    });
    EXPECT_FALSE(tw.prefs().saveRequested()) << "the background save holds every write asked for";
    EXPECT_FALSE(told) << "told before its write could end";
    // The write takes an unknown time, so frames are stepped until it is told. A thousand turns of
    // 5 ms give it at least five seconds before the test fails.
    for (int frame = 0; frame < 1000 && !told; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        tw.Step();
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(tw.prefs().fileWrites(), 1);
    EXPECT_EQ(PreferenceStore::ReadFile(path), tw.prefs().AllEntries());

    // A memory-only store has nothing to wait for.
    PreferenceStore memory("");
    bool toldAtOnce = false;
    memory.SaveInBackground(
        [&](const PreferenceStore::SaveResult& saved) { toldAtOnce = static_cast<bool>(saved); });
    EXPECT_TRUE(toldAtOnce);
}

TEST(StoreWriterTest, BackgroundSavesAskedForInAFrameStartOnceAtItsEndWithoutWaitingThere) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    platform::headless::TestWorld tw({.prefsFile = path});
    PreferenceStore& store = tw.prefs();
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        for (int i = 0; i < 4; ++i) {
            // Four requests with four values per frame; the one write has to carry the last, which
            // is 13 in frame 1.
            store.SetInt("Powerup_Undo", frame * 10 + i);
            Prefs::SaveInBackgroundAtEndOfFrame();
        }
        tw.Step();
        EXPECT_FALSE(store.saveRequested());
        // Checked before FinishBackgroundSave, which waits for the write and brings the count up
        // to this frame's number.
        EXPECT_EQ(store.fileWrites(), frame - 1) << "written in the frame, or told before its write ended";
        store.FinishBackgroundSave();
        EXPECT_EQ(store.fileWrites(), frame);
        EXPECT_EQ(PreferenceStore::ReadFile(path), store.AllEntries());
    }

    // Asked for at once as well, in either order, the frame's save is made at once.
    for (const bool atOnceFirst : {true, false}) {
        SCOPED_TRACE(atOnceFirst);
        // Step alone must raise this count by one. There is no FinishBackgroundSave here, so a
        // save left in the background would show.
        const int writes = store.fileWrites();
        store.SetInt("BGMMute", atOnceFirst);
        if (atOnceFirst) Prefs::SaveAtEndOfFrame();
        Prefs::SaveInBackgroundAtEndOfFrame();
        if (!atOnceFirst) Prefs::SaveAtEndOfFrame();
        tw.Step();
        EXPECT_EQ(store.fileWrites(), writes + 1);
        EXPECT_EQ(PreferenceStore::ReadFile(path), store.AllEntries());
    }
}

TEST(StoreWriterTest, ClosingTheStoreFinishesItsBackgroundSave) {
    TempDir dir;
    const auto path = dir / "prefs.json";
    // Declared outside the store's scope because the callback runs while the store is being
    // destroyed.
    PreferenceStore::Entries last;
    bool told = false;
    {
        PreferenceStore store(path);
        // A megabyte of text makes it likely that the first write is still running when the second
        // save is asked for, so closing has to see both through.
        store.SetString("Corvanth_SaveState", std::string(1 << 20, 'x'));
        // An empty callback is allowed; the save is made and nobody is told.
        store.SaveInBackground({});
        store.SetInt("Move", 2);
        store.SaveInBackground(
            [&](const PreferenceStore::SaveResult& saved) { told = static_cast<bool>(saved); });
        last = store.AllEntries();
    }
    EXPECT_TRUE(told);
    EXPECT_EQ(PreferenceStore::ReadFile(path), last);
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"prefs.json"});
}

TEST(PreferenceStoreTest, UnreadableStoreStartsEmptyWithAnError) {
    TempDir dir;
    std::filesystem::create_directories(dir / "prefs.json");
    Log::Capture capture;
    PreferenceStore store(dir / "prefs.json");
    EXPECT_TRUE(store.AllEntries().empty());
    EXPECT_TRUE(HasLogContaining(capture, LogLevel::Error, (dir / "prefs.json").string()));
    // A folder in the file's place is left where it is, not moved aside as a damaged file would
    // be.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.json"));
}

TEST(PrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesWarnOnce) {
    Prefs::SetCurrent(nullptr);
    Log::Capture capture;
    Prefs::SetInt("CurrentLevel", 3);
    Prefs::SetFloat("BGMVolume", 0.5f);
    Prefs::SetString("Corvanth_SaveState", "{}");
    Prefs::DeleteKey("CurrentLevel");
    EXPECT_FALSE(Prefs::Save());
    std::optional<PreferenceStore::SaveResult> told;
    Prefs::SaveInBackground([&](const PreferenceStore::SaveResult& saved) { told = saved; });
    // Without a store there is nothing to wait for, so the callback has already run, with a
    // failure, when the call returns.
    ASSERT_TRUE(told);
    EXPECT_FALSE(*told);
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", 1), 1);
    EXPECT_EQ(Prefs::GetFloat("BGMVolume", 0.7f), 0.7f);
    EXPECT_EQ(Prefs::GetString("Corvanth_SaveState", "none"), "none");
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
    // Four changes and two saves without a store share this single warning, and the reads add
    // none.
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].level, LogLevel::Warning);
}

TEST(PrefsTest, OperatesOnTheCurrentStore) {
    TempDir dir;
    PreferenceStore store(dir / "prefs.json");
    Prefs::SetCurrent(&store);
    EXPECT_EQ(Prefs::Current(), &store);
    Prefs::SetInt("CurrentLevel", 3);
    Prefs::SetFloat("BGMVolume", 0.25f);
    Prefs::SetString("Corvanth_SaveState", "{}");
    // The read below must give the default 0.7, not the 0.25 set just before.
    Prefs::DeleteKey("BGMVolume");
    EXPECT_TRUE(Prefs::HasKey("CurrentLevel"));
    EXPECT_EQ(Prefs::GetFloat("BGMVolume", 0.7f), 0.7f);
    EXPECT_TRUE(Prefs::Save());
    // The front still refers to the local store, so it is detached before the store goes out of
    // scope.
    Prefs::SetCurrent(nullptr);
    EXPECT_EQ(PreferenceStore::ReadFile(dir / "prefs.json"),
              (PreferenceStore::Entries{{"CurrentLevel", 3}, {"Corvanth_SaveState", std::string("{}")}}));
}

TEST(PrefsTest, DefaultPathUsesTheOverrideOrTheUserDataFolder) {
    TempDir dir;
    // The override names the folder, not the file, and missing folders along it are created.
    EXPECT_EQ(Prefs::DefaultPath(dir / "a" / "b"), dir / "a" / "b" / "prefs.json");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));

    // A plain file stands where a folder is needed. The result is an empty path, the same value
    // that gives a store without a file.
    dir.Write("file", "");
    Log::Capture capture;
    EXPECT_EQ(Prefs::DefaultPath(dir / "file"), std::filesystem::path());
    EXPECT_TRUE(HasLogContaining(capture, LogLevel::Error, (dir / "file").string()));

    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer is
    // merely tested for null, to tell a variable that was unset from one that was empty.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    // An empty override falls back to the user data folder, here taken from the variable. The
    // environment is put back before the checks, so a failing one cannot leave it changed.
    const auto path = Prefs::DefaultPath({});
    if (previous)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, dir / "Velmora" / "Corvanth" / "prefs.json");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Velmora" / "Corvanth"));
}
