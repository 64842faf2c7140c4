#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "client/app/exit_codes.h"
#include "client/app/game_folder_check.h"
#include "client/base/client_log.h"
#include "tests/support/patience.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

std::string ReadLogFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GameFolder, TheInterfaceFolderOrAStartUpTemplateMakesAGameFolder) {
    struct Case {
        const char* name;
        bool folder;
        bool game;
    } cases[] = {
        {nullptr, false, false},  // an empty folder
        {"notes.txt", false, false},
        {"Sound", true, false},
        {"INTERFACE", true, true},  // any case, as a copy from Windows may have it
        {"itemtemplatedb.itt", false, true},
        {"AvatarTemplateDB.TCT", false, true},
        {"WorldDataPath.WPF", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(empty)");
        testsupport::TempDir dir;
        if (c.name && c.folder) std::filesystem::create_directories(dir.path() / c.name);
        if (c.name && !c.folder) dir.Write(c.name, "x");
        EXPECT_EQ(c.game, HasGameData(dir.path()));
    }
}

TEST(GameFolder, AMissingDataSetNamesTheFolderInTheRingLogAndABox) {
    testsupport::TempDir dir;
    CClientLog log;
    ASSERT_TRUE(log.Open((dir.path() / "log_client.txt").string()));
    std::optional<CScopedInstall<CClientLog>> installLog(std::in_place, log);
    testsupport::RecordingMessageBox boxes;
    const std::filesystem::path folder = dir.path() / "a-game-folder-with-a-rather-long-name" /
                                         "that-goes-on" / "and-on-beyond-one-ring-record" / "Orvik";
    ReportMissingGameData(folder);
    installLog.reset();

    ASSERT_EQ(1u, boxes.boxes().size());
    const std::string text = boxes.texts().at(0);
    EXPECT_NE(std::string::npos, text.find(folder.string())) << text;
    EXPECT_NE(std::string::npos, text.find("missing")) << text;
    const std::string ring = ReadLogFile(dir.path() / "log_client.txt");
    EXPECT_NE(std::string::npos, ring.find("game data missing")) << ring;
    // The record keeps the end of the path, where the game folder's own name is.
    EXPECT_NE(std::string::npos, ring.find("and-on-beyond-one-ring-record/Orvik")) << ring;
}

TEST(CorvaneProgram, AFolderWithoutGameDataEndsWithItsOwnCodeAndSaysWhy) {
    const std::filesystem::path program = ORVIK_CLIENT_UNDER_TEST;
    ASSERT_TRUE(std::filesystem::exists(program));
    testsupport::TempDir dir;
    const auto work = dir.path() / "empty-game-folder";
    std::filesystem::create_directories(work);
    const auto errors = dir.path() / "stderr.txt";

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(work.c_str()) != 0) _exit(101);
        setenv("ORVIK_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
        setenv("ORVIK_STATE_DIR", (dir.path() / "state").c_str(), 1);
        setenv("ORVIK_NO_MODAL", "1", 1);
        if (!freopen(errors.c_str(), "w", stderr)) _exit(103);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(102);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(kExitNoGameData, WEXITSTATUS(status));
    const std::string said = ReadLogFile(errors);
    EXPECT_NE(std::string::npos, said.find("[MessageBox] Orvik: The game data set is missing")) << said;
    EXPECT_NE(std::string::npos, said.find(work.string())) << said;
    EXPECT_NE(std::string::npos,
              ReadLogFile(dir.path() / "state" / "log_client.txt").find("game data missing"));
    // Nothing was set up that a game folder would need: no window, no configuration written.
    EXPECT_FALSE(std::filesystem::exists(work / "gl_Info.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "state" / "gl_Info.txt"));
}

// On a plain X display (the test display has no window manager and only the fonts the project installs)
// the box must really show: the program then waits for its answer instead of ending at once.
TEST(CorvaneProgram, OnAPlainXDisplayTheMissingDataBoxShowsAndWaits) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::filesystem::path program = ORVIK_CLIENT_UNDER_TEST;
    testsupport::TempDir dir;
    const auto work = dir.path() / "empty-game-folder";
    std::filesystem::create_directories(work);
    const auto errors = dir.path() / "stderr.txt";

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A group of its own: the box runs in a process of its own that must go with the program.
        setpgid(0, 0);
        if (chdir(work.c_str()) != 0) _exit(101);
        setenv("ORVIK_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
        setenv("ORVIK_STATE_DIR", (dir.path() / "state").c_str(), 1);
        // A person at the display, not a test run: the box may be modal.
        unsetenv("ORVIK_NO_MODAL");
        unsetenv("CI");
        unsetenv("SDL_VIDEODRIVER");
        if (!freopen(errors.c_str(), "w", stderr)) _exit(103);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(102);
    }
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    if (ended == 0) {
        kill(-pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else {
        kill(-pid, SIGKILL);
    }
    EXPECT_EQ(0, ended)
        << "the program ended at once: the display could not show the box (SDL's X11 box needs "
           "core X fonts, Debian package xfonts-base)\n"
        << ReadLogFile(errors);
}

}  // namespace
