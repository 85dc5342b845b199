#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// Persistent key-value store of ints, floats and strings, kept as one JSON file. Writes take effect in
// memory at once and reach the file only on a save. Main thread only: a background save hands a copy
// of the entries to the store's own writer thread, which touches nothing else.
class PreferenceStore {
  public:
    using Value = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    // The outcome of an explicit save: success, or the failed step and its cause.
    struct SaveResult {
        std::string error;
        explicit operator bool() const { return error.empty(); }
    };

    // Damaged copies kept beside the store; older ones are removed at start.
    static constexpr int kKeptDamagedCopies = 3;

    // Opens the store at `path`; an empty path keeps it in memory only. A missing file gives an empty
    // store; a damaged one is renamed aside (".corrupt-" plus a timestamp), logged, and the store
    // starts empty. A value of the wrong type drops that key alone, with a warning. Temporary files
    // left by an interrupted save are removed, and only the newest damaged copies are kept.
    explicit PreferenceStore(std::filesystem::path path);
    // Waits for a background save still under way and reports it, so an orderly quit loses nothing.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    const Entries& AllEntries() const { return entries_; }

    // A key holding another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Replaces the file atomically (temporary file, fsync, rename). On failure the error is logged,
    // the old file stays as it was and the result names the cause. A memory-only store saves trivially.
    // Waits first for a background save still under way.
    SaveResult Save();
    // The same save on the store's writer thread: copies the entries and returns without waiting for
    // the disk. At most one background save is under way; when the one before is still running this
    // waits for it first, so the file is never more than one save behind. `done` gets the outcome on
    // the main thread, after the failure is logged: at once for a memory-only store, else on the first
    // end of frame after the write ended, or when a later save or FinishBackgroundSave waits for it.
    using SaveDone = std::function<void(const SaveResult&)>;
    void SaveInBackground(SaveDone done);
    // Waits for the background save under way, if any, and reports its outcome.
    void FinishBackgroundSave();
    // Asks for one save at the end of the frame (the frame loop calls EndOfFrame), so writes that
    // come many times a frame, like a dragged slider's, cost one file write per frame.
    void SaveAtEndOfFrame() { frameSave_ = FrameSave::AtOnce; }
    // Asks for one SaveInBackground at the end of the frame, for writes that several writers make in
    // one frame (a scene change's) and that need not wait for the disk there. A save asked for at
    // once in the same frame holds them too.
    void SaveInBackgroundAtEndOfFrame() { frameSave_ = std::max(frameSave_, FrameSave::InBackground); }
    bool saveRequested() const { return frameSave_ != FrameSave::None; }
    // Run by the frame loop last in every frame: reports a background save that has ended, without
    // waiting for one that has not, then makes the save asked for, if any.
    void EndOfFrame();
    // Files written so far, background saves counted once reported.
    int fileWrites() const { return fileWrites_; }

    // What the file at `path` holds; nothing when it is missing or not a valid store.
    static std::optional<Entries> ReadFile(const std::filesystem::path& path);

  private:
    struct Writer;
    struct FileWrite;

    // Reads the file into the entries.
    void Load();
    // Logs what a write left to say and counts it; returns its result.
    SaveResult Report(const FileWrite& write);
    // Reports the background save when it has ended or, with `wait`, once it ends.
    void ReportBackgroundSave(bool wait);
    template <class T>
    const T* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);

    std::filesystem::path path_;
    Entries entries_;
    // The save asked for at the end of the frame. A save clears the request, whoever asked for it:
    // the file then holds every write.
    enum class FrameSave { None, InBackground, AtOnce };
    FrameSave frameSave_ = FrameSave::None;
    int fileWrites_ = 0;
    // Started by the first background save.
    std::unique_ptr<Writer> writer_;
    // The background save under way and whom to tell when it ends.
    bool backgroundSave_ = false;
    SaveDone backgroundDone_;
};

// The store the game reads and writes. With no current store, reads give defaults and writes are
// dropped with one warning.
class Prefs {
  public:
    static void SetCurrent(PreferenceStore* store);
    static PreferenceStore* Current();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static PreferenceStore::SaveResult Save();
    // Without a store, `done` is told at once that nothing was saved.
    static void SaveInBackground(PreferenceStore::SaveDone done);
    static void SaveAtEndOfFrame();
    static void SaveInBackgroundAtEndOfFrame();
    // Run at the end of every frame while a store is current.
    static void EndOfFrame();

    // "prefs.json" in `dataDirOverride` (created when missing) or, when that is empty, in the
    // per-user data folder. Empty when the folder cannot be had (the error is logged).
    static std::filesystem::path DefaultPath(const std::filesystem::path& dataDirOverride);
};

}  // namespace platform
