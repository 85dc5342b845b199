/*
 * Keeps preferences in memory as typed entries and stores them as one JSON file, which a save
 * replaces whole. A store loads its file when constructed, moving it aside if damaged; later reads
 * and changes touch only memory until a save. Immediate and background saves share one write
 * routine, the latter running it on a writer thread with its own copy of the entries. Outcomes are
 * logged outside that thread, at the end of a frame or before the next save. The static functions
 * at the end forward to one current store and fall back to defaults without one.
 */
#include "platform/store/prefs.h"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/json.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/store/user_folder.h"

namespace platform {
namespace {

// Loading accepts this number alone. Raising it without reading the older layout makes existing
// files count as damaged, so they are moved aside and the store starts empty.
constexpr int kFormatVersion = 1;

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

// The file: {"version":1,"ints":{...},"floats":{...},"strings":{...}}, one section per type, each in
// key order. The keys are unique, so members are appended without the search for an equal key that
// a keyed insertion makes, which would make the save quadratic in the number of keys.
Json ToJson(const PreferenceStore::Entries& entries) {
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    auto& intMembers = ints.get_ref<Json::object_t&>();
    auto& floatMembers = floats.get_ref<Json::object_t&>();
    auto& stringMembers = strings.get_ref<Json::object_t&>();
    // An entry holds one type at a time, so exactly one of the three tests matches and a key lands
    // in one section.
    for (const auto& [key, value] : entries) {
        if (const int* i = std::get_if<int>(&value)) intMembers.emplace_back(key, *i);
        if (const float* f = std::get_if<float>(&value))
            floatMembers.emplace_back(key, static_cast<double>(*f));
        if (const std::string* s = std::get_if<std::string>(&value)) stringMembers.emplace_back(key, *s);
    }
    Json store = Json::object();
    store["version"] = kFormatVersion;
    store["ints"] = std::move(ints);
    store["floats"] = std::move(floats);
    store["strings"] = std::move(strings);
    return store;
}

// Adds every member of `section` read with `read`. A bad value, or a key another section already
// holds, drops that key alone with a warning; only a missing section fails the whole store.
template <class T, class Read>
bool ReadSection(const Json& store, const char* name, Read read, PreferenceStore::Entries& entries) {
    const auto section = store.find(name);
    if (section == store.end() || !section->is_object()) return false;
    // Sections are read in the order ints, floats, strings, and emplace never overwrites: a key
    // found in both ints and floats keeps its int.
    for (auto it = section->begin(); it != section->end(); ++it) {
        T value{};
        if (!read(it.value(), value))
            Log::Warning(fmt::format("Preference '{}' holds {} where {} belong; dropped it", it.key(),
                                     it.value().dump(), name));
        else if (!entries.emplace(it.key(), std::move(value)).second)
            Log::Warning(
                fmt::format("Preference '{}' is stored twice; dropped the one among {}", it.key(), name));
    }
    return true;
}

// Returns nothing for text that does not parse, another version or a missing section. Single bad
// members do not fail it; ReadSection drops them.
std::optional<PreferenceStore::Entries> FromText(std::string_view text) {
    const std::optional<Json> store = ParseJson(text);
    // Starts at 0, which differs from kFormatVersion, so a version that was not read cannot pass
    // for a valid one.
    int version = 0;
    if (!store || !ReadInt(*store, "version", version) || version != kFormatVersion) return std::nullopt;
    PreferenceStore::Entries entries;
    // The readers are overloaded, so their bare names could not be deduced as a template argument;
    // each lambda picks one overload.
    const auto readInt = [](const Json& v, int& out) { return ReadInt(v, out); };
    const auto readFloat = [](const Json& v, float& out) { return ReadFloat(v, out); };
    const auto readString = [](const Json& v, std::string& out) { return ReadString(v, out); };
    if (!ReadSection<int>(*store, "ints", readInt, entries) ||
        !ReadSection<float>(*store, "floats", readFloat, entries) ||
        !ReadSection<std::string>(*store, "strings", readString, entries))
        return std::nullopt;
    return entries;
}

// Missing is kept apart from Failed because a store without a file yet is normal and loads
// silently, while a failure is logged.
enum class ReadResult { Missing, Failed, Read };

// Reads the whole file; `error` is set when it returns Failed.
ReadResult ReadWholeFile(const std::filesystem::path& path, std::string& text, int& error) {
    // The caller must pass `error` as 0: the check after fstat takes any other value as a failure.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return error == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat info {};
    // Opening a folder read-only succeeds, so the type is checked here; a folder then gives
    // EISDIR, and other things that are not regular files, such as a pipe, give EINVAL.
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        return ReadResult::Failed;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal arriving before any data was read is no error; the read is simply repeated.
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

// Renames a damaged store to "<path>.corrupt-<UTC time>", adding "-2", "-3", ... if that name is taken.
void MoveAside(const std::filesystem::path& path) {
    const std::string stem =
        fmt::format("{}.corrupt-{:%Y%m%d-%H%M%S}", path.string(), fmt::gmtime(std::time(nullptr)));
    std::filesystem::path aside = stem;
    std::error_code ec;
    // The name must be free because rename would replace an existing file. If the check itself
    // fails, exists returns false and the loop ends, leaving the rename to report trouble.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = fmt::format("{}-{}", stem, n);
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Error(
            fmt::format("Preference store {} is damaged and could not be moved aside ({}); starting empty",
                        path.string(), ec.message()));
        return;
    }
    Log::Error(fmt::format("Preference store {} is damaged; kept it as {} and started empty", path.string(),
                           aside.string()));
}

// Files beside the store whose names start with the store's name and `infix`.
std::vector<std::filesystem::path> FilesBeside(const std::filesystem::path& path, std::string_view infix) {
    const std::string prefix = path.filename().string() + std::string(infix);
    // A bare file name has no parent path, and an empty path cannot be opened as a folder, so the
    // current folder is named explicitly.
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // With an error code the iterator does not throw when the folder cannot be opened; it equals
    // the end, so the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
}

// Order of damaged copies by the time in their names, then by the number added on a clash.
std::pair<std::string, int> DamagedCopyAge(const std::filesystem::path& copy) {
    const std::string name = copy.filename().string();
    // The last match is used, so a store whose own name contains this text still yields the right
    // stamp; 9 is the length of ".corrupt-".
    const std::string stamp = name.substr(name.rfind(".corrupt-") + 9);
    constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
    // A name without an added number is the first of its second, so it counts as 1 and sorts as
    // older than the one ending in "-2".
    int clash = 1;
    // The number starts after the stamp and a dash, at index 16. It is compared as a number, so
    // "-10" is newer than "-9", which comparing text would get wrong.
    if (stamp.size() > kStampLength + 1)
        std::from_chars(stamp.data() + kStampLength + 1, stamp.data() + stamp.size(), clash);
    return {stamp.substr(0, kStampLength), clash};
}

// Removes the temporary files of saves that a kill interrupted, and all but the newest damaged copies.
void CleanUpBeside(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> removed = FilesBeside(path, ".tmp-");
    std::vector<std::filesystem::path> copies = FilesBeside(path, ".corrupt-");
    // Newest first, so everything past the first kKeptDamagedCopies is the older remainder to
    // remove.
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return DamagedCopyAge(a) > DamagedCopyAge(b); });
    if (copies.size() > PreferenceStore::kKeptDamagedCopies)
        removed.insert(removed.end(), copies.begin() + PreferenceStore::kKeptDamagedCopies, copies.end());
    for (const auto& file : removed) {
        std::error_code ec;
        // Remove returns false without an error when the file is already gone, which needs no
        // message.
        if (std::filesystem::remove(file, ec))
            Log::Info(fmt::format("Removed {}, left over beside preference store {}", file.string(),
                                  path.string()));
        else if (ec)
            Log::Warning(fmt::format("Could not remove {}: {}", file.string(), ec.message()));
    }
}

// A write may take only part of the text, so the loop drops what was written and continues with
// the rest. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Empty when the folder of `file` was synced, else why not.
std::string SyncDirectory(const std::filesystem::path& file) {
    // Syncing a file does not make its new name durable; the folder entry changed by the rename
    // has to be synced too.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string failed;
    if (fd < 0 || ::fsync(fd) != 0)
        failed = fmt::format("Could not sync the folder of preference store {}: {}", file.string(),
                             ErrorText(errno));
    if (fd >= 0) ::close(fd);
    return failed;
}

}  // namespace

// What one write of the file left to say; it logs nothing itself, so the writer thread can make it.
struct PreferenceStore::FileWrite {
    SaveResult result;
    std::string warning;
};

// The writer thread takes one copy of the entries at a time and writes it as Save() does; the main
// thread waits for the outcome before it hands over the next.
struct PreferenceStore::Writer {
    explicit Writer(std::filesystem::path file) : path(std::move(file)), thread([this] { Run(); }) {}
    // The thread checks for a job before it obeys `stop`, so a job already handed over is still
    // written before join returns.
    ~Writer() {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }

    static FileWrite Write(const std::filesystem::path& path, const Entries& entries);

    // The previous outcome must have been taken first. A second job handed over early would
    // replace a waiting one, and its write would overwrite an outcome nobody read.
    void Start(Entries entries) {
        {
            const std::lock_guard lock(mutex);
            job = std::move(entries);
        }
        wake.notify_one();
    }

    // The outcome once the write has ended; with `wait`, waits for it.
    std::optional<FileWrite> TakeOutcome(bool wait) {
        std::unique_lock lock(mutex);
        // Waiting without a started job would never end; ReportBackgroundSave guards against that
        // with backgroundSave_.
        if (wait) ended.wait(lock, [this] { return outcome.has_value(); });
        // Taking the outcome empties the slot, so the next wait cannot return the result of an
        // earlier write.
        return std::exchange(outcome, std::nullopt);
    }

    void Run() {
        // A batch thread does not take the core from the thread that wakes it, so the hand-over does
        // not keep the frame waiting while the text is made.
        sched_param param{};
        // SCHED_BATCH requires priority 0, which the zeroed param supplies. The result is not
        // checked: if the call fails, the thread works on under its old policy.
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || job; });
            if (!job) return;
            // The entries are moved out under the lock and written without it, so Start and a
            // TakeOutcome that does not wait are never held up by the disk.
            const Entries entries = std::move(*job);
            job.reset();
            lock.unlock();
            FileWrite written = Write(path, entries);
            lock.lock();
            outcome = std::move(written);
            ended.notify_one();
        }
    }

    const std::filesystem::path path;
    std::mutex mutex;
    std::condition_variable wake, ended;
    std::optional<Entries> job;
    std::optional<FileWrite> outcome;
    bool stop = false;
    // Declared last because members are initialised in this order: Run uses the mutex, conditions
    // and slots at once, so they must exist before the thread starts.
    std::thread thread;
};

PreferenceStore::FileWrite PreferenceStore::Writer::Write(const std::filesystem::path& path,
                                                          const Entries& entries) {
    const std::string text = WriteJson(ToJson(entries));
    // The temporary file lies in the store's own folder, since rename cannot cross file systems.
    // mkostemp replaces the six X's in place, so `temp` then holds the real name, and its ".tmp-"
    // is what CleanUpBeside looks for.
    std::string temp = path.string() + ".tmp-XXXXXX";
    const char* step = nullptr;
    int error = 0;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        step = "create a temporary file";
        error = errno;
    } else {
        // The data is synced before the rename; otherwise a power loss could leave the store's
        // name on a file whose contents never reached the disk. Until the rename, the old file is
        // untouched.
        if (!WriteAll(fd, text))
            step = "write";
        else if (::fsync(fd) != 0)
            step = "sync";
        // Taken before close, which may change errno. A close error counts only if nothing failed
        // earlier, so the first cause is the one reported.
        error = step ? errno : 0;
        if (::close(fd) != 0 && !step) {
            step = "close";
            error = errno;
        }
        if (!step && ::rename(temp.c_str(), path.c_str()) != 0) {
            step = "replace the old file";
            error = errno;
        }
        if (step) ::unlink(temp.c_str());
    }
    if (step) return {{fmt::format("cannot {}: {}", step, ErrorText(error))}, {}};
    // The new file is already in place here, so a failed folder sync becomes a warning beside a
    // successful result.
    return {{}, SyncDirectory(path)};
}

PreferenceStore::PreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
    // An empty path means a store that lives in memory only: nothing is loaded, and saves return
    // at once without writing.
    if (path_.empty()) return;
    Load();
    // Runs after Load so that a copy just moved aside counts towards the limit. No writer exists
    // yet, so no temporary file found here belongs to a save of this store.
    CleanUpBeside(path_);
}

PreferenceStore::~PreferenceStore() {
    // Waits for a running write, reports it and calls its callback while the members still exist.
    // Changes not handed to a save are not written.
    FinishBackgroundSave();
}

void PreferenceStore::Load() {
    std::string text;
    int error = 0;
    switch (ReadWholeFile(path_, text, error)) {
        case ReadResult::Missing:
            return;
        case ReadResult::Failed:
            Log::Error(fmt::format("Could not read preference store {}: {}; starting empty", path_.string(),
                                   ErrorText(error)));
            return;
        case ReadResult::Read:
            break;
    }
    if (std::optional<Entries> entries = FromText(text))
        entries_ = std::move(*entries);
    else
        MoveAside(path_);
}

template <class T>
const T* PreferenceStore::Find(std::string_view key) const {
    const auto it = entries_.find(key);
    // get_if gives null for another type, so a key stored as a float reads as absent through
    // GetInt, although HasKey finds it.
    return it == entries_.end() ? nullptr : std::get_if<T>(&it->second);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

// The new value replaces the old one whatever its type: after SetInt on a key that held a string,
// GetString returns its default.
void PreferenceStore::Set(std::string_view key, Value value) {
    const auto it = entries_.find(key);
    if (it == entries_.end())
        entries_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
// The file cannot hold a non-finite number, so such a write is refused and the old value kept.
void PreferenceStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning(fmt::format("Preference '{}' was not set: {} is not a finite number", key, value));
        return;
    }
    Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

void PreferenceStore::DeleteAll() {
    entries_.clear();
}

// Logs an outcome and counts successful writes only. Both kinds of save end here, so fileWrites_
// is never touched by the writer thread.
PreferenceStore::SaveResult PreferenceStore::Report(const FileWrite& write) {
    if (!write.warning.empty()) Log::Warning(write.warning);
    if (!write.result)
        Log::Error(fmt::format("Could not save preference store {}: {}", path_.string(), write.result.error));
    else
        ++fileWrites_;
    return write.result;
}

void PreferenceStore::ReportBackgroundSave(bool wait) {
    if (!backgroundSave_) return;
    const std::optional<FileWrite> write = writer_->TakeOutcome(wait);
    // Without waiting, an unfinished write leaves the flag and callback as they are, to be looked
    // at again on a later call.
    if (!write) return;
    backgroundSave_ = false;
    const SaveResult result = Report(*write);
    // The flag and callback are cleared before the call, so if the callback starts another
    // background save, its new state is not wiped afterwards.
    if (const SaveDone done = std::exchange(backgroundDone_, nullptr)) done(result);
}

PreferenceStore::SaveResult PreferenceStore::Save() {
    // An older background write must end first, or its rename could land after this one and put
    // stale entries back.
    FinishBackgroundSave();
    // This write already holds the changes so far, so a save requested for the end of the frame is
    // no longer needed.
    frameSave_ = FrameSave::None;
    if (path_.empty()) return {};
    return Report(Writer::Write(path_, entries_));
}

void PreferenceStore::SaveInBackground(SaveDone done) {
    frameSave_ = FrameSave::None;
    if (path_.empty()) {
        if (done) done({});
        return;
    }
    // One write runs at a time, so a second call made while the first is still writing waits here
    // for the disk.
    FinishBackgroundSave();
    if (!writer_) writer_ = std::make_unique<Writer>(path_);
    // Start takes its parameter by value, so the thread gets a copy and later changes to entries_
    // neither race with it nor reach this file.
    writer_->Start(entries_);
    backgroundSave_ = true;
    backgroundDone_ = std::move(done);
}

void PreferenceStore::FinishBackgroundSave() {
    ReportBackgroundSave(true);
}

void PreferenceStore::EndOfFrame() {
    // Collects a finished write before starting a new one, without waiting. A requested background
    // save may still wait, inside SaveInBackground, if the last write has not ended.
    ReportBackgroundSave(false);
    switch (frameSave_) {
        case FrameSave::None:
            break;
        case FrameSave::InBackground:
            SaveInBackground({});
            break;
        case FrameSave::AtOnce:
            Save();
            break;
    }
}

// Missing, unreadable and damaged files all give nothing here, and unlike Load this never moves
// the file aside.
std::optional<PreferenceStore::Entries> PreferenceStore::ReadFile(const std::filesystem::path& path) {
    std::string text;
    int error = 0;
    if (ReadWholeFile(path, text, error) != ReadResult::Read) return std::nullopt;
    return FromText(text);
}

namespace {

// Not owned: the store must outlive its time as current, so call SetCurrent with null or another
// store before destroying it. No lock guards these two variables.
PreferenceStore* currentStore = nullptr;
bool warnedNoStore = false;

// Warns once until SetCurrent is called again, so code that writes every frame does not flood the
// log. Reads do not come through here and return defaults silently.
PreferenceStore* StoreForWrite() {
    if (!currentStore && !warnedNoStore) {
        warnedNoStore = true;
        Log::Warning("No preference store is open; preference writes are dropped");
    }
    return currentStore;
}

}  // namespace

void Prefs::SetCurrent(PreferenceStore* store) {
    currentStore = store;
    warnedNoStore = false;
    // An empty function takes the hook away when no store is current; with a store, the world's
    // end of frame drives its requested saves and outcome reports.
    World::SetEndOfFrameHook(store ? &Prefs::EndOfFrame : std::function<void()>());
}

PreferenceStore* Prefs::Current() {
    return currentStore;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return currentStore ? currentStore->GetInt(key, defaultValue) : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return currentStore ? currentStore->GetFloat(key, defaultValue) : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return currentStore ? currentStore->GetString(key, defaultValue) : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
    if (PreferenceStore* store = StoreForWrite()) store->SetInt(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    if (PreferenceStore* store = StoreForWrite()) store->SetFloat(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (PreferenceStore* store = StoreForWrite()) store->SetString(key, value);
}

bool Prefs::HasKey(std::string_view key) {
    return currentStore && currentStore->HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
    if (PreferenceStore* store = StoreForWrite()) store->DeleteKey(key);
}

PreferenceStore::SaveResult Prefs::Save() {
    PreferenceStore* store = StoreForWrite();
    return store ? store->Save() : PreferenceStore::SaveResult{"no preference store is open"};
}

void Prefs::SaveInBackground(PreferenceStore::SaveDone done) {
    if (PreferenceStore* store = StoreForWrite())
        store->SaveInBackground(std::move(done));
    else if (done)
        done({"no preference store is open"});
}

void Prefs::SaveAtEndOfFrame() {
    if (PreferenceStore* store = StoreForWrite()) store->SaveAtEndOfFrame();
}

void Prefs::SaveInBackgroundAtEndOfFrame() {
    if (PreferenceStore* store = StoreForWrite()) store->SaveInBackgroundAtEndOfFrame();
}

void Prefs::EndOfFrame() {
    if (currentStore) currentStore->EndOfFrame();
}

// An empty result is a valid answer: a PreferenceStore given an empty path works in memory, so a
// missing folder costs persistence but not the running program.
std::filesystem::path Prefs::DefaultPath(const std::filesystem::path& dataDirOverride) {
    if (!dataDirOverride.empty()) {
        std::error_code ec;
        // A folder that already exists is not an error here; `ec` is set only when the folder
        // cannot be made or checked.
        std::filesystem::create_directories(dataDirOverride, ec);
        if (ec) {
            Log::Error(fmt::format("Could not create data folder {}: {}; preferences stay in memory",
                                   dataDirOverride.string(), ec.message()));
            return {};
        }
        return dataDirOverride / "prefs.json";
    }
    std::string error;
    const auto folder = UserDataFolder("Velmora", "Corvanth", error);
    if (!folder) {
        Log::Error(fmt::format("No per-user data folder: {}; preferences stay in memory", error));
        return {};
    }
    return *folder / "prefs.json";
}

}  // namespace platform
