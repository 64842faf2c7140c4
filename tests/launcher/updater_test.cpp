/*
 * Runs the launcher's update against a loopback HTTP server and a temporary installation, then
 * compares what is left: files, stored version, status text, message boxes, log and requests. A
 * test first serves a list and its patches and stores an installed version, then calls the update
 * thread's main function in its own thread, so the results are final when that call returns. The
 * fixtures share one settings object that the run reads through a pointer, so changes to it belong
 * before the run. Hooks on requests and boxes act in the middle of a run; one test uses the runner
 * with its background thread instead.
 */
#include "launcher/updater.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ini.h"
#include "platform/md5.h"
#include "platform/process.h"
#include "platform/single_object.h"
#include "tests/launcher/loopback_server.h"
#include "tests/launcher/zip_writer.h"
#include "tests/support/fake_process_list.h"
#include "tests/support/patience.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/recording_process_spawner.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using launchertest::ZipMethod;
using launchertest::ZipWriter;

namespace {

// One served list and what must come of it: `body` and `status` are the server's answer, `ok` is
// the result of GetUpdateList, `boxes` holds the texts shown to the user in order. A list can
// succeed as a whole while some of its lines are dropped, so `ok` and the patches are checked
// apart.
struct ListCase {
    const char* name;
    std::string body;
    int status;
    bool ok;
    std::vector<std::string> boxes;
    std::vector<std::pair<int, std::string>> patchesAbove1300;
};

// Turns the entries into pairs, which gtest can compare and print. The order is kept, so a
// comparison with the result also checks the sorting.
std::vector<std::pair<int, std::string>> Flatten(const std::vector<tellwyn::PatchEntry>& patches) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& p : patches) out.emplace_back(p.nVersion, p.fileName);
    return out;
}

// Every file below a folder with its MD5, and every folder: what a run may not change behind the test's back.
std::map<std::string, std::string> Digests(const fs::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // A folder that does not exist gives the same empty map as one with nothing in it, so a check
    // for an empty scratch folder holds whether or not the run removed the folder itself.
    if (!fs::exists(root, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().lexically_relative(root).string();
        if (e.is_directory()) {
            // The word cannot equal an MD5 in hex digits, so a file that became a folder, or the
            // other way round, shows as a difference.
            out[name] = "folder";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        out[name] = platform::Md5::HexOf(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return out;
}

// Keeps all paths of the updater inside one temporary folder and collects what it would show or do
// to the process. A test that calls no WriteConfig starts without a configuration, which is the
// launcher's first run.
class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest() {
        settings.baseUrl = server.BaseUrl();
        settings.installDir = temp.path() / "install";
        settings.configPath = temp.path() / "config/Kivo/Orvik/config.ini";
        settings.oldConfigPath = temp.path() / "config/PVLMK/Orvik/config.ini";
        settings.logPath = temp.path() / "config/Kivo/Orvik/Tellwyn.log";
        settings.scratchDir = temp.path() / "state/patches";
        settings.statusPause = std::chrono::milliseconds(0);
        settings.clientWaitPause = std::chrono::milliseconds(10);
        // Notes the code instead of ending the process, so that a run which starts the
        // self-updater returns to the test and can be checked.
        settings.exitProcess = [this](int code) { exitCodes.push_back(code); };
        fs::create_directories(settings.installDir);
        // The parameters point at the fixture's own members: a setting changed after this
        // constructor still reaches the next run, and state and status can be read once it
        // returns.
        params.pUpdateState = &state;
        params.pStatus = &status;
        params.pSettings = &settings;
    }

    // Stores the version alone, with none of the launcher's other defaults. The folders are made
    // first because the constructor makes only the install folder.
    void WriteConfig(int cver) {
        fs::create_directories(settings.configPath.parent_path());
        platform::WritePrivateProfileString("UPDATER", "CVer", std::to_string(cver), settings.configPath);
    }
    // Gives -1 when the file or the key is missing, which no test expects as a version. The file
    // is read anew on each call, so a request hook can ask in the middle of a run.
    int ConfigCVer() const {
        return platform::GetPrivateProfileInt("UPDATER", "CVer", -1, settings.configPath);
    }
    std::string Installed(const std::string& relative) const { return temp.Read("install/" + relative); }
    std::string LogText() const { return temp.Read("config/Kivo/Orvik/Tellwyn.log"); }
    // Does the whole update in the calling thread and returns when it is over. It may be called
    // several times in one test; the recorded boxes add up, which is why the tables clear them for
    // each row.
    int Run(bool reupdate = false) {
        params.bReupdate = reupdate;
        return tellwyn::UpdateThreadMain(&params);
    }
    /// A run with nothing to download, beside a file of the scratch folder that is not the launcher's:
    /// what the launcher left there is gone after it, and that file stays.
    void ExpectTheNextRunSweepsOnlyItsOwn() {
        temp.Write("state/patches/notes.txt", "not the launcher's");
        // A list of the marker alone is valid and names no patch. The run therefore fetches
        // nothing into the scratch folder, and whatever disappears there was swept.
        server.Serve("/update.html", "[ORVIK]\r\n");
        Run();
        // Comparing the whole map checks three things at once: the foreign file is there, its
        // content is unchanged, and nothing else remains.
        EXPECT_EQ(
            Digests(settings.scratchDir),
            (std::map<std::string, std::string>{{"notes.txt", platform::Md5::HexOf("not the launcher's")}}));
    }

    testsupport::TempDir temp;
    testsupport::RecordingMessageBox boxes;
    // No client runs unless a test says so; the machine's own processes never count.
    testsupport::FakeProcessList processes;
    launchertest::LoopbackHttpServer server;
    tellwyn::LauncherSettings settings;
    std::atomic<int> state{0};
    tellwyn::CStatusText status;
    tellwyn::UpdateThreadParams params;
    std::vector<int> exitCodes;
};

// Asks for the list without running an update. An answer that is empty or not 200 fails with
// "Invalid URL", a body in which the marker line is not found with "Invalid URL 2". Line feeds
// alone count as the second kind, because lines end with CR LF.
TEST_F(UpdaterTest, UpdateListTable) {
    // The two sides of the longest file name: a line whose name has 127 characters is kept, one
    // with 128 is dropped, and the list still succeeds.
    const std::string name127(127, 'n'), name128(128, 'n');
    const ListCase cases[] = {
        {"CR LF",
         "[ORVIK]\r\n1301 a.zip\r\n1302 b.zip\r\n",
         200,
         true,
         {},
         {{1301, "a.zip"}, {1302, "b.zip"}}},
        {"LF only", "[ORVIK]\n1301 a.zip\n", 200, false, {"Update failed! Invalid URL 2"}, {}},
        {"blank lines", "[ORVIK]\r\n\r\n1301 a.zip\r\n   \r\n\r\n", 200, true, {}, {{1301, "a.zip"}}},
        {"missing marker", "1301 a.zip\r\n1302 b.zip\r\n", 200, false, {"Update failed! Invalid URL 2"}, {}},
        {"empty body", "", 200, false, {"Update failed! Invalid URL"}, {}},
        {"not found", "[ORVIK]\r\n1301 a.zip\r\n", 404, false, {"Update failed! Invalid URL"}, {}},
        {"127 and 128 characters",
         "[ORVIK]\r\n1301 " + name127 + "\r\n1302 " + name128 + "\r\n",
         200,
         true,
         {},
         {{1301, name127}}},
        {"unsorted",
         "[ORVIK]\r\n1303 c.zip\r\n1299 old.zip\r\n1301 a.zip\r\n1302 b.zip\r\n",
         200,
         true,
         {},
         {{1301, "a.zip"}, {1302, "b.zip"}, {1303, "c.zip"}}},
        {"trailing text and junk",
         "[ORVIK]\r\n1301 a.zip extra\r\njunk line\r\n1300 same.zip\r\n",
         200,
         true,
         {},
         {{1301, "a.zip"}}},
        {"version without name", "[ORVIK]\r\n1301\r\n1302 b.zip\r\n", 200, true, {}, {{1302, "b.zip"}}},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        server.Serve("/update.html", c.body, c.status);
        WriteConfig(1300);
        // A new updater for each row, so that no lines of an earlier list can fill in for a row
        // that must fail.
        tellwyn::CUpdater updater(params);
        EXPECT_EQ(updater.GetUpdateList(), c.ok) << c.name;
        EXPECT_EQ(boxes.texts(), c.boxes) << c.name;
        EXPECT_EQ(Flatten(tellwyn::PatchesAbove(updater.UpdateLines(), 1300)), c.patchesAbove1300) << c.name;
    }
}

// Serves two patches above the installed version: every compression method, a folder, and move orders.
class EndToEndTest : public UpdaterTest {
protected:
    // Patch 1301 is b.zip and 1302 is c.zip. Tests derived from this fixture replace b.zip by
    // serving another body at the same address before they run, and c.zip then shows whether the
    // run went on.
    EndToEndTest() {
        WriteConfig(1300);
        // No patch of this fixture touches this file, so it must come through a good run
        // unchanged.
        temp.Write("install/data/keep.txt", "installed keep");
        ZipWriter b;
        b.AddDirectory("maps/");
        b.AddFile("data/stored.txt", "stored 1301", ZipMethod::kStored);
        b.AddFile("data/deflate.bin", std::string(50000, 'd'), ZipMethod::kDeflate);
        b.AddFile("maps/bzip2.map", std::string(40000, 'b'), ZipMethod::kBzip2);
        ZipWriter c;
        c.AddFile("data/lzma.dat", std::string(30000, 'l') + "end", ZipMethod::kLzma);
        // The order moves a file that patch 1301 brings, so it has its effect only when 1301 is
        // applied first. In the archive the second name reads "moved dir\\renamed.txt" in quotes:
        // the quotes allow the space, and the doubled backslash stands for one separator, which
        // gives moved dir/renamed.txt. The line with # is a comment.
        c.AddFile("movefile", "# rename after 1302\r\ndata\\stored.txt \"moved dir\\\\renamed.txt\"\r\n",
                  ZipMethod::kDeflate);
        server.Serve("/patches/b.zip", b.Finish());
        server.Serve("/patches/c.zip", c.Finish());
        // The newer patch is listed first and one below the installed version stands between them,
        // so the right order can only come from sorting and filtering.
        server.Serve("/update.html",
                     "[ORVIK]\r\n1302 patches/c.zip\r\n1299 patches/old.zip\r\n1301 patches/b.zip\r\n");
        // Samples the stored version at the moment the second patch is asked for. It must already
        // be 1301 then: the version is written after each patch, not once at the end, so a run cut
        // off in between does not start over from 1300.
        server.OnRequest([this](const std::string& path) {
            if (path == "/patches/c.zip") cverWhenSecondPatchFetched = ConfigCVer();
        });
    }
    // Stays -1 when c.zip was never requested, which no expected version can match.
    int cverWhenSecondPatchFetched = -1;
};

TEST_F(EndToEndTest, AppliesNewerPatchesInVersionOrder) {
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(state.load(), tellwyn::kUpdateFinished);
    EXPECT_EQ(ConfigCVer(), 1302);
    EXPECT_EQ(cverWhenSecondPatchFetched, 1301);
    EXPECT_EQ(server.CountRequests("/patches/old.zip"), 0u);
    EXPECT_EQ(Installed("moved dir/renamed.txt"), "stored 1301");
    // The order moves the file; a copy under the old name would be left by a mere copy.
    EXPECT_FALSE(fs::exists(settings.installDir / "data/stored.txt"));
    EXPECT_EQ(Installed("data/deflate.bin"), std::string(50000, 'd'));
    EXPECT_EQ(Installed("maps/bzip2.map"), std::string(40000, 'b'));
    EXPECT_EQ(Installed("data/lzma.dat"), std::string(30000, 'l') + "end");
    EXPECT_EQ(Installed("data/keep.txt"), "installed keep");
    // The move orders are instructions for the launcher and are not installed as a file of the
    // game.
    EXPECT_FALSE(fs::exists(settings.installDir / "movefile"));
    // The list names "patches/b.zip", but that path makes only the address. No folder of that name
    // may appear in the installation.
    EXPECT_FALSE(fs::exists(settings.installDir / "patches"));
    EXPECT_TRUE(Digests(settings.scratchDir).empty());
    EXPECT_EQ(status.Get(), "Client is up to date! - Version 1302");
    EXPECT_EQ(boxes.count(), 0u);
    const std::string log = LogText();
    EXPECT_NE(log.find("[ReadConfig] CVer: 1300\n"), std::string::npos);
    // The log shows the list as it was served, unsorted, with the CR of each line kept and a tab
    // and a space before the next.
    EXPECT_NE(log.find("[GetUpdateList] response: 200\nUpdateStrings: \n\t [ORVIK]\r\t 1302 patches/c.zip\r"),
              std::string::npos);
    EXPECT_LT(log.find("[DoUpdate] updVer: 1301 patchFile: patches/b.zip\n"),
              log.find("[DoUpdate] updVer: 1302 patchFile: patches/c.zip\n"));
}

TEST_F(EndToEndTest, CorruptedPatchStopsTheRunAndKeepsTheOldFile) {
    ZipWriter bad;
    bad.AddFile("data/new.txt", "new file of 1301", ZipMethod::kStored);
    ZipWriter::Options wrongCrc;
    // The header states a checksum that the data does not give. Decompression itself succeeds, so
    // only comparing the checksum can reveal the damage, and that has to happen before the
    // installed file is replaced.
    wrongCrc.crcOverride = 0xDEADBEEF;
    bad.AddFile("data/keep.txt", "corrupted keep", ZipMethod::kDeflate, wrongCrc);
    server.Serve("/patches/b.zip", bad.Finish());
    // Both files a self-update needs are in place, so the failed run is the only reason left why
    // nothing is started and no exit is asked for below.
    temp.Write("install/lupd", "self-updater");
    temp.Write("install/@tellwyn", "next launcher");
    testsupport::RecordingProcessSpawner spawner;

    Run();
    EXPECT_EQ(ConfigCVer(), 1300);
    EXPECT_EQ(Installed("data/keep.txt"), "installed keep");
    EXPECT_EQ(server.CountRequests("/patches/c.zip"), 0u);
    // The failed patch's archive is gone with its run; nothing was ever written under its name.
    EXPECT_FALSE(fs::exists(settings.installDir / "patches"));
    EXPECT_TRUE(Digests(settings.scratchDir).empty());
    // Two boxes for one failure: the first names the damaged entry, the second reports that the
    // patch as a whole could not be extracted.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Update failed! Corrupted file",
                                                       "Update failed! Could not extract patch"}));
    EXPECT_EQ(status.Get(), "Update failed! - Version 1300");
    EXPECT_EQ(state.load(), tellwyn::kUpdateFinished);
    EXPECT_TRUE(spawner.starts().empty());
    EXPECT_TRUE(exitCodes.empty());
}

// Whatever the update refuses to write ends the run as a failed one: the version before the refused patch
// stays stored, the refused names are in the log, and a patch with an entry it may not write leaves
// nothing of itself behind.
TEST_F(EndToEndTest, AnUpdateWithARefusedEntryFailsAndKeepsTheVersionBeforeIt) {
    // The data file listing gives each file as its path, a dash, the MD5 and ".gz". A digest of
    // the right form leaves the path as the reason for the refusal.
    const std::string escapeDigest = platform::Md5::HexOf("escape");
    const struct {
        const char* name;
        // Called between two ordinary entries, so the refused one has a good entry before it and
        // another behind it.
        std::function<void(ZipWriter&)> addToFirstPatch;
        std::vector<std::string> listedFiles;
        // Whether the entries of the first patch reach the installation, read off
        // data/deflate.bin. A refused entry is found before anything is written; a refused move
        // order is met only after extraction, so the files are there in that row.
        bool firstPatchWritten;
        // The version stored at the end. The row with the move order stays at 1300 although its
        // files were written, because the version follows only once the move orders succeed too.
        // The row with the data file reaches 1302, since data files are checked after both
        // patches, and the run still counts as failed.
        int version;
        std::string logged;
        std::vector<std::string> boxes;
    } cases[] = {
        {"an entry leaving the folder",
         [](ZipWriter& z) { z.AddFile("../escape.txt", "escape", ZipMethod::kStored); },
         {},
         false,
         1300,
         "[ExtractPatch] Refused ../escape.txt: outside the launcher folder\n",
         {"Update failed! Could not extract patch"}},
        {"a link entry",
         [](ZipWriter& z) { z.AddSymlink("data/link", "/etc/passwd"); },
         {},
         false,
         1300,
         "[ExtractPatch] Refused data/link: not a file or a folder\n",
         {"Update failed! Could not extract patch"}},
        {"an entry through a link",
         [](ZipWriter& z) { z.AddFile("linked/through.txt", "through", ZipMethod::kStored); },
         {},
         false,
         1300,
         "[ExtractPatch] Refused linked/through.txt: through a link\n",
         {"Update failed! Could not extract patch"}},
        {"a move order leaving the folder",
         [](ZipWriter& z) {
             // The source of the move is in the same patch and exists, so the target outside the
             // folder is what gets the order refused.
             z.AddFile("movefile", "data\\stored.txt ../escape.txt\r\n", ZipMethod::kStored);
         },
         {},
         true,
         1300,
         "[ApplyMoveInstructions] Refused data\\stored.txt ../escape.txt\n",
         {"Update failed! Could not extract patch"}},
        {"a data file leaving the folder",
         [](ZipWriter&) {},
         {"/ClientFiles/../../escape.txt-" + escapeDigest + ".gz"},
         true,
         1302,
         "[CheckClientFiles] ../../escape.txt refused: outside the launcher folder\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row begins with an empty installation, or files of the row before could pass for
        // written ones. Removing the tree deletes the link made below, not the folder it points
        // to.
        fs::remove_all(settings.installDir);
        fs::create_directories(temp.path() / "elsewhere");
        fs::create_directories(settings.installDir);
        // By its name "linked/through.txt" lies inside the installation, but the link leads out of
        // it. A check of the path's text alone would let it pass; the empty "elsewhere" folder
        // shows that nothing went through.
        fs::create_symlink(temp.path() / "elsewhere", settings.installDir / "linked");
        WriteConfig(1300);
        boxes.Clear();
        ZipWriter b;
        b.AddFile("data/stored.txt", "stored 1301", ZipMethod::kStored);
        c.addToFirstPatch(b);
        b.AddFile("data/deflate.bin", std::string(50000, 'd'), ZipMethod::kDeflate);
        server.Serve("/patches/b.zip", b.Finish());
        server.Serve("/ClientFiles/", launchertest::ListingPage("/", c.listedFiles));

        Run();
        EXPECT_EQ(status.Get(), "Update failed! - Version " + std::to_string(c.version));
        EXPECT_EQ(ConfigCVer(), c.version);
        EXPECT_EQ(state.load(), tellwyn::kUpdateFinished);
        EXPECT_EQ(fs::exists(settings.installDir / "data/deflate.bin"), c.firstPatchWritten);
        // From the install folder, "../escape.txt" leads exactly here.
        EXPECT_FALSE(fs::exists(temp.path() / "escape.txt"));
        EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere"));
        EXPECT_EQ(boxes.texts(), c.boxes);
        const std::string log = LogText();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("up to date"), std::string::npos);
    }
}

// An error page is not an archive, so no entry is ever reached: there is one box for the patch and
// none about a corrupted file, unlike the case of the wrong checksum.
TEST_F(EndToEndTest, ErrorPageInsteadOfAPatchIsNeverExtracted) {
    server.Serve("/patches/b.zip", "<html>404</html>", 404);
    Run();
    EXPECT_EQ(ConfigCVer(), 1300);
    EXPECT_FALSE(fs::exists(settings.installDir / "patches/b.zip"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Update failed! Could not extract patch"});
}

// A patch is fetched into a file of the launcher's own and removed however the patch ends: its name in the
// list only makes the address. A download that crawls or claims too much, and an archive that declares an
// entry above the size cap, end the run as failed before anything is written.
TEST_F(UpdaterTest, APatchTouchesTheInstallationOnlyThroughItsEntries) {
    using Slow = launchertest::LoopbackHttpServer::SlowBody;
    ZipWriter fresh;
    fresh.AddFile("data/new.txt", "new of 1316", ZipMethod::kDeflate);
    const std::string archive = fresh.Finish();
    const std::string html = "<html><body>Welcome to the update server</body></html>";
    ZipWriter huge;
    // An ordinary entry stands before the oversized one. It must not be written either, so the
    // sizes of the whole archive are checked before the first file.
    huge.AddFile("data/new.txt", "new of 1316", ZipMethod::kStored);
    ZipWriter::Options declared;
    // The literal is unsigned because 3 shifted by 30 is 3221225472, which does not fit a signed
    // 32-bit int. The data is really 4096 bytes, so the refusal rests on what the headers declare.
    declared.sizeOverride = 3u << 30;  // 3 GiB as its headers say, above the 2 GiB cap
    huge.AddFile("data/huge.bin", std::string(4096, 'h'), ZipMethod::kDeflate, declared);
    // Four times below the floor every download keeps, twice above the speed limit that used to hold them.
    const Slow crawl{200, std::chrono::milliseconds(100), std::nullopt};
    Slow crawlClaimingNearly4GiB = crawl;
    // 296 bytes below the download cap of 4294967296, so the claimed length passes and the
    // transfer has to be ended for being too slow.
    crawlClaimingNearly4GiB.declared = 4294967000ull;
    Slow claimingAboveTheCap = crawl;
    // 5368709120 bytes, above the cap: this one is refused for its claim, with a different message
    // in the log than the slow ones.
    claimingAboveTheCap.declared = 5ull << 30;

    const struct {
        const char* name;
        // Used both in the list line and in the address. Several rows take a name that exists in
        // the installation; if the download were stored under it, the client program or a data
        // file would be overwritten, or a folder would be in the way.
        std::string patch;
        std::optional<std::string> body;  ///< none: the slow body
        Slow slow;
        bool applied;
        std::string logged;
    } cases[] = {
        {"named as the client program", "corvane", archive, {}, true, "ExtractPatch: 1\n"},
        {"named as a data file", "data/keep.txt", archive, {}, true, "ExtractPatch: 1\n"},
        {"named as a folder", "data", archive, {}, true, "ExtractPatch: 1\n"},
        {"the client program's name, an HTML body", "corvane", html, {}, false, "ExtractPatch: 0\n"},
        {"a data file's name, an HTML body", "data/keep.txt", html, {}, false, "ExtractPatch: 0\n"},
        {"a folder's name, an HTML body", "data", html, {}, false, "ExtractPatch: 0\n"},
        {"a slow body without a length", "slow.zip", std::nullopt, crawl, false,
         "[DoUpdate] slow.zip {curlpp::RuntimeError} too slow: "},
        {"a slow body claiming nearly 4 GiB", "claims.zip", std::nullopt, crawlClaimingNearly4GiB, false,
         "[DoUpdate] claims.zip {curlpp::RuntimeError} too slow: "},
        {"a body claiming more than the cap", "big.zip", std::nullopt, claimingAboveTheCap, false,
         "[DoUpdate] big.zip {curlpp::RuntimeError} declares more than the cap of 4294967296 bytes\n"},
        {"an entry declared above the cap",
         "huge.zip",
         huge.Finish(),
         {},
         false,
         "[ExtractPatch] Refused data/huge.bin: declares 3221225472 bytes, above the size cap of "
         "2147483648\n"},
    };
    // The slow cases end within seconds; a line that fast stays far above the floor on any machine.
    settings.patchLimits.stallTimeout = std::chrono::seconds(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(settings.installDir);
        fs::remove_all(settings.scratchDir);
        temp.Write("install/corvane", "installed client program");
        temp.Write("install/data/keep.txt", "installed keep");
        WriteConfig(1315);
        boxes.Clear();
        server.Serve("/update.html", "[ORVIK]\r\n1316 " + c.patch + "\r\n");
        if (c.body)
            server.Serve("/" + c.patch, *c.body);
        else
            server.ServeSlow("/" + c.patch, c.slow);
        // Taken before the run, so that everything the run may not touch is compared with itself.
        // An applied patch adds exactly one key, because the "data" folder is there already.
        std::map<std::string, std::string> expected = Digests(settings.installDir);
        if (c.applied) expected["data/new.txt"] = platform::Md5::HexOf("new of 1316");

        Run();
        EXPECT_EQ(Digests(settings.installDir), expected);
        EXPECT_TRUE(Digests(settings.scratchDir).empty());
        EXPECT_EQ(ConfigCVer(), c.applied ? 1316 : 1315);
        EXPECT_EQ(status.Get(),
                  c.applied ? "Client is up to date! - Version 1316" : "Update failed! - Version 1315");
        EXPECT_EQ(boxes.texts(), c.applied
                                     ? std::vector<std::string>{}
                                     : std::vector<std::string>{"Update failed! Could not extract patch"});
        const std::string log = LogText();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Checked in both directions: a failed patch must be named in this line, and an applied
        // one must not produce it.
        const bool failedLogged =
            log.find("[DoUpdate] ExtractPatch failed! (" + c.patch + ")\n") != std::string::npos;
        EXPECT_EQ(failedLogged, !c.applied) << log;
    }
}

// A process ended during a download leaves its file behind; the next run removes it, and nothing else.
TEST_F(UpdaterTest, TheNextRunRemovesWhatACutOffDownloadLeft) {
    // These names are written out by hand; the next test takes them from a real download instead,
    // so that the sweep and the names in use cannot drift apart.
    temp.Write("state/patches/patch-Ab12Cd", "half a patch");
    temp.Write("state/patches/.patch-Ab12Cd.part-Ef34Gh", "half a download");
    ExpectTheNextRunSweepsOnlyItsOwn();
}

// The names a download takes in the scratch folder are those the next run sweeps: the files a download
// held open has there, left behind as by a process ended during it, are gone after the next run.
TEST_F(UpdaterTest, TheFilesOfADownloadHeldOpenAreThoseTheNextRunSweeps) {
    WriteConfig(1315);
    ZipWriter zip;
    zip.AddFile("data/new.txt", "new of 1316", ZipMethod::kStored);
    server.Serve("/update.html", "[ORVIK]\r\n1316 held.zip\r\n");
    server.Serve("/held.zip", zip.Finish());
    // The request hook runs on the server's side while the test's thread is inside the run, so the
    // list of names is guarded.
    std::mutex lock;
    std::vector<std::string> held;
    server.OnRequest([&](const std::string& path) {
        // When the patch is requested its files already exist and the run has not removed them
        // yet, so this is the moment to read their names.
        if (path != "/held.zip") return;
        std::lock_guard guard(lock);
        for (const auto& e : fs::directory_iterator(settings.scratchDir))
            held.push_back(e.path().filename().string());
    });
    Run();
    // Names from a download that did not go through would prove nothing, so the test goes no
    // further in that case.
    ASSERT_EQ(ConfigCVer(), 1316);
    std::vector<std::string> names;
    {
        std::lock_guard guard(lock);
        names = held;
    }
    ASSERT_EQ(names.size(), 2u) << "the download and its partial file";
    EXPECT_TRUE(Digests(settings.scratchDir).empty()) << "a run that ends removes its own";

    // Puts files of the same names back after the run has cleaned up, which is the state a process
    // leaves when it ends during the download.
    for (const std::string& name : names) temp.Write("state/patches/" + name, "left by a cut-off run");
    ExpectTheNextRunSweepsOnlyItsOwn();
}

TEST_F(EndToEndTest, RunningClientDelaysPatchingUntilItExits) {
    processes.AddProgram(settings.installDir / "corvane");
    // Set by the box hook in the run's thread and read by the request hook on the server's side,
    // hence atomic.
    std::atomic<bool> clientGone{false};
    // Plays the user. The first OK comes with the client still running, so the launcher must look
    // again and ask again; the client goes away during the second box, which makes exactly two.
    boxes.OnShow([&](const testsupport::RecordingMessageBox::Box&) {
        if (boxes.count() == 2) {
            processes.Remove("corvane");
            clientGone = true;
        }
    });
    bool patchedWhileRunning = false;
    server.OnRequest([&](const std::string& path) {
        // Only patch requests count, since fetching the list changes nothing in the installation.
        // The rfind from position 0 tests for a prefix.
        if (path.rfind("/patches/", 0) == 0 && !clientGone) patchedWhileRunning = true;
    });

    Run();
    EXPECT_FALSE(patchedWhileRunning);
    EXPECT_EQ(ConfigCVer(), 1302);
    const auto texts = boxes.texts();
    // Asserted, because the next line reads the first element.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Can't update while client is running. Close client and press OK to resume.");
}

// Only this installation's client holds the update: its program file in the install folder, run by this
// user. The program is a setting: a path in the install folder, or one of its own.
TEST_F(UpdaterTest, OnlyThisInstallationsClientOfThisUserHoldsTheUpdate) {
    const auto running = [](const fs::path& program, uid_t uid) {
        platform::ProcessInfo process;
        process.exe_name = process.cmd_name = process.comm = program.filename().string();
        // The program file is not on the disk, and fs::canonical would fail for it. The weak form
        // resolves the part that exists, so that the path reads like a running program's, with
        // links in the temporary folder resolved.
        process.exe_path = fs::weakly_canonical(program).string();
        process.uid = uid;
        return process;
    };
    const fs::path install = settings.installDir;
    const fs::path elsewhere = temp.path() / "other-install";
    platform::ProcessInfo nameOnly;  // another user's process: neither its program nor its user is readable
    nameOnly.comm = nameOnly.cmd_name = "corvane";
    const uid_t me = getuid();
    // `clientProgramName` is joined to the install folder, so "bin/corvane" means a file below it
    // while an absolute path stands for itself. The row with "corvane-old" shows that the whole
    // path has to match, not its beginning.
    const struct {
        const char* name;
        std::vector<platform::ProcessInfo> running;
        std::string clientProgramName;
        bool held;
    } cases[] = {
        {"nothing runs", {}, "corvane", false},
        {"this installation's client", {running(install / "corvane", me)}, "corvane", true},
        {"the same program of another user", {running(install / "corvane", me + 1)}, "corvane", false},
        {"another installation's client", {running(elsewhere / "corvane", me)}, "corvane", false},
        {"a process known by its name only", {nameOnly}, "corvane", false},
        {"another program of the folder", {running(install / "corvane-old", me)}, "corvane", false},
        {"a client in a subfolder", {running(install / "bin/corvane", me)}, "bin/corvane", true},
        {"a client of its own path",
         {running(elsewhere / "corvane", me)},
         (elsewhere / "corvane").string(),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the processes of this row alone and goes away with it, so none carries over to the
        // next.
        testsupport::FakeProcessList list;
        for (const auto& process : c.running) list.Add(process);
        settings.clientProgramName = c.clientProgramName;
        EXPECT_EQ(tellwyn::CUpdater(params).IsClientRunning(), c.held);
    }
}

// Real processes, read from the machine's own list: a program named as the client in another folder (a
// test's client, another installation's) does not hold the update; the client in the install folder does,
// until it ends.
TEST_F(EndToEndTest, OnlyTheClientInTheInstallFolderHoldsTheUpdateOnTheMachine) {
    platform::ProcProcessLister machine;
    // For this test the machine's real process list takes the place of the fixture's empty one.
    CScopedInstall<platform::ProcessLister> useMachine(machine);
    platform::PosixProcessSpawner spawner;
    struct Sleeper {
        platform::PosixProcessSpawner& spawner;
        pid_t pid = -1;
        void End() {
            // May be called any number of times: after the first call the pid is -1. The hook
            // below relies on that, as does the destructor.
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            // Collecting the ended child matters as much as killing it, or it would stay in the
            // process table as a zombie. The pid is given up in the same step, so it cannot be
            // signalled again after the system reuses it.
            spawner.Wait(std::exchange(pid, -1), -1);
        }
        // Ends the process also when a failed ASSERT leaves the test early; otherwise it would
        // sleep on for 600 seconds.
        ~Sleeper() { End(); }
    };
    const auto start = [&](Sleeper& sleeper, const fs::path& program) {
        fs::create_directories(program.parent_path());
        fs::copy_file("/bin/sleep", program);
        sleeper.pid = spawner.Spawn(program.string(), {"600"}, {}).pid;
        // A new child shows the test's own program until it has started the new one. Waiting for
        // the name makes sure the update cannot look too early and miss the client.
        return sleeper.pid > 0 && testsupport::WaitUntil([&] {
                   for (const auto& process : machine.List())
                       if (process.pid == sleeper.pid && process.exe_name == "corvane") return true;
                   return false;
               });
    };
    // Declared after the spawner they refer to, so they are destroyed, and their processes
    // collected, before it.
    Sleeper foreign{spawner}, own{spawner};
    ASSERT_TRUE(start(foreign, temp.path() / "elsewhere" / "corvane"));
    ASSERT_TRUE(start(own, settings.installDir / "corvane"));
    // The own client ends at the first box; a second box means something else held the update, which
    // then ends too so that the run can.
    boxes.OnShow([&](const testsupport::RecordingMessageBox::Box&) {
        if (boxes.count() >= 2) foreign.End();
        own.End();
    });
    Run();
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{
                  "Can't update while client is running. Close client and press OK to resume."});
    EXPECT_EQ(ConfigCVer(), 1302);
}

TEST_F(EndToEndTest, SelfUpdaterStartsAfterASuccessfulRun) {
    temp.Write("install/lupd", "self-updater");
    temp.Write("install/@tellwyn", "next launcher");
    // Records the start instead of running anything; the files above are plain text and could not
    // be run.
    testsupport::RecordingProcessSpawner spawner;
    Run();
    const auto starts = spawner.starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(fs::path(starts[0].program), fs::absolute(settings.installDir / "lupd"));
    EXPECT_TRUE(starts[0].args.empty());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_EQ(status.Get(), "Running launcher self update.");
}

TEST_F(EndToEndTest, ProgramsAPatchShipsCanRun) {
    // The permissions of new files depend on the process's umask. A fixed value makes the result
    // the same on each machine, and it is put back after the run because it holds for the whole
    // test process.
    const mode_t previous = ::umask(022);
    ZipWriter programs;
    ZipWriter::Options unix;
    // The file type and permission bits as a Unix zip tool stores them. The other two entries
    // carry none, and they must become executable all the same.
    unix.unixMode = S_IFREG | 0755;
    programs.AddFile("corvane", "new client", ZipMethod::kDeflate, unix);
    programs.AddFile("lupd", "self-updater", ZipMethod::kDeflate);  // made on Windows: no permissions
    programs.AddFile("@tellwyn", "next launcher", ZipMethod::kStored);
    server.Serve("/patches/b.zip", programs.Finish());
    testsupport::RecordingProcessSpawner spawner;
    Run();
    ::umask(previous);
    // This b.zip has no data/stored.txt, which the move order in c.zip names. A move whose source
    // is missing therefore does not fail the run, and 1302 is reached.
    EXPECT_EQ(ConfigCVer(), 1302);
    for (const char* name : {"corvane", "lupd", "@tellwyn"})
        EXPECT_EQ(::access((settings.installDir / name).c_str(), X_OK), 0) << name;
    // Both self-update files came with the patch itself, so the launcher looks for them after
    // patching, not before.
    EXPECT_EQ(spawner.starts().size(), 1u);
}

// Without "@tellwyn" there is no next launcher to put in place, so "lupd" alone starts nothing and
// the launcher keeps running.
TEST_F(EndToEndTest, SelfUpdaterNeedsBothFiles) {
    temp.Write("install/lupd", "self-updater");
    testsupport::RecordingProcessSpawner spawner;
    Run();
    EXPECT_TRUE(spawner.starts().empty());
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(UpdaterTest, FailedListIsReportedAsAFailure) {
    WriteConfig(1300);
    server.Serve("/update.html", "[ORVIK]\n1301 a.zip\n");
    Run();
    EXPECT_EQ(status.Get(), "Update failed! - Version 1300");
    EXPECT_EQ(state.load(), tellwyn::kUpdateFinished);
    EXPECT_EQ(server.CountRequests("/ClientFiles/"), 1u);  // the data files are still checked
    EXPECT_EQ(LogText().find("up to date"), std::string::npos);
}

TEST_F(UpdaterTest, NothingNewerIsUpToDate) {
    WriteConfig(1302);
    server.Serve("/update.html", "[ORVIK]\r\n1301 a.zip\r\n1302 b.zip\r\n");
    Run();
    EXPECT_EQ(status.Get(), "Client is up to date! - Version 1302");
    // The complete list of requests in order: patches at or below the stored version are not even
    // fetched, while the data files are still looked up.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/update.html", "/ClientFiles/"}));
    EXPECT_NE(LogText().find("Client is up to date! [1302]\n"), std::string::npos);
}

TEST_F(UpdaterTest, TestModeOnlyChangesTheTexts) {
    WriteConfig(1302);
    platform::WritePrivateProfileString("UPDATER", "TestMode", "1", settings.configPath);
    server.Serve("/update.html", "[ORVIK]\r\n1302 b.zip\r\n");
    Run();
    // The version part is the same as without test mode; only the words before it differ.
    EXPECT_EQ(status.Get(), "TEST MODE Client! - Version 1302");
}

TEST_F(UpdaterTest, SilentServerFailsTheRunWithinTheTimeout) {
    launchertest::SilentServer silent;
    settings.baseUrl = silent.BaseUrl();
    // Limits the wait for the list alone; the patches have a limit of their own in `patchLimits`.
    settings.listLimits.stallTimeout = std::chrono::seconds(1);
    WriteConfig(1300);
    const auto start = std::chrono::steady_clock::now();
    Run();
    // Without the list's own stall timeout the run would take the default 30 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(status.Get(), "Update failed! - Version 1300");
    EXPECT_EQ(state.load(), tellwyn::kUpdateFinished);
    EXPECT_NE(LogText().find("{curlpp::RuntimeError} "), std::string::npos);
    // A server that does not answer is reported in the status line and the log only, while an
    // answer that is no valid list also brings up a box.
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(UpdaterTest, FirstRunWritesTheDefaultsForTheWholeGame) {
    server.Serve("/update.html", "[ORVIK]\r\n");
    Run();
    struct Key {
        const char* section;
        const char* key;
        int value;
    };
    // Read with -1 as the fallback, so the keys whose default is 0 must really be in the file to
    // pass.
    const Key expected[] = {{"SCENE", "version", 40519}, {"SCENE", "width", 1366},
                            {"SCENE", "FullScreen", 0},  {"SCENE", "EffectSound", 50},
                            {"SCENE", "BgmSound", 50},   {"SCENE", "NatualEffect", 1},
                            {"ETC", "CITimestamp", 1},   {"ETC", "HPMPBar", 1},
                            {"UPDATER", "TestMode", 0},  {"UPDATER", "CVer", 1247}};
    for (const Key& k : expected)
        EXPECT_EQ(platform::GetPrivateProfileInt(k.section, k.key, -1, settings.configPath), k.value)
            << k.key;
    EXPECT_EQ(platform::GetPrivateProfileString("UPDATER", "URL", "", settings.configPath), settings.baseUrl);
    EXPECT_EQ(status.Get(), "Client is up to date! - Version 1247");
}

TEST_F(UpdaterTest, AnAddressWithCredentialsLeavesNoneInTheFiles) {
    server.Serve("/update.html", "[ORVIK]\r\n");
    const std::string plain = server.BaseUrl();
    ASSERT_EQ(plain.rfind("http://", 0), 0u);
    // %40 is an encoded @. Left plain, it could be taken for the one that ends the credentials and
    // begins the host.
    settings.baseUrl = "http://updater:s3cr%40t@" + plain.substr(7);
    Run();
    EXPECT_EQ(status.Get(), "Client is up to date! - Version 1247") << "the update ran from that address";
    EXPECT_EQ(platform::GetPrivateProfileString("UPDATER", "URL", "", settings.configPath), plain);
    for (const std::string& text : {temp.Read("config/Kivo/Orvik/config.ini"), LogText()}) {
        // Looks for the part of the password before the encoded character, so it finds both the
        // encoded and the decoded form.
        EXPECT_EQ(text.find("s3cr"), std::string::npos);
        EXPECT_EQ(text.find("updater:"), std::string::npos);
    }
}

TEST_F(UpdaterTest, OldConfigIsMovedOnce) {
    fs::create_directories(settings.oldConfigPath.parent_path());
    platform::WritePrivateProfileString("SCENE", "width", "1920", settings.oldConfigPath);
    tellwyn::CUpdater updater(params);
    updater.ReadConfig();
    // An existing file without the key counts as version 1315, whereas a first run without any
    // file starts at 1247.
    EXPECT_EQ(updater.CVer(), 1315);  // the moved file has no CVer
    EXPECT_FALSE(fs::exists(settings.oldConfigPath));
    EXPECT_EQ(platform::GetPrivateProfileInt("SCENE", "width", 0, settings.configPath), 1920);
    // The moved file is taken as it is: the launcher's defaults are not filled in beside the width
    // it already had.
    EXPECT_FALSE(platform::IniFile().Load(settings.configPath) &&
                 platform::GetPrivateProfileInt("SCENE", "EffectSound", -1, settings.configPath) != -1);

    // With a file in both places the new one is used and the old one left alone.
    platform::WritePrivateProfileString("UPDATER", "CVer", "1400", settings.oldConfigPath);
    updater.ReadConfig();
    // Not 1400, so the version of the old file was not read.
    EXPECT_EQ(updater.CVer(), 1315);
    EXPECT_TRUE(fs::exists(settings.oldConfigPath));
}

TEST_F(UpdaterTest, ReupdateReappliesEverythingAndIsIgnoredWhileRunning) {
    // Above both versions in the list, so a normal run has nothing to fetch and only a reupdate
    // can request a.zip.
    WriteConfig(1302);
    platform::WritePrivateProfileString("UPDATER", "TestMode", "1", settings.configPath);
    ZipWriter a;
    a.AddFile("a.txt", "A");
    server.Serve("/a.zip", a.Finish());
    // A reupdate does not start from zero: 999 is skipped and 1001 applied, so the version it
    // starts from is at least 999 and below 1001.
    server.Serve("/update.html", "[ORVIK]\r\n999 never.zip\r\n1001 a.zip\r\n");

    std::mutex lock;
    std::condition_variable changed;
    bool listRequested = false, release = false;
    // Holds back the answer to the list until the test lets go, which keeps the run in progress
    // for as long as the calls below need. The flag stays set afterwards, so the second run's
    // request passes without a wait.
    server.OnRequest([&](const std::string& path) {
        if (path != "/update.html") return;
        std::unique_lock l(lock);
        listRequested = true;
        changed.notify_all();
        changed.wait(l, [&] { return release; });
    });

    tellwyn::CUpdateRunner runner(settings);
    ASSERT_TRUE(runner.Start());
    {
        std::unique_lock l(lock);
        // Once the list has been requested the run is surely under way, so the refusals below do
        // not depend on timing.
        changed.wait(l, [&] { return listRequested; });
    }
    EXPECT_FALSE(runner.Reupdate());
    EXPECT_FALSE(runner.Start());
    {
        std::lock_guard l(lock);
        release = true;
    }
    changed.notify_all();
    runner.Wait();
    EXPECT_EQ(runner.UpdateState(), tellwyn::kUpdateFinished);
    EXPECT_EQ(server.CountRequests("/a.zip"), 0u);

    ASSERT_TRUE(runner.Reupdate());
    runner.Wait();
    // One request for each run that was accepted: the two refused calls neither reached the server
    // nor were kept for later.
    EXPECT_EQ(server.CountRequests("/update.html"), 2u);
    EXPECT_EQ(server.CountRequests("/a.zip"), 1u);
    EXPECT_EQ(server.CountRequests("/never.zip"), 0u);
    // The stored version goes down from 1302, because it is that of the last patch applied and not
    // the highest ever reached.
    EXPECT_EQ(ConfigCVer(), 1001);
    // A reupdate also switches test mode off, and so the status below has the ordinary text.
    EXPECT_EQ(platform::GetPrivateProfileInt("UPDATER", "TestMode", -1, settings.configPath), 0);
    EXPECT_EQ(runner.Status().Get(), "Client is up to date! - Version 1001");
}

}  // namespace
