#include "client/session/client_file_checker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/md5.h"
#include "tests/launcher/loopback_server.h"
#include "tests/support/patience.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// A file server publishing ItemTemplateDB.ITT, CT.CTF, a hyphenated name and Texture/a.GGH in a
/// subfolder, with a client folder beside it.
class FileCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Publish("ItemTemplateDB.ITT", "fresh items");
        Publish("CT.CTF", "fresh ct");
        Publish("my-data.bin", "hyphenated");
        Publish("Texture/a.GGH", "fresh pack");
        http.Serve("/ClientFiles/", launchertest::ListingPage("/", rootTargets));
        http.Serve("/ClientFiles/Texture/",
                   launchertest::ListingPage("/ClientFiles/", {"/ClientFiles/" + targetOf["Texture/a.GGH"]}));
        checker.m_Root = dir.path();
        // The loopback server answers at once: only a machine's load could stall a fetch, and it must
        // not fail one.
        checker.m_FileLimits.stallTimeout = testsupport::kPatience;
    }
    void Publish(const std::string& path, const std::string& body) {
        const std::string digest = platform::Md5::HexOf(body);
        digestOf[path] = digest;
        bodyOf[path] = body;
        targetOf[path] = path + "-" + digest + ".gz";
        http.Serve("/ClientFiles/" + targetOf[path], body);
        if (path.find('/') == std::string::npos) rootTargets.push_back("/ClientFiles/" + targetOf[path]);
    }
    size_t Fetches(const std::string& path) { return http.CountRequests("/ClientFiles/" + targetOf[path]); }

    testsupport::TempDir dir;
    testsupport::RecordingMessageBox boxes;
    launchertest::LoopbackHttpServer http;
    std::vector<std::string> rootTargets{"/ClientFiles/Texture/"};
    std::map<std::string, std::string> digestOf, bodyOf, targetOf;
    CClientFileChecker checker{http.BaseUrl()};
};

TEST_F(FileCheckerTest, TheListingGivesEveryPublishedFileItsDigest) {
    ASSERT_TRUE(checker.LoadFileList());
    EXPECT_EQ(checker.m_mapFileMD5.size(), 4u);
    EXPECT_EQ(checker.m_mapFileMD5["CT.CTF"], digestOf["CT.CTF"]);
    // A subfolder's files carry its name; a hyphen inside a name stays part of the path.
    EXPECT_EQ(checker.m_mapFileMD5["Texture/a.GGH"], digestOf["Texture/a.GGH"]);
    EXPECT_EQ(checker.m_mapFileMD5["my-data.bin"], digestOf["my-data.bin"]);
}

TEST_F(FileCheckerTest, StaleAndMissingFilesAreFetchedAgainFreshOnesAreNot) {
    ASSERT_TRUE(checker.LoadFileList());
    using O = CClientFileChecker::Outcome;
    struct Case {
        const char* what;
        std::string path;
        const char* local;  // null: no local file
        O outcome;
        size_t fetches;
        std::string after;
    } cases[] = {
        {"fresh", "CT.CTF", "fresh ct", O::kFresh, 0, "fresh ct"},
        {"stale", "ItemTemplateDB.ITT", "old items", O::kFetched, 1, "fresh items"},
        {"missing", "my-data.bin", nullptr, O::kFetched, 1, "hyphenated"},
        {"stale in a subfolder", "Texture/a.GGH", "old pack", O::kFetched, 1, "fresh pack"},
        {"not listed", "NpcItemTemplate.NIT", "npc", O::kNotListed, 0, "npc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path local = dir.path() / c.path;
        if (c.local) WriteWhole(local, c.local);
        const size_t before = c.outcome == O::kNotListed ? 0 : Fetches(c.path);
        EXPECT_EQ(checker.CheckFile(c.path), c.outcome);
        if (c.outcome != O::kNotListed) {
            EXPECT_EQ(Fetches(c.path) - before, c.fetches);
        }
        EXPECT_EQ(ReadWhole(local), c.after);
    }
    // The missing file's digest routine told the player.
    EXPECT_EQ(boxes.count(), 1u);
}

TEST_F(FileCheckerTest, APackNamedByItsFolderInUpperCaseIsCheckedUnderItsListedPath) {
    ASSERT_TRUE(checker.LoadFileList());
    struct Case {
        const char* asked;
        const char* listed;
    } cases[] = {
        {"TEXTURE/a.GGH", "Texture/a.GGH"},
        {"Texture/a.GGH", "Texture/a.GGH"},
        {"TEXTURE/A.GGH", "TEXTURE/A.GGH"},  // the file name itself must match
        {"TEXTURES/a.GGH", "TEXTURES/a.GGH"},
        {"TEXTURE/SUB/a.GGH", "TEXTURE/SUB/a.GGH"},
        {"a.GGH", "a.GGH"},
        {"CT.CTF", "CT.CTF"},
    };
    for (const Case& c : cases) EXPECT_EQ(checker.ListedPath(c.asked), c.listed) << c.asked;

    // Asked as the texture bank asks, a stale pack is fetched again into the folder the bank reads.
    WriteWhole(dir.path() / "Texture/a.GGH", "old pack");
    EXPECT_EQ(checker.CheckFile(checker.ListedPath("TEXTURE/a.GGH")), CClientFileChecker::Outcome::kFetched);
    EXPECT_EQ(ReadWhole(dir.path() / "Texture/a.GGH"), "fresh pack");
}

TEST_F(FileCheckerTest, AFailedFetchLeavesTheLocalFileAsItWas) {
    struct Case {
        const char* what;
        int status;
        std::string body;
    } cases[] = {
        {"not found", 404, "missing"},
        {"server error", 500, "fresh items"},
        {"the body's digest is not the published one", 200, "tampered items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http.Serve("/ClientFiles/" + targetOf["ItemTemplateDB.ITT"], c.body, c.status);
        ASSERT_TRUE(checker.LoadFileList());
        WriteWhole(dir.path() / "ItemTemplateDB.ITT", "old items");
        EXPECT_EQ(checker.CheckFile("ItemTemplateDB.ITT"), CClientFileChecker::Outcome::kFailed);
        EXPECT_EQ(ReadWhole(dir.path() / "ItemTemplateDB.ITT"), "old items");
        // No temporary file is left beside it.
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
        EXPECT_EQ(files, 1u);
    }
}

TEST_F(FileCheckerTest, AStalledBodyEndsTheFetchAndKeepsTheLocalFile) {
    // A length within the checker's cap, so the fetch is ended by its pace and not refused at the header.
    launchertest::TrickleServer trickle(1, std::chrono::milliseconds(400), 1000);
    ASSERT_TRUE(checker.LoadFileList());
    checker.m_strBaseURL = trickle.BaseUrl();
    checker.m_FileLimits.lowSpeedBytesPerSecond = 100;
    checker.m_FileLimits.stallTimeout = std::chrono::seconds(1);
    WriteWhole(dir.path() / "CT.CTF", "old ct");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(checker.CheckFile("CT.CTF"), CClientFileChecker::Outcome::kFailed);
    // The stall window is a second: the bound holds at ten times the load and stays below the 30 s window
    // of the checker's own limits, so a fetch that ran under those instead fails it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(ReadWhole(dir.path() / "CT.CTF"), "old ct");
}

TEST_F(FileCheckerTest, WithoutAListingNothingIsCheckedAndNoNameLeavesTheFolder) {
    {
        CClientFileChecker down("http://127.0.0.1:1/");
        EXPECT_FALSE(down.LoadFileList());
        EXPECT_TRUE(down.m_mapFileMD5.empty());
        EXPECT_EQ(down.CheckFile("CT.CTF"), CClientFileChecker::Outcome::kNotListed);
    }
    http.Serve("/ClientFiles/", "nothing here", 404);
    EXPECT_TRUE(checker.LoadFileList());
    EXPECT_TRUE(checker.m_mapFileMD5.empty());

    // A name from the listing that would climb out of the data folder is refused.
    checker.m_mapFileMD5["../outside.bin"] = digestOf["CT.CTF"];
    EXPECT_EQ(checker.CheckFile("../outside.bin"), CClientFileChecker::Outcome::kRefused);
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "outside.bin"));
}

}  // namespace
