#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "launcher/launcher_main.h"
#include "platform/ini.h"
#include "tests/support/patience.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(GuiProgram, SelfUpdaterIsDeletedOnlyForTheSingleArgument) {
    testsupport::TempDir temp;
    tellwyn::LauncherSettings settings;
    settings.installDir = temp.path();
    const struct {
        std::vector<std::string> args;
        bool removed;
    } cases[] = {
        {{"tellwyn", "rem_selfupd"}, true},       {{"tellwyn"}, false},
        {{"tellwyn", "rem_selfupd", "x"}, false}, {{"tellwyn", "REM_SELFUPD"}, false},
        {{"tellwyn", "rem_selfupd2"}, false},
    };
    for (const auto& c : cases) {
        temp.Write(settings.selfUpdaterName, "updater");
        std::vector<char*> argv;
        for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        tellwyn::RemoveSelfUpdaterIfAsked(static_cast<int>(argv.size()), argv.data(), settings);
        EXPECT_EQ(!fs::exists(temp.path() / settings.selfUpdaterName), c.removed) << c.args.size();
    }
}

TEST(GuiProgram, WarnsWhenTheInstallFolderCannotBeWritten) {
    testsupport::TempDir temp;
    testsupport::RecordingMessageBox boxes;
    EXPECT_TRUE(tellwyn::WarnUnlessInstallFolderWritable(temp.path()));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(tellwyn::WarnUnlessInstallFolderWritable(temp.path() / "missing"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Warning");
    EXPECT_EQ(boxes.boxes()[0].text, "Your launcher is not running in admin mode. \nUpdates may fail!");
}

#ifdef TELLWYN_PROGRAM
// The real program, closed by the window system (TERM becomes SDL's quit event) while a patch is half
// downloaded: it ends at once, and nothing in the installation is half written.
TEST(GuiProgram, ClosingDuringADownloadEndsAtOnceAndLeavesInstalledFilesWhole) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    testsupport::TempDir temp;
    const fs::path install = temp.path() / "install";
    fs::create_directories(install);
    fs::copy_file(TELLWYN_PROGRAM, install / "tellwyn");
    fs::permissions(install / "tellwyn", fs::perms::owner_all);
    temp.Write("install/data/keep.txt", "original");

    httplib::Server server;
    std::atomic<bool> halfSent{false};
    std::atomic<bool> stop{false};
    server.Get("/update.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("[ORVIK]\r\n1248 patch.zip\r\n", "text/html");
    });
    server.Get("/patch.zip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(100000, "application/zip",
                                      [&](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0) {
                                              const std::string half(50000, 'P');
                                              sink.write(half.data(), half.size());
                                              halfSent = true;
                                              return true;
                                          }
                                          while (!stop) std::this_thread::sleep_for(20ms);
                                          return false;
                                      });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("ORVIK_UPDATE_URL=" + base);
    env.push_back("ORVIK_NEWS_URL=" + base + "news.json");
    env.push_back("ORVIK_CONFIG_DIR=" + (temp.path() / "config").string());
    env.push_back("ORVIK_STATE_DIR=" + (temp.path() / "state").string());
    env.push_back("ORVIK_NO_MODAL=1");
    // The client this launcher waits for has a name no other process has: a client that happens to run
    // on the machine (another test's, or a person's) does not hold its update.
    env.push_back("ORVIK_CLIENT_PROGRAM=corvane-absent-" + std::to_string(getpid()));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = (install / "tellwyn").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    EXPECT_TRUE(testsupport::WaitUntil([&] { return halfSent.load(); }));
    std::this_thread::sleep_for(300ms);
    const auto closed = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    // Waiting for the held download would take the patch transfer's minute without data: "at once" is well
    // below that, with room for a loaded machine.
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - closed < 25s)
        std::this_thread::sleep_for(20ms);
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    stop = true;
    server.stop();
    serving.join();

    ASSERT_EQ(done, pid) << "the launcher did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - closed, 20s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(install / "patch.zip"));
    EXPECT_EQ(temp.Read("install/data/keep.txt"), "original");
    EXPECT_EQ(platform::GetPrivateProfileInt("UPDATER", "CVer", -1, temp.path() / "config/config.ini"), 1247);
}
#endif

}  // namespace
