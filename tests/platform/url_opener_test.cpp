#include "platform/url_opener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/single_object.h"
#include "tests/support/patience.h"
#include "tests/support/recording_process_spawner.h"
#include "tests/support/recording_url_opener.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RecordingProcessSpawner;

TEST(XdgUrlOpener, HandsTheAddressToXdgOpenAsOneArgument) {
    RecordingProcessSpawner spawner;
    platform::XdgUrlOpener opener;
    const std::string urls[] = {
        "https://example.org/news/article-12",
        "HTTP://example.org/a b;rm -rf ~ $(reboot) `id` 'q' \"d\" | & > < *",
        "https://example.org/--help",
    };
    for (const std::string& url : urls) EXPECT_TRUE(opener.Open(url)) << url;

    auto starts = spawner.starts();
    ASSERT_EQ(starts.size(), 3u);
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].program, "xdg-open");
        EXPECT_TRUE(starts[i].options.search_path);
        ASSERT_EQ(starts[i].args.size(), 1u);
        EXPECT_EQ(starts[i].args[0], urls[i]);
    }
    // The browser is not waited for, but its launcher must not stay a zombie; it runs apart from the
    // terminal.
    EXPECT_EQ(spawner.detached().size(), 3u);
    EXPECT_TRUE(spawner.waited().empty());
    for (const auto& start : starts) EXPECT_TRUE(start.options.detach_terminal);
}

// xdg-open ends with a failure when it finds no program for the page (3: none found, 4: the one found
// failed); such pages are reported, once each, without a password.
TEST(XdgUrlOpener, PagesXdgOpenCouldNotOpenAreReportedOnce) {
    RecordingProcessSpawner spawner;
    platform::XdgUrlOpener opener;
    const struct {
        platform::WaitResult ended;
        bool failed;
    } cases[] = {
        {{platform::WaitState::kExited, 0, 0}, false},
        {{platform::WaitState::kExited, 3, 0}, true},
        {{platform::WaitState::kExited, 4, 0}, true},
        {{platform::WaitState::kError, 0, ECHILD}, false},
    };
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        spawner.QueueWaitResult(cases[i].ended);
        const std::string page = "https://example.org/page" + std::to_string(i);
        EXPECT_TRUE(opener.Open("https://user:secret@example.org/page" + std::to_string(i)));
        if (cases[i].failed) expected.push_back(page);
    }
    EXPECT_EQ(opener.TakeFailedPages(), expected);
    EXPECT_TRUE(opener.TakeFailedPages().empty());

    // Refused at once: reported the same way.
    spawner.QueueSpawnResult({-1, ENOENT});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(opener.Open("https://example.org/register"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(opener.TakeFailedPages(),
              (std::vector<std::string>{"https://example.org/register", "file:///etc/passwd"}));
}

// The real xdg-open of a machine without a browser names each browser it tried on its standard error and
// ends with 3: its lines never reach this program's terminal, and the page is reported.
TEST(XdgUrlOpener, XdgOpenWithoutABrowserStaysOffTheTerminalAndItsPageIsReported) {
    testsupport::TempDir dir;
    const std::filesystem::path fake =
        dir.Write("xdg-open",
                  "#!/bin/sh\nfor b in firefox chromium w3m; do echo \"xdg-open: $b: not found\" >&2; done\n"
                  "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str(), 1);
    platform::PosixProcessSpawner posix;
    CScopedInstall<platform::ProcessSpawner> useSpawner(posix);
    platform::XdgUrlOpener opener;

    testing::internal::CaptureStderr();
    const bool handedOver = opener.Open("https://example.org/register");
    std::vector<std::string> failed;
    testsupport::WaitUntil([&] { return !(failed = opener.TakeFailedPages()).empty(); });
    const std::string terminal = testing::internal::GetCapturedStderr();
    setenv("PATH", savedPath.c_str(), 1);

    EXPECT_TRUE(handedOver);
    EXPECT_EQ(failed, std::vector<std::string>{"https://example.org/register"});
    EXPECT_EQ(terminal, "");
}

TEST(XdgUrlOpener, RefusesWhatIsNotAWebAddress) {
    RecordingProcessSpawner spawner;
    platform::XdgUrlOpener opener;
    for (const char* url :
         {"", "http://", "https://", "file:///etc/passwd", "/usr/bin/xterm", "--help", "javascript:alert(1)",
          "steam://run/1", "ftp://example.org/x", " https://example.org"})
        EXPECT_FALSE(opener.Open(url)) << url;
    EXPECT_TRUE(spawner.starts().empty());
}

// Where nothing can open the page, the line says why and which page it was (without a password).
TEST(XdgUrlOpener, ReportsAFailedStartWithTheCauseAndThePage) {
    const struct {
        int error;
        const char* cause;
    } cases[] = {{ENOENT, "xdg-open is missing (it comes with the package xdg-utils)"},
                 {EACCES, "xdg-open could not be started (Permission denied)"}};
    for (const auto& c : cases) {
        RecordingProcessSpawner spawner;
        spawner.QueueSpawnResult({-1, c.error});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::XdgUrlOpener().Open("https://user:secret@example.org/register"));
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_NE(line.find(c.cause), std::string::npos) << line;
        EXPECT_NE(line.find("The page: https://example.org/register"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_TRUE(spawner.detached().empty());
    }
}

TEST(UrlWithoutCredentials, LeavesOutTheUserAndPasswordOnly) {
    struct Case {
        const char* url;
        const char* written;
    };
    const Case cases[] = {
        {"http://user:secret@update.example/patch/", "http://update.example/patch/"},
        {"https://user@update.example:8080/", "https://update.example:8080/"},
        {"http://user:p@ss@update.example/", "http://update.example/"},
        {"http://update.example/a@b/", "http://update.example/a@b/"},
        {"http://update.example/?mail=a@b", "http://update.example/?mail=a@b"},
        {"http://update.example#a@b", "http://update.example#a@b"},
        {"http://:@update.example/", "http://update.example/"},
        {"user:secret@update.example/", "update.example/"},
        {"http://update.example/", "http://update.example/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::UrlWithoutCredentials(c.url), c.written) << c.url;
}

TEST(UrlOpenerSeam, InstalledOpenerReceivesTheAddressesAndIsRemovedAfterwards) {
    platform::UrlOpener* before = &platform::GetUrlOpener();
    {
        testsupport::RecordingUrlOpener opener;
        EXPECT_TRUE(platform::OpenUrl("https://example.org/register"));
        opener.SetResult(false);
        EXPECT_FALSE(platform::OpenUrl("https://example.org/news"));
        EXPECT_EQ(opener.urls(),
                  (std::vector<std::string>{"https://example.org/register", "https://example.org/news"}));
    }
    EXPECT_EQ(&platform::GetUrlOpener(), before);
}

}  // namespace
