/*
 * Info, Warning and Error all pass through Write, which holds one mutex while it echoes the entry
 * to stderr and appends it to the active capture. Captures form a stack through previous_, so they
 * must be destroyed in the reverse order of their construction. Only the newest capture records;
 * the ones it hides miss the entries written meanwhile.
 */
#include "platform/base/log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex logMutex;
Log::Capture* activeCapture = nullptr;
bool echo = true;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex);
    // The view need not end in a null character, so its length is passed as the precision.
    if (echo)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    if (activeCapture) activeCapture->entries_.push_back({level, std::string(text)});
}

void Log::SetEcho(bool on) {
    std::lock_guard lock(logMutex);
    echo = on;
}

Log::Capture::Capture() {
    std::lock_guard lock(logMutex);
    previous_ = activeCapture;
    activeCapture = this;
}

Log::Capture::~Capture() {
    std::lock_guard lock(logMutex);
    activeCapture = previous_;
}

bool Log::Capture::Contains(std::string_view text) const {
    // Matches whole texts only: "load" does not find "load failed".
    for (const auto& e : entries_)
        if (e.text == text) return true;
    return false;
}

bool Log::Capture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}

}  // namespace platform
