#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Three-level log. Texts are kept verbatim (rich-text tags included).
// Every entry goes to stderr and, while a capture is installed, into its list.
class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Captures every entry in order until the returned capture is destroyed.
    class Capture {
      public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<LogEntry>& Entries() const { return entries_; }
        bool Contains(std::string_view text) const;
        bool Contains(LogLevel level, std::string_view text) const;
        void Clear() { entries_.clear(); }

      private:
        friend class Log;
        std::vector<LogEntry> entries_;
        Capture* previous_ = nullptr;
    };

    // Silences the stderr echo (tests and benchmarks keep their output readable).
    static void SetEcho(bool echo);
};

}  // namespace platform
