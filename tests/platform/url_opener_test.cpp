#include "platform/url_opener.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/recording_process_spawner.h"
#include "tests/support/recording_url_opener.h"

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
    // The browser is not waited for, but its launcher must not stay a zombie.
    EXPECT_EQ(spawner.detached().size(), 3u);
    EXPECT_TRUE(spawner.waited().empty());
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
