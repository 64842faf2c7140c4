/*
 * Tests the launcher's check of the installed files against a server's folder listings, from
 * parsing a listing page and splitting an entry name up to whole runs over HTTP. The fixture ties
 * a temporary install folder, a loopback server, a log and a message box recorder together. Each
 * test writes local files and serves pages first, then runs the check once and compares its result
 * with the files on disk, the requests the server saw, the boxes and the log. The table tests at
 * the parsing level need no fixture.
 */
#include "launcher/client_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/launcher_config.h"
#include "launcher/launcher_log.h"
#include "launcher/status_text.h"
#include "platform/md5.h"
#include "tests/launcher/loopback_server.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using launchertest::ListingPage;

namespace {

// `targets` holds the expected links in page order; an empty list means that the page yields none.
struct ListingCase {
    const char* name;
    std::string page;
    std::vector<std::string> targets;
};

// An anchor counts only if its upper-case tag, quoted target and closing bracket are complete,
// with the quote closed on the same line. Pages that break off inside an anchor must give no
// target instead of a read past their end. A link labelled as the parent directory is dropped,
// which keeps the walk from climbing back up.
TEST(ListingPage, FindsUpperCaseAnchorsOnly) {
    const ListingCase cases[] = {
        {"parent link left out",
         ListingPage("/", {"/ClientFiles/a-0.gz", "/ClientFiles/sub/"}),
         {"/ClientFiles/a-0.gz", "/ClientFiles/sub/"}},
        {"lower-case anchors", "<a href=\"/ClientFiles/x.gz\">x</a>\n", {}},
        {"two anchors on one line", "<A HREF=\"/p/1\">1</A><A HREF=\"/p/2\">2</A>", {"/p/1", "/p/2"}},
        {"anchor cut at the line end", "<A HREF=\"/ClientFiles/cut\n\">x</A>", {}},
        {"anchor at the very end", "text <A", {}},
        {"bracket near the end", "<A H", {}},
        {"no closing quote", "<A HREF=\"/ClientFiles/open.gz", {}},
        {"no closing bracket", "<A HREF=\"/ClientFiles/a.gz\"", {}},
        {"empty target", "<A HREF=\"\">empty</A>", {}},
        {"parent marker after the bracket", "<A HREF=\"/up/\">[To Parent Directory]</A>", {}},
        {"CR LF lines", "<A HREF=\"/1\">1</A>\r\n<A HREF=\"/2\">2</A>\r\n", {"/1", "/2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(tellwyn::ParseListingPage(c.page), c.targets) << c.name;
}

// `path` and `digest` are compared only when `ok` is true, so the refused cases leave them empty.
struct SplitCase {
    std::string entry;
    bool ok;
    std::string path, digest;
};

// An entry reads path, hyphen, 32 lower-case hex digits, then an ending in ".gz". Splitting at the
// last hyphen keeps those inside a name: "data/my-file-v2.bin-<digest>.gz" gives
// "data/my-file-v2.bin". The path may have up to 127 characters, so 127 pass and 128 are refused.
// A short extra such as ".x" after the digest is dropped, while 100 extra characters make the
// entry fail.
TEST(ClientEntry, SplitsAtTheLastHyphen) {
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    const SplitCase cases[] = {
        {"data/item.itt-" + md5 + ".gz", true, "data/item.itt", md5},
        {"data/my-file-v2.bin-" + md5 + ".gz", true, "data/my-file-v2.bin", md5},
        {"data/item.itt-" + md5 + ".x.gz", true, "data/item.itt", md5},
        {std::string(127, 'p') + "-" + md5 + ".gz", true, std::string(127, 'p'), md5},
        {std::string(128, 'p') + "-" + md5 + ".gz", false, "", ""},
        {"data/item.itt-" + md5 + std::string(100, 'x') + ".gz", false, "", ""},
        {"data/item.itt-0123.gz", false, "", ""},
        {"data/item.itt-0123456789ABCDEF0123456789ABCDEF.gz", false, "", ""},
        {"data/nohyphen.gz", false, "", ""},
        {"-" + md5 + ".gz", false, "", ""},
        {"data/item.itt-" + md5, false, "", ""},
        {".gz", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string path, digest;
        EXPECT_EQ(tellwyn::SplitClientEntry(c.entry, path, digest), c.ok) << c.entry;
        if (c.ok) {
            EXPECT_EQ(path, c.path);
            EXPECT_EQ(digest, c.digest);
        }
    }
}

// `temp` is declared first and so destroyed last, after the log that writes into its folder.
class ClientFilesTest : public ::testing::Test {
protected:
    ClientFilesTest() {
        settings.baseUrl = server.BaseUrl();
        settings.installDir = temp.path() / "install";
        settings.statusPause = std::chrono::milliseconds(0);
        // Only the install folder itself is made here; a test that needs a subfolder gets it by
        // writing a file there.
        fs::create_directories(settings.installDir);
        log.Open(temp.path() / "Tellwyn.log");
    }

    // Publishes a data file under the listing name its digest gives.
    std::string Publish(const std::string& path, const std::string& contents) {
        const std::string entry = path + "-" + platform::Md5::HexOf(contents) + ".gz";
        // The body is served as plain bytes despite the ".gz" name, and the digest in the name is
        // that of these same bytes.
        server.Serve("/ClientFiles/" + entry, contents);
        return "/ClientFiles/" + entry;
    }
    std::string Installed(const std::string& relative) const { return temp.Read("install/" + relative); }
    bool Check() { return tellwyn::CheckClientFiles(settings, log, status); }
    // Picks the file requests out of all those the server saw, in order of arrival; listing
    // requests end in a slash and drop out.
    std::vector<std::string> FileDownloads() const {
        std::vector<std::string> out;
        for (const std::string& r : server.Requests())
            if (r.size() > 3 && r.compare(r.size() - 3, 3, ".gz") == 0) out.push_back(r);
        return out;
    }

    testsupport::TempDir temp;
    testsupport::RecordingMessageBox boxes;
    launchertest::LoopbackHttpServer server;
    tellwyn::LauncherSettings settings;
    tellwyn::CLauncherLog log;
    tellwyn::CStatusText status;
};

// Covers the three states of a listed file: equal digest, different digest and not there. The
// listings are nested, so the check has to follow folder links two levels down to reach the last
// two.
TEST_F(ClientFilesTest, OnlyStaleAndMissingFilesAreDownloaded) {
    temp.Write("install/data/fresh.itt", "fresh contents");
    temp.Write("install/data/maps/stale.map", "old map");
    const std::string fresh = Publish("data/fresh.itt", "fresh contents");
    const std::string stale = Publish("data/maps/stale.map", "new map");
    const std::string missing = Publish("data/maps/new-file.bin", "brand new");
    server.Serve("/ClientFiles/", ListingPage("/", {"/ClientFiles/data/"}));
    server.Serve("/ClientFiles/data/", ListingPage("/ClientFiles/", {fresh, "/ClientFiles/data/maps/"}));
    server.Serve("/ClientFiles/data/maps/", ListingPage("/ClientFiles/data/", {stale, missing}));

    EXPECT_TRUE(Check());
    EXPECT_EQ(Installed("data/maps/stale.map"), "new map");
    EXPECT_EQ(Installed("data/maps/new-file.bin"), "brand new");
    EXPECT_EQ(Installed("data/fresh.itt"), "fresh contents");
    EXPECT_EQ(FileDownloads(), (std::vector<std::string>{stale, missing}));
    // The missing file is reported by the digest function first.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "ERROR");
    EXPECT_EQ(status.Get(), "Client files check done.");
}

// The two files fail in different ways: `a` gets a 404 page, `b` a 200 answer whose bytes don't
// match the digest in its name. Each failure shows its own box, and the second file is still tried
// after the first has failed.
TEST_F(ClientFilesTest, ErrorPageOrWrongDigestNeverReplacesTheFile) {
    temp.Write("install/data/a.bin", "installed a");
    temp.Write("install/data/b.bin", "installed b");
    const std::string a = "/ClientFiles/data/a.bin-" + platform::Md5::HexOf("server a") + ".gz";
    server.Serve(a, "<html>404 - File or directory not found.</html>", 404);
    const std::string b = "/ClientFiles/data/b.bin-" + platform::Md5::HexOf("server b") + ".gz";
    server.Serve(b, "tampered b");
    server.Serve("/ClientFiles/", ListingPage("/", {a, b}));

    EXPECT_FALSE(Check());
    EXPECT_EQ(Installed("data/a.bin"), "installed a");
    EXPECT_EQ(Installed("data/b.bin"), "installed b");
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Error updating files! Contact support.",
                                                       "Error updating files! Contact support."}));
    // `rfind(".", 0)` can match only at position 0, so this asserts that no file whose name starts
    // with a dot is left beside the installed ones.
    for (const auto& e : fs::directory_iterator(settings.installDir / "data"))
        EXPECT_EQ(e.path().filename().string().rfind(".", 0), std::string::npos) << e.path();
}

// The check doesn't create the missing folder, so the save fails with errno 2, no such file or
// directory.
TEST_F(ClientFilesTest, FolderMissingLocallyFailsToSave) {
    const std::string entry = Publish("nofolder/x.bin", "x");
    server.Serve("/ClientFiles/", ListingPage("/", {entry}));
    EXPECT_FALSE(Check());
    const auto texts = boxes.texts();
    ASSERT_EQ(texts.size(), 3u);
    // Only the start of the text is compared, since what follows the brace is not fixed here.
    EXPECT_EQ(texts[1].rfind("Error when saving file " + (settings.installDir / "nofolder/x.bin").string() +
                                 " (errno: 2) {",
                             0),
              0u);
    EXPECT_EQ(texts[2], "Error updating files! Contact support.");
}

// The digest in both names is that of "evil", the body served for them, so a digest comparison
// would accept the files; only the test of the path can turn them down.
TEST_F(ClientFilesTest, NamesLeavingTheFolderAreRefused) {
    const std::string md5 = platform::Md5::HexOf("evil");
    server.Serve("/ClientFiles/", ListingPage("/", {"/ClientFiles/../../escape.txt-" + md5 + ".gz",
                                                    "/etc/passwd-" + md5 + ".gz"}));
    // Answers every other path with success, so that a download, if one were tried, would show up
    // in the requests.
    server.ServePrefix("/", [](const std::string&) {
        return launchertest::LoopbackHttpServer::Reply{200, "evil"};
    });
    // Listed files the check may not touch are files it cannot bring up to date: it fails, naming each.
    EXPECT_FALSE(Check());
    EXPECT_TRUE(FileDownloads().empty());
    EXPECT_FALSE(fs::exists(temp.path() / "escape.txt"));
    log.Close();
    const std::string text = temp.Read("Tellwyn.log");
    for (const char* name : {"../../escape.txt", "/etc/passwd"})
        EXPECT_NE(
            text.find(std::string("[CheckClientFiles] ") + name + " refused: outside the launcher folder\n"),
            std::string::npos)
            << name;
}

// `loop/` links to itself and to the root, which is ended by visiting each folder once. Below
// `deep/` every folder is new, so only the depth limit can end that walk. Neither counts as a
// failure.
TEST_F(ClientFilesTest, SelfLinkingAndEndlessFoldersEnd) {
    server.Serve("/ClientFiles/", ListingPage("/", {"/ClientFiles/loop/", "/ClientFiles/deep/"}));
    server.Serve("/ClientFiles/loop/", ListingPage("/ClientFiles/", {"/ClientFiles/loop/", "/ClientFiles/"}));
    // Every folder below deep/ lists a folder one level deeper.
    server.ServePrefix("/ClientFiles/deep/", [](const std::string& path) {
        return launchertest::LoopbackHttpServer::Reply{200, ListingPage("/", {path + "d/"})};
    });
    settings.maxListingDepth = 5;
    EXPECT_TRUE(Check());
    EXPECT_EQ(server.CountRequests("/ClientFiles/loop/"), 1u);
    EXPECT_EQ(server.CountRequests("/ClientFiles/"), 1u);
    // The root and `loop/` take two requests, which leaves at most six for `deep/` and the folders
    // under it.
    EXPECT_LE(server.Requests().size(), 8u);
}

// No connection at all fails the check, unlike a root listing that answers "not found". The final
// status is set all the same, and no box is shown.
TEST_F(ClientFilesTest, UnreachableServerEndsTheCheckAsAFailure) {
    settings.baseUrl = "http://127.0.0.1:1/";
    EXPECT_FALSE(Check());
    EXPECT_EQ(status.Get(), "Client files check done.");
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ClientFilesTest, CredentialsInTheUpdateAddressNeverReachTheLog) {
    const std::string base = server.BaseUrl();
    settings.baseUrl = "http://player:s3cret@" + base.substr(std::string("http://").size());
    temp.Write("install/data/a.bin", "installed a");
    const std::string a = "/ClientFiles/data/a.bin-" + platform::Md5::HexOf("server a") + ".gz";
    server.Serve(a, "<html>404</html>", 404);
    server.Serve("/ClientFiles/", ListingPage("/", {a}));
    // The installed `a.bin` differs from the listed digest, so a download is tried and its address
    // is logged.
    EXPECT_FALSE(Check());
    log.Close();
    const std::string text = temp.Read("Tellwyn.log");
    EXPECT_NE(text.find("[DownloadFile] http://***@127.0.0.1:"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_EQ(text.find("player"), std::string::npos) << text;
}

// The user part is what stands between "://" and an "@" ahead of the next slash. An "@" later in
// the path or query stays, as does a mail address, which has no scheme before it.
TEST(RedactUrls, HidesTheUserPartOfEveryUrl) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://u:p@host/x", "http://***@host/x"},
        {"get https://user@host:8080/a?b=c@d failed", "get https://***@host:8080/a?b=c@d failed"},
        {"a ftp://x:y@h1/ b http://k:l@h2", "a ftp://***@h1/ b http://***@h2"},
        {"http://host/path@elsewhere", "http://host/path@elsewhere"},
        {"mail me@example.com or http://plain/", "mail me@example.com or http://plain/"},
        {"no address", "no address"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(tellwyn::RedactUrls(in), out) << in;
}

// Nothing is served, so the root listing is the one request made, and a check with no files to
// compare counts as passed.
TEST_F(ClientFilesTest, RootListingNotFoundChecksNothing) {
    EXPECT_TRUE(Check());
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/ClientFiles/"});
}

}  // namespace
