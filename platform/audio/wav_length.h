#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The playing length in seconds of the WAV file; none, with the reason in `error`, when it cannot
// be read. The SDL backend defines this.
std::optional<float> ReadWavLength(const std::filesystem::path& file, std::string& error);

}  // namespace platform
