#include "launcher/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/launcher/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using tellwyn::DownloadStatus;

namespace {

class DownloadTest : public ::testing::Test {
protected:
    DownloadTest() { target = temp.Write("data.bin", "good old file"); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(temp.path()))
            names.push_back(e.path().filename().string());
        return names;
    }

    testsupport::TempDir temp;
    launchertest::LoopbackHttpServer server;
    tellwyn::HttpLimits limits;
    fs::path target;
};

TEST_F(DownloadTest, OnlyACheckedCompleteAnswerReplacesTheFile) {
    server.Serve("/ok", "new contents");
    server.Serve("/missing", "<html>not found</html>", 404);
    server.Serve("/error", "server error page", 500);
    server.Serve("/big", std::string(4096, 'x'));
    server.Serve("/tampered", "tampered");
    limits.maxBytes = 1024;

    struct Case {
        const char* path;
        DownloadStatus status;
    };
    const Case failing[] = {{"/missing", DownloadStatus::BadStatus},
                            {"/error", DownloadStatus::BadStatus},
                            {"/big", DownloadStatus::TooLarge},
                            {"/tampered", DownloadStatus::Rejected}};
    auto check = [](const fs::path&, uint64_t size) { return size != 8; };  // refuses "tampered"
    for (const Case& c : failing) {
        const auto r = tellwyn::DownloadToFile(server.BaseUrl() + (c.path + 1), target, limits, check);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(temp.Read("data.bin"), "good old file") << c.path;
        EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"}) << c.path;
    }
    const auto ok = tellwyn::DownloadToFile(server.BaseUrl() + "ok", target, limits, check);
    EXPECT_EQ(ok.status, DownloadStatus::Written);
    EXPECT_EQ(temp.Read("data.bin"), "new contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

TEST_F(DownloadTest, MissingFolderCannotBeCreated) {
    server.Serve("/ok", "x");
    const auto r = tellwyn::DownloadToFile(server.BaseUrl() + "ok", temp.path() / "no/such/file", limits);
    EXPECT_EQ(r.status, DownloadStatus::CannotCreate);
    EXPECT_EQ(r.openErrno, ENOENT);
}

TEST(HttpGet, SilentServerTimesOut) {
    launchertest::SilentServer silent;
    tellwyn::HttpLimits limits;
    limits.stallTimeout = std::chrono::seconds(1);
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    const auto r = tellwyn::HttpGet(silent.BaseUrl() + "update.html", body, limits);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.transferred);
    EXPECT_EQ(r.errorKind, "curlpp::RuntimeError");
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(HttpGet, RefusesOtherSchemes) {
    tellwyn::HttpLimits limits;
    std::string body;
    const auto r = tellwyn::HttpGet("file:///etc/passwd", body, limits);
    EXPECT_FALSE(r.transferred);
    EXPECT_TRUE(body.empty());
}

}  // namespace
