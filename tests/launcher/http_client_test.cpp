/*
 * Tests the launcher's HTTP client against servers inside the test process: downloads to a file,
 * transfers into a string, and the pace rule that ends slow transfers. The download tests share a
 * fixture holding one existing file, a server and adjustable limits, and check both the reported
 * status and what is left in the folder. The timing tests use servers that stay silent or drip
 * bytes, so only the client's own limits can end the transfer in time. The pace rule is also
 * tested alone with made-up clock values, and a self-signed TLS server shows that an unknown
 * certificate is refused.
 */
#include "launcher/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/launcher/loopback_server.h"
#include "tests/support/patience.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using tellwyn::DownloadStatus;

namespace {

class DownloadTest : public ::testing::Test {
protected:
    // The target exists before each test, so a failed download can be shown to leave the old
    // contents in place.
    DownloadTest() { target = temp.Write("data.bin", "good old file"); }

    // Lists every entry in the folder, so a partial or temporary file left beside the target makes
    // the comparison with the single expected name fail.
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
    // The 4096 bytes of "/big" exceed this cap, while the other bodies stay far below it and must
    // get their own status.
    limits.maxBytes = 1024;

    struct Case {
        const char* path;
        DownloadStatus status;
    };
    const Case failing[] = {{"/missing", DownloadStatus::BadStatus},
                            {"/error", DownloadStatus::BadStatus},
                            {"/big", DownloadStatus::TooLarge},
                            {"/tampered", DownloadStatus::Rejected}};
    // The size alone decides here: "tampered" has 8 bytes and is refused, "new contents" has 12
    // and passes.
    auto check = [](const fs::path&, uint64_t size) { return size != 8; };  // refuses "tampered"
    for (const Case& c : failing) {
        // The base URL already ends in a slash, so the path is joined from its second character
        // on.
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
    // The mode of a newly created file depends on the process-wide umask: with 022, 0666 becomes
    // 0644. The old mask is put back before the first ASSERT, because a failing ASSERT returns at
    // once and would leave the changed mask to later tests.
    const mode_t previous = ::umask(022);
    fs::permissions(target, fs::perms(0755));
    const auto r = tellwyn::DownloadToFile(server.BaseUrl() + "program", target, limits);
    const fs::path fresh = temp.path() / "fresh.bin";
    const auto created = tellwyn::DownloadToFile(server.BaseUrl() + "program", fresh, limits);
    ::umask(previous);
    ASSERT_EQ(r.status, DownloadStatus::Written);
    ASSERT_EQ(created.status, DownloadStatus::Written);
    // An existing target passes its mode on to the file that replaces it, while a new file gets
    // the plain default without execute bits.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));
}

TEST_F(DownloadTest, MissingFolderCannotBeCreated) {
    server.Serve("/ok", "x");
    // The parent folders "no/such" do not exist and the download must not create them, hence
    // ENOENT from opening the file.
    const auto r = tellwyn::DownloadToFile(server.BaseUrl() + "ok", temp.path() / "no/such/file", limits);
    EXPECT_EQ(r.status, DownloadStatus::CannotCreate);
    EXPECT_EQ(r.openErrno, ENOENT);
}

TEST(HttpGet, SilentServerTimesOut) {
    launchertest::SilentServer silent;
    tellwyn::HttpLimits limits;
    limits.stallTimeout = std::chrono::seconds(1);
    std::string body;
    // The steady clock is used because a change of the system time cannot distort the measured
    // span.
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
        // At 40 KB a second a cap of 1 GiB is hours away, so the size limit cannot be what ends
        // the transfer.
        limits.maxBytes = 1ull << 30;
        std::string body;
        const auto start = std::chrono::steady_clock::now();
        const auto r = tellwyn::HttpGet(trickle.BaseUrl() + "update.html", body, limits);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.transferred) << c.name;
        // Bytes that arrived before the failure stay in the body, which also proves that the
        // transfer had begun and did not fail on connecting.
        EXPECT_GT(body.size(), 0u) << c.name;
        // The trickle never ends: only the speed limit or the deadline ends the transfer. The bound is far
        // above both, so a loaded machine holds it.
        EXPECT_LT(elapsed, testsupport::kPatience) << c.name;
    }
}

// The pace is judged over whole windows from the first byte of the body: the time before it is the
// server's up to the stall timeout, and bursts between pauses count at their average.
TEST(TransferPace, EndsASilentOrCrawlingTransferOnly) {
    // The byte count is the running total at that moment, not what came since the previous sample.
    struct Sample {
        int ms;
        uint64_t bytes;
    };
    // In the burst case the first window ends at 10 s with 10000 bytes, exactly 1000 a second,
    // which is not below the floor. The second window adds only 5000 by 20 s, so sample 4 ends it.
    // In the late start the window opens with the first byte at 9.5 s, and 15000 more bytes by
    // 19.5 s make 1500 a second. Without a floor a single byte in a window is enough, and the
    // transfer ends only after 10 s without a new one.
    const struct {
        const char* name;
        uint64_t floor;
        std::vector<Sample> samples;
        int endsAt;  ///< index of the sample that ends it; -1: none
        std::string why;
    } cases[] = {
        {"silent", 1000, {{0, 0}, {5000, 0}, {9999, 0}, {10000, 0}}, 3, "too slow: no data for 10 s"},
        {"a late start, then above the floor",
         1000,
         {{0, 0}, {9000, 0}, {9500, 1}, {19500, 15001}, {29500, 30001}, {39000, 44000}},
         -1,
         ""},
        {"a crawl",
         1000,
         {{0, 100}, {5000, 2600}, {9999, 5099}, {10000, 5100}},
         3,
         "too slow: less than 1000 bytes a second over 10 s"},
        {"bursts every 9 s, below the floor on average",
         1000,
         {{0, 5000}, {9000, 10000}, {10000, 10000}, {18000, 15000}, {20000, 15000}},
         4,
         "too slow: less than 1000 bytes a second over 10 s"},
        {"no floor: only the stall",
         0,
         {{0, 1}, {10000, 2}, {19999, 2}, {20000, 2}},
         3,
         "too slow: no data for 10 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tellwyn::HttpLimits limits;
        limits.stallTimeout = std::chrono::seconds(10);
        limits.lowSpeedBytesPerSecond = c.floor;
        // The times are computed and handed in, so ten-second windows are tested without waiting.
        // The start lies an hour past the clock's zero point, so it differs from a default
        // time_point.
        const auto start = tellwyn::CTransferPace::Clock::time_point{} + std::chrono::hours(1);
        tellwyn::CTransferPace pace(limits, start);
        int endedAt = -1;
        std::string why;
        // The loop stops at the first reason given, so a transfer ended too early shows up as a
        // smaller index than expected.
        for (size_t i = 0; i < c.samples.size() && endedAt < 0; ++i) {
            why = pace.Check(start + std::chrono::milliseconds(c.samples[i].ms), c.samples[i].bytes);
            if (!why.empty()) endedAt = static_cast<int>(i);
        }
        EXPECT_EQ(endedAt, c.endsAt);
        EXPECT_EQ(why, c.why);
    }
}

TEST_F(DownloadTest, ADownloadSlowerThanTheFloorFailsWithinItsWindow) {
    using std::chrono::milliseconds;
    // About 10 KB a second against a floor of 400,000 bytes: the first one-second window ends it, long
    // before the minute the server would send for, however slowly a loaded machine lets it send.
    launchertest::TrickleServer trickle(1024, milliseconds(100), 600000);
    limits.stallTimeout = std::chrono::seconds(1);
    limits.lowSpeedBytesPerSecond = 400000;
    const auto start = std::chrono::steady_clock::now();
    const auto r = tellwyn::DownloadToFile(trickle.BaseUrl() + "patch.zip", target, limits);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, DownloadStatus::TransferFailed) << "as a broken transfer";
    EXPECT_TRUE(r.http.tooSlow);
    EXPECT_EQ(r.http.error, "too slow: less than 400000 bytes a second over 1 s");
    // Some of the body must have arrived, so it is the pace that is judged and not a server that
    // never answered.
    EXPECT_GT(r.http.bytes, 0u);
    EXPECT_LT(elapsed, testsupport::kPatience);
    EXPECT_EQ(temp.Read("data.bin"), "good old file");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
    // A loopback line is far above the launcher's own floor.
    limits.stallTimeout = tellwyn::kDownloadWindow;
    // The same target is now replaced for real, which shows that the launcher's own limits let an
    // ordinary fast transfer through.
    limits.lowSpeedBytesPerSecond = tellwyn::kDownloadFloorBytesPerSecond;
    server.Serve("/ok", std::string(100000, 'x'));
    EXPECT_EQ(tellwyn::DownloadToFile(server.BaseUrl() + "ok", target, limits).status,
              DownloadStatus::Written);
}

// A length above the cap is refused with the header: not a byte of the body is taken.
TEST_F(DownloadTest, ADeclaredLengthAboveTheCapIsRefusedBeforeTheBody) {
    // The server announces 5 GiB against a cap of 4 GiB. Both values exceed 32 bits, so a length
    // cut to 32 bits would read as 1 GiB and would not be refused as too large.
    launchertest::TrickleServer trickle(1024, std::chrono::milliseconds(100), 5ull << 30);
    limits.maxBytes = 4ull << 30;
    const auto r = tellwyn::DownloadToFile(trickle.BaseUrl() + "patch.zip", target, limits);
    EXPECT_EQ(r.status, DownloadStatus::TooLarge);
    EXPECT_EQ(r.http.bytes, 0u);
    EXPECT_EQ(r.http.error, "declares more than the cap of 4294967296 bytes");
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

TEST(HttpGet, RefusesOtherSchemes) {
    tellwyn::HttpLimits limits;
    std::string body;
    // The file named here exists on ordinary Unix systems, so the empty body comes from the
    // refused scheme and not from a missing file.
    const auto r = tellwyn::HttpGet("file:///etc/passwd", body, limits);
    EXPECT_FALSE(r.transferred);
    EXPECT_TRUE(body.empty());
}

// A certificate for 127.0.0.1 that no authority signed.
void WriteSelfSignedCertificate(const fs::path& certificate, const fs::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    // The version field counts from zero, so 2 stands for X.509 version 3.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // The certificate is valid from now for 3600 seconds, so an expired date cannot be the reason
    // for the refusal.
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name and the certificate is signed with its own key, which
    // makes it self-signed. The signature covers the fields set so far, so signing has to come
    // last.
    X509_set_issuer_name(x509, name);
    X509_sign(x509, pkey, EVP_sha256());
    std::FILE* out = std::fopen(certificate.c_str(), "w");
    PEM_write_X509(out, x509);
    std::fclose(out);
    out = std::fopen(key.c_str(), "w");
    PEM_write_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    // The certificate holds its own reference to the public key, so both objects are released
    // here.
    X509_free(x509);
    EVP_PKEY_free(pkey);
}

TEST(HttpGet, UntrustedCertificateIsRefused) {
    testsupport::TempDir temp;
    WriteSelfSignedCertificate(temp.path() / "cert.pem", temp.path() / "key.pem");
    httplib::SSLServer server((temp.path() / "cert.pem").c_str(), (temp.path() / "key.pem").c_str());
    // A certificate or key that failed to load stops the test here, before a thread exists that
    // would have to be joined.
    ASSERT_TRUE(server.is_valid());
    server.Get("/update.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("[ORVIK]\r\n", "text/html");
    });
    // Binding comes before the thread starts, so the port is known for the URL; the loop below
    // then waits until the server runs.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::string body;
    const auto r = tellwyn::HttpGet("https://127.0.0.1:" + std::to_string(port) + "/update.html", body, {});
    // The server is stopped and its thread joined before any expectation is checked, since
    // destroying a thread that is still joinable terminates the program.
    server.stop();
    thread.join();
    EXPECT_FALSE(r.transferred);
    EXPECT_TRUE(body.empty());
    // The message must name the certificate, which tells this refusal from a failed connection
    // that would also leave the body empty.
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
}

}  // namespace
