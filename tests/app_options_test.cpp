#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "temp_dir.h"

namespace {

struct AppRun {
    int exitCode;
    std::string output;
};

// The command goes through a shell, so args is split at spaces, and stderr is merged into the
// captured text. An exitCode of -1 means the pipe could not be opened or the process did not exit
// normally.
AppRun Start(const std::string& args) {
    const std::string command = std::string(CORVANTH_APP) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[256];
    // Reading to the end before pclose keeps the child from blocking on a full pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

// Refused start options name what is wrong and exit with 2 before anything runs.
TEST(AppOptionsTest, RefusedOptionsNameTheArgumentAndExitWithTwo) {
    TempDir dir;
    const std::string file = (dir / "file").string();
    // An empty regular file now occupies this path, so it cannot serve as the data folder in the
    // last case.
    std::fclose(std::fopen(file.c_str(), "w"));
    struct Case {
        std::string args, says;
    };
    for (const Case& c : {
             Case{"--frames 99999999999999999999", "\"99999999999999999999\""},
             Case{"--frames -1", "--frames"},
             Case{"--seed 2147483648", "\"2147483648\""},
             Case{"--size 0x960", "\"0x960\""},
             Case{"--frames", "--frames needs a value"},
             Case{"--fullscreen", "unknown option \"--fullscreen\""},
             Case{"--headless --frames 3 --screenshot shot.png", "cannot be used with --headless"},
             Case{"--screenshot shot.png", "needs --frames"},
             Case{"--headless --frames 1 --data-dir " + file, "cannot be created or written"},
         }) {
        const AppRun run = Start(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
    }
}

TEST(AppOptionsTest, AHeadlessRunKeepsItsStoreInTheDataFolder) {
    TempDir dir;
    // This seed is the largest signed 32-bit value; one more is refused in the test above.
    const AppRun run = Start("--headless --frames 5 --seed 2147483647 --data-dir " + (dir / "data").string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.json"));
}

// A screenshot that cannot be written fails the run, so a script taking one learns of it.
TEST(AppOptionsTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    struct Case {
        std::filesystem::path shot;
        int exitCode;
    };
    for (const Case& c : {Case{dir / "shot.png", 0}, Case{dir / "missing" / "shot.png", 1}}) {
        const AppRun run = Start("--frames 2 --size 90x160 --data-dir " + (dir / "data").string() +
                                 " --screenshot " + c.shot.string());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.shot << ": " << run.output;
        EXPECT_EQ(std::filesystem::exists(c.shot), c.exitCode == 0) << c.shot;
        EXPECT_EQ(
            run.output.find("Screenshot could not be written to " + c.shot.string()) != std::string::npos,
            c.exitCode != 0)
            << run.output;
    }
}
