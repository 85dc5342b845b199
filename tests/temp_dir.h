/*
 * Gives a test a private folder for its files and helpers to write and read them whole. The folder
 * lives exactly as long as the TempDir object, so paths taken from it must not outlive it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// A fresh folder in the system temp folder, removed with its contents on destruction.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the six X's in place with a unique ending, so it needs a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "corvanth-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code, remove_all reports a failed removal without throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Makes missing parent folders, so a name may hold subfolders, and replaces a file that
    // already exists. Binary mode keeps line ends as given.
    void Write(std::string_view name, std::string_view text) const {
        const std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

  private:
    std::filesystem::path path_;
};

// A file that can't be opened gives an empty string, just as an empty file does.
inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
