#pragma once

#include <optional>
#include <string>

namespace platform {

// The player's number conventions, for text shown on screen only: stored files never use them.
// Main thread only.
class Locale {
  public:
    // The thousands separator (UTF-8) of the current locale; empty means digits are not grouped.
    // Taken from the C++ locale that the environment names, on first use, unless set.
    static const std::string& ThousandsSeparator();
    // Overrides the environment's separator (tests, the headless driver); empty turns grouping off.
    static void SetThousandsSeparator(std::string separator);
    // Goes back to the environment's separator.
    static void UseEnvironment();

    // The separator of the named C++ locale ("" names the environment's); empty when the system
    // does not have that locale or it does not group digits by thousands.
    static std::string SeparatorOf(const char* localeName);

    // A whole number with its digits grouped by thousands, e.g. 1500 -> "1,500" under English.
    static std::string GroupThousands(long long value);

  private:
    static inline std::optional<std::string> separator_;
};

}  // namespace platform
