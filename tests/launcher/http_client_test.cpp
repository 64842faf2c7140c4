#include "launcher/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tests/launcher/loopback_server.h"
#include "tests/support/patience.h"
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

TEST_F(DownloadTest, ReplacedProgramStaysExecutable) {
    server.Serve("/program", "new program");
    const mode_t previous = ::umask(022);
    fs::permissions(target, fs::perms(0755));
    const auto r = tellwyn::DownloadToFile(server.BaseUrl() + "program", target, limits);
    const fs::path fresh = temp.path() / "fresh.bin";
    const auto created = tellwyn::DownloadToFile(server.BaseUrl() + "program", fresh, limits);
    ::umask(previous);
    ASSERT_EQ(r.status, DownloadStatus::Written);
    ASSERT_EQ(created.status, DownloadStatus::Written);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));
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
    // Without the stall timeout the transfer would wait for ever; the bound holds on a loaded machine.
    EXPECT_LT(elapsed, testsupport::kPatience);
}

TEST(HttpGet, TricklingServerFailsWithinTheWindow) {
    struct Case {
        const char* name;
        size_t chunk;
        std::chrono::milliseconds deadline;
    };
    // 10 bytes every 100 ms stays under the speed limit; 4 KiB every 100 ms passes it but never ends.
    const Case cases[] = {{"below the speed limit", 10, std::chrono::milliseconds(0)},
                          {"past the deadline", 4096, std::chrono::milliseconds(1500)}};
    for (const Case& c : cases) {
        launchertest::TrickleServer trickle(c.chunk, std::chrono::milliseconds(100));
        tellwyn::HttpLimits limits;
        limits.stallTimeout = std::chrono::seconds(1);
        limits.lowSpeedBytesPerSecond = 1024;
        limits.deadline = c.deadline;
        limits.maxBytes = 1ull << 30;
        std::string body;
        const auto start = std::chrono::steady_clock::now();
        const auto r = tellwyn::HttpGet(trickle.BaseUrl() + "update.html", body, limits);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.transferred) << c.name;
        EXPECT_GT(body.size(), 0u) << c.name;
        // The trickle never ends: only the speed limit or the deadline ends the transfer. The bound is far
        // above both, so a loaded machine holds it.
        EXPECT_LT(elapsed, testsupport::kPatience) << c.name;
    }
}

TEST(HttpGet, TheSizeDeadlineIsTheBodyAtTheFloorRatePlusTheAllowance) {
    using std::chrono::milliseconds;
    struct Case {
        uint64_t floor;
        milliseconds allowance;
        uint64_t bytes;
        milliseconds deadline;
    };
    const Case cases[] = {
        {0, milliseconds(60000), 100ull << 20, milliseconds(0)},
        {8192, milliseconds(60000), 100ull << 20, milliseconds(60000 + 12800000)},
        {8192, milliseconds(60000), 0, milliseconds(60000)},
        {3, milliseconds(0), 10, milliseconds(3333)},
        // No declared size, however large, overflows the arithmetic.
        {1, milliseconds(0), UINT64_MAX, milliseconds(INT64_MAX / 2)},
    };
    for (const Case& c : cases) {
        tellwyn::HttpLimits limits;
        limits.floorBytesPerSecond = c.floor;
        limits.floorAllowance = c.allowance;
        EXPECT_EQ(tellwyn::SizeDeadline(limits, c.bytes), c.deadline) << c.floor << " " << c.bytes;
    }
}

TEST_F(DownloadTest, ADownloadSlowerThanTheFloorFailsAtTheDeadlineItsSizeGives) {
    using std::chrono::milliseconds;
    // 600,000 declared bytes at a floor of 400,000 a second give 1.5 s, far less than the minute the
    // server would take at 1 KiB every 100 ms. The speed limit and the stall timeout stay out of the way
    // however slowly a loaded machine lets the server send: only the size deadline ends the transfer.
    launchertest::TrickleServer trickle(1024, milliseconds(100), 600000);
    limits.stallTimeout = testsupport::kPatience;
    limits.lowSpeedBytesPerSecond = 1;
    limits.floorBytesPerSecond = 400000;
    limits.floorAllowance = milliseconds(0);
    const auto start = std::chrono::steady_clock::now();
    const auto r = tellwyn::DownloadToFile(trickle.BaseUrl() + "patch.zip", target, limits);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, DownloadStatus::TransferFailed) << "as a broken transfer";
    EXPECT_TRUE(r.http.pastSizeDeadline);
    EXPECT_GT(r.http.bytes, 0u);
    EXPECT_GE(elapsed, milliseconds(1400));
    EXPECT_LT(elapsed, testsupport::kPatience);
    EXPECT_EQ(temp.Read("data.bin"), "good old file");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
    // The same server within the deadline: the floor alone ends nothing.
    limits.floorBytesPerSecond = 8192;
    server.Serve("/ok", std::string(100000, 'x'));
    EXPECT_EQ(tellwyn::DownloadToFile(server.BaseUrl() + "ok", target, limits).status,
              DownloadStatus::Written);
}

TEST(HttpGet, RefusesOtherSchemes) {
    tellwyn::HttpLimits limits;
    std::string body;
    const auto r = tellwyn::HttpGet("file:///etc/passwd", body, limits);
    EXPECT_FALSE(r.transferred);
    EXPECT_TRUE(body.empty());
}

// A certificate for 127.0.0.1 that no authority signed.
void WriteSelfSignedCertificate(const fs::path& certificate, const fs::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(x509, name);
    X509_sign(x509, pkey, EVP_sha256());
    std::FILE* out = std::fopen(certificate.c_str(), "w");
    PEM_write_X509(out, x509);
    std::fclose(out);
    out = std::fopen(key.c_str(), "w");
    PEM_write_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(x509);
    EVP_PKEY_free(pkey);
}

TEST(HttpGet, UntrustedCertificateIsRefused) {
    testsupport::TempDir temp;
    WriteSelfSignedCertificate(temp.path() / "cert.pem", temp.path() / "key.pem");
    httplib::SSLServer server((temp.path() / "cert.pem").c_str(), (temp.path() / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/update.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("[ORVIK]\r\n", "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::string body;
    const auto r = tellwyn::HttpGet("https://127.0.0.1:" + std::to_string(port) + "/update.html", body, {});
    server.stop();
    thread.join();
    EXPECT_FALSE(r.transferred);
    EXPECT_TRUE(body.empty());
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}

}  // namespace
