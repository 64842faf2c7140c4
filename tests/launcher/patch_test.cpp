/*
 * Checks the unpacking of patch archives into an install folder and the carrying out of the move
 * orders such a patch can bring. A typical test builds a ZIP in memory, writes it beside the
 * install folder, runs ExtractPatch with the fixture's context, and then compares the installed
 * names, the file contents, the log and the recorded message boxes. The move tests write an
 * instruction file and call ApplyMoveInstructions directly. Much of the file is about what must
 * not happen: nothing written outside the install folder, no half-written file left behind, and no
 * part of a patch applied when its check refuses an entry.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "launcher/launcher_log.h"
#include "launcher/patch.h"
#include "tests/launcher/zip_writer.h"
#include "tests/support/file_rights.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using launchertest::ZipMethod;
using launchertest::ZipWriter;

namespace {

// Gives each test a temporary folder with an empty "install" inside. Archives and the log lie
// beside "install", not in it, so a listing of the install folder shows just what a test placed
// there and what the code under test did.
class PatchTest : public ::testing::Test {
protected:
    // The context keeps a pointer to the fixture's log, so both have to live in the same object. A
    // test changes limits, free space or program names on the context before it extracts.
    PatchTest() : install(temp.path() / "install") {
        fs::create_directories(install);
        context.installDir = install;
        context.log = &log;
        log.Open(temp.path() / "Tellwyn.log");
    }

    // Replaces an earlier archive of the same name, which lets a loop build one patch after
    // another; a test that wants two side by side passes its own name.
    fs::path WriteArchive(const ZipWriter& zip, const std::string& name = "patch.zip") {
        return temp.Write(name, zip.Finish());
    }
    std::string Installed(const std::string& relative) const { return temp.Read("install/" + relative); }
    // Closes the log before reading it, so call this after the last step whose lines matter. A
    // test that needs the text several times keeps it in a local.
    std::string LogText() {
        log.Close();
        return temp.Read("Tellwyn.log");
    }
    // Nothing but the expected names below the install folder: no temporary files left behind.
    std::vector<std::string> InstalledNames() const {
        std::vector<std::string> names;
        // The iterator does not follow links to folders by default: a link is listed under its own
        // name and what it points to stays out of the list.
        for (const auto& e : fs::recursive_directory_iterator(install))
            names.push_back(e.path().lexically_relative(install).string());
        // Directory order is unspecified, so the names are sorted for comparison. The order is by
        // bytes, with capitals first: "Data" comes before "Maps", and both before "data".
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared first because install is built from its path. It is also destroyed last, after the
    // log that has a file open in it.
    testsupport::TempDir temp;
    // No test hands this to the context; it is read afterwards to see which boxes the extraction
    // raised, or that it raised none.
    testsupport::RecordingMessageBox boxes;
    fs::path install;
    tellwyn::CLauncherLog log;
    tellwyn::PatchContext context;
};

TEST_F(PatchTest, EveryCompressionMethodUnpacksIntoTheInstallFolder) {
    std::string big;
    // About 500 KB of text, so the compressed entries are far larger than a single small read. The
    // endings "bz" and "lzma" make the three bodies differ, so contents written to the wrong file
    // would show.
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + " of a data file\n";
    ZipWriter zip;
    zip.AddDirectory("data/");
    zip.AddFile("data/stored.txt", "stored bytes", ZipMethod::kStored);
    zip.AddFile("data/deflate.bin", big, ZipMethod::kDeflate);
    zip.AddFile("data/bzip2.bin", big + "bz", ZipMethod::kBzip2);
    zip.AddFile("data/lzma.bin", big + "lzma", ZipMethod::kLzma);
    // Backslashes in an entry name separate folders, and this archive has no entry for "maps" or
    // "maps/world1": both must be created on the way.
    zip.AddFile("maps\\world1\\tile.mtl", "tile", ZipMethod::kDeflate);
    zip.AddFile("empty.txt", "", ZipMethod::kStored);

    // The streamed text is evaluated only when the assertion fails, so on success the log stays
    // open.
    ASSERT_TRUE(tellwyn::ExtractPatch(WriteArchive(zip), context)) << LogText();
    EXPECT_EQ(Installed("data/stored.txt"), "stored bytes");
    EXPECT_EQ(Installed("data/deflate.bin"), big);
    EXPECT_EQ(Installed("data/bzip2.bin"), big + "bz");
    EXPECT_EQ(Installed("data/lzma.bin"), big + "lzma");
    EXPECT_EQ(Installed("maps/world1/tile.mtl"), "tile");
    // An entry without data still has to produce a file; comparing contents alone would not state
    // that as clearly.
    EXPECT_TRUE(fs::is_regular_file(install / "empty.txt"));
    EXPECT_FALSE(context.moveInstructions);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(InstalledNames(), (std::vector<std::string>{"data", "data/bzip2.bin", "data/deflate.bin",
                                                          "data/lzma.bin", "data/stored.txt", "empty.txt",
                                                          "maps", "maps/world1", "maps/world1/tile.mtl"}));
}

TEST_F(PatchTest, NamesMatchInstalledFilesWithoutRegardToCase) {
    temp.Write("install/Data/Item.ITT", "old");
    ZipWriter zip;
    zip.AddFile("data/item.itt", "new", ZipMethod::kDeflate);
    ASSERT_TRUE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    // The spelling already on disk wins. Had the archive's spelling been used, a second file would
    // stand next to the old one on a file system that tells case apart.
    EXPECT_EQ(Installed("Data/Item.ITT"), "new");
    EXPECT_EQ(InstalledNames(), (std::vector<std::string>{"Data", "Data/Item.ITT"}));
}

TEST_F(PatchTest, NamesOfOneArchiveDifferingInCaseNameOneFile) {
    ZipWriter zip;
    zip.AddDirectory("Maps/");
    zip.AddFile("Data/New.txt", "first");
    zip.AddFile("maps/a.txt", "in maps");
    // Resolves to the "Data/New.txt" that this same archive created two entries earlier, and so
    // overwrites it. The lookup must therefore see what the running extraction has written, not
    // just what was installed before it.
    zip.AddFile("data/NEW.TXT", "second");
    ASSERT_TRUE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_EQ(InstalledNames(), (std::vector<std::string>{"Data", "Data/New.txt", "Maps", "Maps/a.txt"}));
    EXPECT_EQ(Installed("Data/New.txt"), "second");
}

// Looks at the flag alone; what the orders in such a file do is checked through
// ApplyMoveInstructions further down.
TEST_F(PatchTest, EntryNamedMovefileRaisesTheFlag) {
    ZipWriter zip;
    zip.AddFile("movefile", "a b\n", ZipMethod::kStored);
    ASSERT_TRUE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_TRUE(context.moveInstructions);
}

// Entries are written in archive order and a checksum is known only after its entry is unpacked.
// The failure in the middle therefore leaves the first file in place, keeps the old contents of
// the second and never reaches the third.
TEST_F(PatchTest, CorruptedEntryFailsAndLeavesTheOldFile) {
    temp.Write("install/data/keep.txt", "old contents");
    ZipWriter zip;
    zip.AddFile("data/first.txt", "first", ZipMethod::kStored);
    ZipWriter::Options bad;
    bad.crcOverride = 0x12345678;
    zip.AddFile("data/keep.txt", "new contents", ZipMethod::kDeflate, bad);
    zip.AddFile("data/after.txt", "after", ZipMethod::kStored);

    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_EQ(Installed("data/keep.txt"), "old contents");
    EXPECT_EQ(Installed("data/first.txt"), "first");  // entries before the failure stay
    EXPECT_FALSE(fs::exists(install / "data/after.txt"));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Update failed! Corrupted file"});
    // 305419896 is the overriding 0x12345678 in decimal. The checksum computed from the data
    // follows in the second pair of brackets and is left open here.
    EXPECT_NE(LogText().find("[ExtractPatch] CRC32 failed! (data/keep.txt) (305419896) ("),
              std::string::npos);
    EXPECT_EQ(InstalledNames(), (std::vector<std::string>{"data", "data/first.txt", "data/keep.txt"}));
}

TEST_F(PatchTest, CorruptedNewFileIsNotLeftBehind) {
    // A new file is written in place: the half that failed its check must go again.
    ZipWriter zip;
    zip.AddFile("data/first.txt", "first", ZipMethod::kStored);
    ZipWriter::Options bad;
    bad.crcOverride = 0x12345678;
    zip.AddFile("data/new.txt", std::string(5000, 'n'), ZipMethod::kDeflate, bad);

    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    // The folder "data" and the first entry stay; the file that failed is gone, since there was no
    // old one to fall back on.
    EXPECT_EQ(InstalledNames(), (std::vector<std::string>{"data", "data/first.txt"}));
}

TEST_F(PatchTest, ALinkMadeAfterThePatchWasCheckedStopsItAtThatFolder) {
    // The link appears once every entry has passed the check (while the free space is asked), so the
    // extraction meets it: "maps" is walked for its first folder, the next ones below it are looked at one
    // by one.
    fs::create_directories(temp.path() / "elsewhere");
    fs::create_directories(install / "maps");
    // The free-space question serves as a hook between the check and the writing. It returns no
    // value, and the extraction goes on without a figure. A second call would throw, because the
    // link would already exist.
    context.freeSpace = [&](const fs::path&) {
        fs::create_symlink(temp.path() / "elsewhere", install / "maps/linked");
        return std::optional<uint64_t>();
    };
    ZipWriter zip;
    zip.AddDirectory("maps/first/");
    zip.AddDirectory("maps/linked/");
    zip.AddDirectory("maps/linked/inner/");
    zip.AddDirectory("maps/second/");
    zip.AddFile("maps/second/tile.dat", "tile", ZipMethod::kStored);

    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere"));
    EXPECT_TRUE(fs::is_symlink(install / "maps/linked"));
    // "maps/first" was made before the link was met. "maps/second" is missing, which shows that
    // the extraction stopped there and did not just skip the linked entries.
    EXPECT_EQ(InstalledNames(), (std::vector<std::string>{"maps", "maps/first", "maps/linked"}));
    EXPECT_NE(LogText().find("Refused maps/linked/: through a link"), std::string::npos);
}

// A patch that holds one entry it may not write is not applied at all: a game half of one version and half
// of the next may not start, and the whole patch is tried again by the next update.
TEST_F(PatchTest, AnArchiveWithHostileEntriesIsRefusedWholeAndEachIsNamed) {
    const std::string absolute = (temp.path() / "abs").string();
    fs::create_directories(temp.path() / "elsewhere");
    fs::create_directories(install / "maps");
    // Two links, one directly in the install folder and one a level down, so the check has to look
    // at each folder on the way to an entry.
    fs::create_symlink(temp.path() / "elsewhere", install / "linked");
    fs::create_symlink(temp.path() / "elsewhere", install / "maps/linked");
    // The reason is both the text expected in the log and, for the link entry, what decides how
    // the entry is added below. "LINKED/other case.txt" must be refused too, because names are
    // matched without regard to case and lead to the link "linked".
    const struct {
        std::string name;
        const char* why;
    } refused[] = {
        {"../x", "outside the launcher folder"},
        {absolute, "outside the launcher folder"},
        {"C:\\Windows\\evil.dll", "outside the launcher folder"},
        {"data/../../x", "outside the launcher folder"},
        {"data/link", "not a file or a folder"},
        {"linked/through.txt", "through a link"},
        {"LINKED/other case.txt", "through a link"},
        {"maps/linked/", "through a link"},
        {"maps/linked/deeper/tile.dat", "through a link"},
    };

    ZipWriter zip;
    zip.AddDirectory("data/");
    // Acceptable entries stand before and after the refused ones. Neither may be written, so no
    // "data" folder appears in the listing below.
    zip.AddFile("data/good.txt", "good", ZipMethod::kDeflate);
    for (const auto& entry : refused) {
        if (std::string(entry.why) == "not a file or a folder")
            zip.AddSymlink(entry.name, "/etc/passwd");
        else if (entry.name.back() == '/')
            zip.AddDirectory(entry.name);
        else
            zip.AddFile(entry.name, "refused", ZipMethod::kStored);
    }
    zip.AddFile("data/after.txt", "after", ZipMethod::kStored);

    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    // Both "../x" and "data/../../x" lead to this path when taken from the install folder.
    EXPECT_FALSE(fs::exists(temp.path() / "x"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere"));
    EXPECT_EQ(InstalledNames(), (std::vector<std::string>{"linked", "maps", "maps/linked"}));
    const std::string text = LogText();
    for (const auto& entry : refused)
        EXPECT_NE(text.find("[ExtractPatch] Refused " + entry.name + ": " + entry.why + "\n"),
                  std::string::npos)
            << entry.name;
    EXPECT_NE(text.find("patch.zip not applied: 9 of its entries refused, nothing written"),
              std::string::npos)
        << text;
    // A refused patch is reported in the log alone; no box is raised for it.
    EXPECT_EQ(boxes.count(), 0u);
}

// The declared sizes decide before anything is unpacked: the entries ahead of the large one stay unwritten.
TEST_F(PatchTest, EntryAboveTheSizeCapIsRefusedBeforeAnythingIsWritten) {
    context.limits.maxEntryBytes = 1 << 20;
    ZipWriter zip;
    zip.AddFile("first.txt", "small", ZipMethod::kStored);
    // 8 << 20 is 8388608 bytes, eight times the cap of 1 << 20 = 1048576. Zeros compress to very
    // little, so the archive itself stays small and its own size gives no warning.
    zip.AddFile("bomb.bin", std::string(8 << 20, '\0'), ZipMethod::kDeflate);
    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_TRUE(InstalledNames().empty());
    const std::string log = LogText();
    EXPECT_NE(
        log.find("[ExtractPatch] Refused bomb.bin: declares 8388608 bytes, above the size cap of 1048576\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("patch.zip not applied: above the size cap, nothing written"), std::string::npos);
}

TEST_F(PatchTest, TotalAboveTheCapIsRefusedBeforeAnythingIsWritten) {
    context.limits.maxTotalBytes = 3 << 20;
    ZipWriter zip;
    // Four entries of 1048576 bytes declare 4194304 together, above 3 << 20 = 3145728. The first
    // three would fit, yet none of them may be written.
    for (int i = 0; i < 4; ++i) zip.AddFile("part" + std::to_string(i), std::string(1 << 20, 'a'));
    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_TRUE(InstalledNames().empty());
    EXPECT_NE(LogText().find("the entries declare 4194304 bytes, above the size cap of 3145728"),
              std::string::npos);
}

// The caps take their own values: an entry or a patch of exactly the cap is written, one byte more is not,
// and nothing of that patch is.
TEST_F(PatchTest, TheSizeCapsTakeExactlyTheirValuesAndRefuseOneByteMore) {
    context.limits.maxEntryBytes = 100;
    context.limits.maxTotalBytes = 250;
    const struct {
        const char* name;
        std::vector<size_t> sizes;
        ZipMethod method;
        bool applied;
    } cases[] = {
        {"an entry of the entry cap", {100}, ZipMethod::kStored, true},
        {"an entry of the entry cap, deflated", {100}, ZipMethod::kDeflate, true},
        {"an entry a byte above it, after one that fits", {50, 101}, ZipMethod::kStored, false},
        {"entries of the total cap", {100, 100, 50}, ZipMethod::kStored, true},
        {"entries a byte above it", {100, 100, 51}, ZipMethod::kDeflate, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one install folder, so it is emptied first; otherwise files of the
        // previous case would appear in the listing.
        fs::remove_all(install);
        fs::create_directories(install);
        ZipWriter zip;
        std::vector<std::string> names;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            names.push_back("part" + std::to_string(i));
            zip.AddFile(names.back(), std::string(c.sizes[i], 'a'), c.method);
        }
        EXPECT_EQ(tellwyn::ExtractPatch(WriteArchive(zip), context), c.applied);
        // The names are added in ascending order and there are fewer than ten, so they already
        // match the sorted listing.
        EXPECT_EQ(InstalledNames(), c.applied ? names : std::vector<std::string>{});
    }
}

TEST_F(PatchTest, PatchLargerThanTheFreeSpaceWritesNothing) {
    context.freeSpace = [](const fs::path&) { return std::optional<uint64_t>(20ull << 20); };
    context.limits.freeSpaceMargin = 4ull << 20;
    ZipWriter zip;
    zip.AddFile("first.txt", "small", ZipMethod::kStored);
    ZipWriter::Options declared;
    // The check works on declared sizes: 1073741824 for this entry plus 5 for "small" gives the
    // 1073741829 in the log, although the data behind it is 4096 bytes.
    declared.sizeOverride = 1u << 30;  // a 1 GiB entry, as its headers say
    zip.AddFile("bomb.bin", std::string(4096, '\0'), ZipMethod::kDeflate, declared);
    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_TRUE(InstalledNames().empty());
    EXPECT_NE(LogText().find("Not enough free space: the patch unpacks to 1073741829 bytes, 20971520 bytes"),
              std::string::npos);

    // Room for the declared sizes and the margin: written.
    ZipWriter fits;
    // 10 MiB and the margin of 4 MiB make 14, within the 20 MiB reported as free.
    fits.AddFile("data.bin", std::string(10 << 20, 'a'), ZipMethod::kDeflate);
    EXPECT_TRUE(tellwyn::ExtractPatch(WriteArchive(fits, "fits.zip"), context));
    ZipWriter tight;
    // 17 MiB alone would fit into 20, but with the margin it needs 21. The file from the patch
    // before must stay as it was.
    tight.AddFile("data.bin", std::string(17 << 20, 'b'),
                  ZipMethod::kDeflate);  // leaves less than the margin
    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(tight, "tight.zip"), context));
    EXPECT_EQ(Installed("data.bin"), std::string(10 << 20, 'a'));
}

// The declared 1024 bytes pass the checks made beforehand, so the limit has to hold during
// unpacking as well. The old file must outlive the attempt, and the partly unpacked data must not
// remain under another name.
TEST_F(PatchTest, EntryUnpackingPastItsDeclaredSizeStops) {
    temp.Write("install/bomb.bin", "old contents");
    ZipWriter zip;
    ZipWriter::Options understated;
    understated.sizeOverride = 1024;
    zip.AddFile("bomb.bin", std::string(8 << 20, '\0'), ZipMethod::kDeflate, understated);
    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_EQ(Installed("bomb.bin"), "old contents");
    EXPECT_EQ(InstalledNames(), std::vector<std::string>{"bomb.bin"});
    EXPECT_NE(LogText().find("bomb.bin unpacks past its declared size of 1024 bytes"), std::string::npos);
}

TEST_F(PatchTest, WhatIsNotAnArchiveFails) {
    // An error page saved in place of the patch, an empty download, and 22 bytes that begin like
    // the end record of a ZIP.
    const std::vector<std::string> bodies = {
        "<html><body>404 - File or directory not found.</body></html>", "",
        std::string("PK\x05\x06", 4) + std::string(18, '\xff'),  // end record pointing past the file
    };
    for (const std::string& body : bodies) {
        EXPECT_FALSE(tellwyn::ExtractPatch(temp.Write("bad.zip", body), context)) << body;
    }
    ZipWriter zip;
    zip.AddFile("a.txt", "contents of a");
    std::string truncated = zip.Finish();
    // Takes 20 bytes out of the start and leaves the end intact, so the end record is still found
    // but the offsets stored in the archive no longer fit.
    truncated.erase(10, 20);
    EXPECT_FALSE(tellwyn::ExtractPatch(temp.Write("cut.zip", truncated), context));
    EXPECT_TRUE(InstalledNames().empty());
}

TEST_F(PatchTest, DamagedArchivesFailWithoutEscaping) {
    ZipWriter zip;
    zip.AddDirectory("d/");
    zip.AddFile("d/a.txt", "contents of a", ZipMethod::kDeflate);
    zip.AddFile("b.txt", "contents of b", ZipMethod::kStored);
    const std::string good = zip.Finish();
    // Every shorter prefix is tried, from the empty file to one byte short of the whole; not one
    // may count as a patch.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(tellwyn::ExtractPatch(temp.Write("cut.zip", good.substr(0, cut)), context)) << cut;
    }
    for (size_t pos = 0; pos < good.size(); ++pos) {
        std::string damaged = good;
        // A XOR with a value other than zero changes the byte in every case.
        damaged[pos] = static_cast<char>(damaged[pos] ^ 0xA5);
        // The result is not checked, because some bytes may change without making the archive
        // invalid. What counts is checked after the loop: where files ended up and what was left
        // behind.
        tellwyn::ExtractPatch(temp.Write("damaged.zip", damaged), context);
    }
    // Looks at the folder that holds "install". A damaged name that led one level up would leave
    // an extra file here, beside the two archives and the log.
    for (const auto& e : fs::directory_iterator(temp.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "install" || name == "cut.zip" || name == "damaged.zip" || name == "Tellwyn.log")
            << name;
    }
    for (const std::string& name : InstalledNames())
        EXPECT_EQ(name.find(".tellwyn-"), std::string::npos) << name;
}

// Archives from other tools: ZIP64 records and data descriptors, as libarchive writes them.
TEST_F(PatchTest, Zip64ArchiveFromAnotherWriter) {
    const fs::path path = temp.path() / "zip64.zip";
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    // Asks for ZIP64 records even though the entries are tiny; otherwise testing them would take
    // files of several gigabytes.
    archive_write_set_options(a, "zip:zip64");
    archive_write_open_filename(a, path.c_str());
    for (int i = 0; i < 3; ++i) {
        const std::string data = "file " + std::to_string(i) + std::string(1000, 'z');
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, ("dir/f" + std::to_string(i)).c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // Type and size have to be set before archive_write_header, which takes them from the
        // entry. Each file holds 6 + 1000 bytes.
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);

    ASSERT_TRUE(tellwyn::ExtractPatch(path, context)) << LogText();
    // The last of the three entries, in a folder that has no entry of its own in the archive.
    EXPECT_EQ(Installed("dir/f2"), "file 2" + std::string(1000, 'z'));
}

TEST_F(PatchTest, Cp949NamesBecomeUtf8FileNames) {
    ZipWriter zip;
    // These bytes are not valid UTF-8 (0xD1 cannot follow 0xC7 there), so the name must be
    // converted before it becomes a file name. The expected name spells the same two syllables in
    // UTF-8.
    zip.AddFile("\xC7\xD1\xB1\xDB.txt", "hangul", ZipMethod::kStored);  // "한글" in CP949
    ASSERT_TRUE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    EXPECT_EQ(Installed("\xED\x95\x9C\xEA\xB8\x80.txt"), "hangul");
}

TEST_F(PatchTest, ReadOnlyTargetIsReported) {
    const fs::path target = temp.Write("install/locked.dat", "old");
    fs::permissions(target, fs::perms::owner_read);
    ZipWriter zip;
    zip.AddFile("locked.dat", "new");
    const fs::path archive = WriteArchive(zip);
    // Permission bits do not stop root, so the extraction runs under RunWithoutFileRights; a test
    // run as root would otherwise simply replace the file.
    ASSERT_TRUE(
        testsupport::RunWithoutFileRights([&] { EXPECT_FALSE(tellwyn::ExtractPatch(archive, context)); }));
    EXPECT_EQ(temp.Read("install/locked.dat"), "old");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"[ExtractPatch] Fail! Can't access locked.dat for "
                                                      "editing.\nAre you running in administrator mode?"});
}

TEST_F(PatchTest, DirectoryEntryOverAFileFails) {
    temp.Write("install/maps", "a file");
    ZipWriter zip;
    zip.AddDirectory("maps/");
    EXPECT_FALSE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    const auto texts = boxes.texts();
    // The count is asserted first because the next lines index into the vector. The two boxes come
    // from two levels: the first gives the full path on disk, the second the name as the archive
    // has it.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              "[CreateDirectory] File exists and is not a directory.(" + (install / "maps").string() + ")");
    EXPECT_EQ(texts[1], "[ExtractPatch] Could not create directory maps/!\n");
}

// The mask in force while a test writes files; the previous one is put back.
class ScopedUmask {
public:
    // umask sets the new mask and returns the old one in the same call; there is no separate way
    // to read it first.
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

mode_t PermissionsOf(const fs::path& path) {
    // Starts zeroed, so a failed stat is recorded as a test failure and the function returns 0,
    // not a random mode.
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // 07777 keeps the set-id and sticky bits besides the nine ordinary ones; with 0777 a set-id
    // bit that survived extraction would go unseen.
    return st.st_mode & 07777;
}

TEST_F(PatchTest, FilesKeepTheirPermissionsFromTheArchiveOrTheFileTheyReplace) {
    // Fixes the mask so that the expected modes do not depend on the shell that starts the tests.
    const ScopedUmask mask(022);
    temp.Write("install/corvane", "old client");
    fs::permissions(install / "corvane", fs::perms(0755));
    temp.Write("install/data/plain.txt", "old");
    fs::permissions(install / "data/plain.txt", fs::perms(0600));
    temp.Write("install/tool", "old tool");
    fs::permissions(install / "tool", fs::perms(0755));
    // Files of these names become executable even when the archive gives no mode and nothing is
    // replaced. The match ignores case: "@tellwyn" here covers the entry "@Tellwyn".
    context.programNames = {"corvane", "lupd", "@tellwyn"};

    struct Case {
        const char* name;
        std::optional<uint32_t> unixMode;  // none: made on Windows
        mode_t expected;
    };
    // With the mask 022, 0777 becomes 0755, and a new file without any mode gets 0644. For "tool"
    // the archive says 0644 but the file it replaces was 0755, and the executable bits win.
    const Case cases[] = {
        {"corvane", std::nullopt, 0755},       // replaced program, archive without permissions
        {"bin/run.sh", S_IFREG | 0755, 0755},  // new program from a Unix archive
        {"bin/wide", S_IFREG | 0777, 0755},    // never wider than the umask
        {"bin/setid", S_IFREG | 06755, 0755},  // set-id bits dropped
        {"bin/private", S_IFREG | 0600, 0600},
        {"data/plain.txt", std::nullopt, 0600},  // keeps the replaced file's bits
        {"data/new.txt", std::nullopt, 0644},    // nothing to go by
        {"tool", S_IFREG | 0644, 0755},          // a replaced program stays executable
        {"lupd", std::nullopt, 0755},            // the self-updater a patch ships
        {"@Tellwyn", std::nullopt, 0755},
    };
    ZipWriter zip;
    for (const Case& c : cases) {
        ZipWriter::Options options;
        options.unixMode = c.unixMode;
        zip.AddFile(c.name, std::string("new ") + c.name, ZipMethod::kDeflate, options);
    }
    ASSERT_TRUE(tellwyn::ExtractPatch(WriteArchive(zip), context));
    for (const Case& c : cases) {
        EXPECT_EQ(Installed(c.name), std::string("new ") + c.name);
        EXPECT_EQ(PermissionsOf(install / c.name), c.expected) << c.name;
    }
}

// The two paths matter only where ok is true; what a failed parse leaves in its outputs is not
// checked.
struct MoveLineCase {
    std::string line;
    bool ok;
    std::string source, destination;
};

// A backslash is an ordinary character in a bare path but an escape inside quotes: there a doubled
// one gives one backslash, and one before a quote gives the quote. Words after the second path are
// ignored, and an unclosed quote fails the line.
TEST(MoveLine, ParsesBareAndQuotedPaths) {
    const MoveLineCase cases[] = {
        {"a.txt b.txt", true, "a.txt", "b.txt"},
        {"data\\old.bin   data\\new.bin trailing words", true, "data\\old.bin", "data\\new.bin"},
        {"\"my file.txt\" \"sub dir\\\\moved.txt\"", true, "my file.txt", "sub dir\\moved.txt"},
        {"\"say \\\"hi\\\".txt\" b", true, "say \"hi\".txt", "b"},
        {"only-one-path", false, "", ""},
        {"\"unterminated b", false, "", ""},
        {"   ", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string source, destination;
        EXPECT_EQ(tellwyn::ParseMoveLine(c.line, source, destination), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(source, c.source) << c.line;
            EXPECT_EQ(destination, c.destination) << c.line;
        }
    }
}

TEST_F(PatchTest, MoveInstructionsRenameInsideTheFolderAndDeleteTheFile) {
    temp.Write("install/a.txt", "A");
    temp.Write("install/Data/Old Name.bin", "B");
    temp.Write("install/keep.txt", "K");
    // The quoted names double their backslashes in the file itself, hence four in the literal.
    // Lines end in CRLF, so a carriage return must not become part of a destination name.
    const fs::path instructions = temp.Write("install/movefile",
                                             "# comment line\r\n"
                                             "\r\n"
                                             "a.txt moved\\a.txt\r\n"
                                             "\"data\\\\old name.bin\" \"New Folder\\\\new name.bin\"\r\n"
                                             "only-one\r\n"
                                             "keep.txt ../escaped.txt\r\n"
                                             "missing.txt there.txt\r\n");
    const tellwyn::MoveOrders orders = tellwyn::ApplyMoveInstructions(instructions, install, &log);
    EXPECT_TRUE(orders.opened);
    // Only the order that leads out of the folder counts as refused. The line with a single path
    // and the missing source are passed over without raising the count.
    EXPECT_EQ(orders.refused, 1u);
    EXPECT_EQ(Installed("moved/a.txt"), "A");
    // The source was found although its case differs from "Data/Old Name.bin", and the destination
    // folder was created. The new name keeps the spelling of the order.
    EXPECT_EQ(Installed("New Folder/new name.bin"), "B");
    EXPECT_EQ(Installed("keep.txt"), "K");
    EXPECT_FALSE(fs::exists(temp.path() / "escaped.txt"));
    // The instruction file goes even though some of its orders were not carried out, so they are
    // not tried again from it.
    EXPECT_FALSE(fs::exists(instructions));
    EXPECT_NE(LogText().find("Refused keep.txt ../escaped.txt"), std::string::npos);
}

// A line whose first character is "#" is a comment also where its words would make an order of files
// that are there: nothing of it moves or is replaced, and the order after it is carried out.
TEST_F(PatchTest, ACommentLineMovesNothingEvenWhereItsWordsNameFiles) {
    struct Case {
        const char* name;
        const char* comment;
        std::vector<std::string> files;  // each holds its own name
    };
    // Read as orders, these lines would have real sources: the first would replace keep.txt with
    // the file "#", the others would rename "#keep.txt" and the file whose name contains quotes.
    const Case cases[] = {
        {"a hash and a file", "# keep.txt", {"#", "keep.txt"}},
        {"a hash glued to a file and a new name", "#keep.txt moved.txt", {"#keep.txt"}},
        {"a hash glued to a quoted name", "#\"keep.txt\" moved.txt", {"#\"keep.txt\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file holds its own name, so a move from one to the other would show up in the
        // contents.
        for (const std::string& f : c.files) temp.Write("install/" + f, f);
        temp.Write("install/order.txt", "order");
        const fs::path instructions =
            temp.Write("install/movefile", std::string(c.comment) + "\r\norder.txt done.txt\r\n");
        EXPECT_TRUE(tellwyn::ApplyMoveInstructions(instructions, install, &log).opened);
        for (const std::string& f : c.files) EXPECT_EQ(Installed(f), f);
        EXPECT_FALSE(fs::exists(install / "moved.txt"));
        EXPECT_EQ(Installed("done.txt"), "order") << "the order after the comment is carried out";
        EXPECT_FALSE(fs::exists(instructions));
        fs::remove_all(install);
        fs::create_directories(install);
    }
}

TEST_F(PatchTest, OverlongMoveLineIsSkippedAndLoggedCut) {
    temp.Write("install/a.txt", "A");
    // 16777216 characters plus " y" make 16777218 bytes. With its carriage return the line counts
    // 16777219, which is why the two log lines below give different numbers.
    const std::string huge = std::string(16 << 20, 'x') + " y";
    const fs::path instructions =
        temp.Write("install/movefile", "# orders\r\n" + huge + "\r\na.txt b.txt\r\n" + huge);
    const tellwyn::MoveOrders orders = tellwyn::ApplyMoveInstructions(instructions, install, &log);
    EXPECT_TRUE(orders.opened);
    // A line that is too long is skipped, not refused.
    EXPECT_EQ(orders.refused, 0u);
    EXPECT_EQ(Installed("b.txt"), "A");  // the order after the long line is carried out
    EXPECT_FALSE(fs::exists(instructions));
    const std::string text = LogText();
    // The file holds more than 32 MiB of such lines, and the log must stay short: it quotes 80
    // characters and then gives the length.
    EXPECT_LT(text.size(), 1024u);
    EXPECT_NE(text.find("Line too long, skipped: " + std::string(80, 'x') + "... (16777219 bytes)"),
              std::string::npos);
    EXPECT_NE(text.find("(16777218 bytes)"), std::string::npos);  // the last line has no line end
}

// A line is read up to 8,192 bytes before its line feed (its carriage return among them): one of that
// length is carried out, one a byte longer is skipped.
TEST_F(PatchTest, AMoveLineOfAtMost8192BytesIsCarriedOut) {
    for (const auto& [bytes, moved] : {std::pair{8191u, true}, {8192u, true}, {8193u, false}}) {
        SCOPED_TRACE(bytes);
        temp.Write("install/a.txt", "A");
        std::string line = "a.txt b.txt";
        // Pads with spaces so that the line has the wanted length once the carriage return is
        // added: for 8192 that is 11 + 8180 + 1. The padding does not change the order itself.
        line.append(bytes - line.size() - 1, ' ');
        line += '\r';
        const fs::path instructions = temp.Write("install/movefile", line + "\n");
        EXPECT_TRUE(tellwyn::ApplyMoveInstructions(instructions, install, &log).opened);
        // For 8193 the order is valid apart from its length, so a missing b.txt can be put down to
        // the limit.
        EXPECT_EQ(fs::exists(install / "b.txt"), moved);
        fs::remove_all(install);
        fs::create_directories(install);
    }
}

TEST_F(PatchTest, MissingInstructionFileIsReported) {
    // The opened flag tells a missing file from one without orders. No log is passed here, so the
    // call has to work without one.
    EXPECT_FALSE(tellwyn::ApplyMoveInstructions(install / "movefile", install).opened);
}

}  // namespace
