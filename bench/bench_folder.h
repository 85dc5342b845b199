#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder in the system temp folder for one benchmark's store, removed with its contents; the
// benchmark is skipped with an error when none can be made.
class BenchFolder {
  public:
    explicit BenchFolder(benchmark::State& state) {
        std::string dir = (std::filesystem::temp_directory_path() / "corvanth-bench-XXXXXX").string();
        if (mkdtemp(dir.data()))
            path_ = dir;
        else
            state.SkipWithError("cannot create a temporary folder");
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    std::filesystem::path Store() const { return path_ / "prefs.json"; }

  private:
    std::filesystem::path path_;
};
