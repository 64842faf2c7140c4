/*
 * Checks how platform::paths turns Windows-style names into paths on a case-sensitive file system,
 * and how it refuses names that would leave their folder. The plain string helpers are tested with
 * tables alone; the resolving tests write a small tree into a TempDir, set or pass a root, and
 * compare the returned path with the spelling on disk. The data root and the cached folder
 * listings outlive a single test, so the ResolveTest fixture drops the listings once its tree is
 * written and clears the root at the end. Later tests cover symbolic links, user folders taken
 * from the environment, and folder creation. Tests that change the working directory or the
 * environment put the old values back, since both belong to the whole process.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace paths = platform::paths;

TEST(WildcardMatch, FollowsWindowsFileNameRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.shd", "A.SHD", true},
        {"*.SHD", "a.shd", true},
        {"*.shd", "a.b.shd", true},
        {"*.shd", "a.shd.bak", false},
        {"*.shd", "shd", false},
        {"*.*", "noext", true},
        {"*.*", "a.b.c", true},
        {"*", ".hidden", true},
        {"foo.*", "FOO", true},
        {"foo.*", "foo.txt", true},
        {"*.", "readme", true},
        {"*.", "readme.txt", false},
        {"a?c.txt", "ABC.TXT", true},
        {"a?c.txt", "ac.txt", false},
        {"a?c.txt", "a.c.txt", false},
        {"abc??.txt", "abc.txt", true},
        {"abc??.txt", "abcde.txt", true},
        {"abc??.txt", "abcdef.txt", false},
        {"data?", "data", true},
        {"config.ini", "CONFIG.INI", true},
        {"config.ini", "config.ini2", false},
        {"*a*b*c", "xxaYYbZZc", true},
        {"*a*b*c", "xxaYYbZZ", false},
        {"*.ogg", "Music.OGG", true},
        {"", "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
    }
}

// The name holds no "b", so the match must fail, and a matcher that tried every way of sharing the
// letters among the stars would take practically forever to find that out. No time is measured:
// such a matcher shows up as a test that does not end.
TEST(WildcardMatch, ManyStarsOnALongNameStayFast) {
    const std::string name(250, 'a');
    EXPECT_FALSE(paths::WildcardMatch("*a*a*a*a*a*a*a*a*a*b", name));
}

TEST(NamesEqual, FoldsAsciiOnly) {
    EXPECT_TRUE(paths::NamesEqual("Interface", "INTERFACE"));
    EXPECT_FALSE(paths::NamesEqual("Interface", "Interfac"));
    // The two strings are the UTF-8 bytes of a small and a capital e with an acute accent. They
    // must differ, as only A to Z are folded.
    EXPECT_FALSE(paths::NamesEqual("\xC3\xA9", "\xC3\x89"));
}

class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.Write("interface/foo.shd", "x");
        m_dir.Write("Data/Sub/File.TXT", "x");
        m_dir.Write("twins/Name.txt", "upper");
        // Two names in one folder that differ only in case, which needs a case-sensitive file
        // system: on another one the second write would replace the first.
        m_dir.Write("twins/name.txt", "lower");
        // Comes after the writes, so that no listing read earlier can stand in for the tree just
        // made.
        paths::InvalidateListings();
    }
    // The root is shared by the whole process; left set, it would point later tests at a folder
    // that goes away with this one.
    void TearDown() override { paths::SetDataRoot({}); }

    // Joins the text as it stands, without any lookup, so an expected path has exactly the
    // spelling the test gives.
    fs::path Under(const std::string& relative) const { return m_dir.path() / relative; }

    testsupport::TempDir m_dir;
};

TEST_F(ResolveTest, MatchesEachComponentWithoutCase) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Parts that exist take the spelling on disk, and parts that do not are kept as given:
    // "Interface/New.txt" becomes "interface/New.txt". In twins an exact spelling wins over its
    // neighbour; "NAME.TXT" fits neither exactly and must give "Name.txt", whatever order the
    // folder is read in.
    const Case cases[] = {
        {"Interface/Foo.SHD", "interface/foo.shd"},
        {"Interface\\Foo.SHD", "interface/foo.shd"},
        {"DATA\\sub\\file.txt", "Data/Sub/File.TXT"},
        {".\\interface//FOO.shd", "interface/foo.shd"},
        {"Interface/New.txt", "interface/New.txt"},
        {"Missing/Deeper/X.txt", "Missing/Deeper/X.txt"},
        {"twins/Name.txt", "twins/Name.txt"},
        {"twins/name.txt", "twins/name.txt"},
        {"twins/NAME.TXT", "twins/Name.txt"},
        {"Data/Sub/../sub/FILE.txt", "Data/Sub/../Sub/File.TXT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths::Resolve(m_dir.path(), c.name), Under(c.expected)) << c.name;
    }
}

// Each folder is looked up under its normal form, worked out from the base once and then from the entries
// found: bases spelt in other ways, resolved in turns, and names stepping back with ".." must find the same
// entries as the plain base does.
TEST_F(ResolveTest, EveryWayOfSpellingTheBaseFindsTheSameEntries) {
    const std::string root = m_dir.path().string();
    struct Case {
        std::string base;
        const char* name;
        std::string expected;
    };
    // The base is returned as spelt and only the name is corrected. In the "/twins/" row the ".."
    // stays in the result while the lookup goes on in the parent, where DATA becomes Data. Below
    // "/Missing" there is nothing to look in, so DATA stays as given although the root itself has
    // a Data folder.
    const Case cases[] = {
        {root, "DATA/SUB/FILE.TXT", root + "/Data/Sub/File.TXT"},
        {root + "/", "DATA/SUB/FILE.TXT", root + "/Data/Sub/File.TXT"},
        {root + "/./", "data\\sub\\file.txt", root + "/./Data/Sub/File.TXT"},
        {root + "/Data", "SUB/FILE.TXT", root + "/Data/Sub/File.TXT"},
        {root + "/Data/../twins", "NAME.TXT", root + "/Data/../twins/Name.txt"},
        {root + "/twins/", "../DATA/sub/FILE.txt", root + "/twins/../Data/Sub/File.TXT"},
        {root, "Data/../Interface/../DATA/SUB/FILE.TXT", root + "/Data/../interface/../Data/Sub/File.TXT"},
        {root + "/Missing", "DATA/x.txt", root + "/Missing/DATA/x.txt"},
    };
    // The second round meets the listings the first one cached, so both must give the same answer.
    // The text from native() is compared because fs::path equality goes by components and would
    // take a doubled slash for a single one.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(paths::Resolve(c.base, c.name).native(), c.expected) << c.base << " " << c.name;
}

TEST_F(ResolveTest, AbsoluteNamesAreKeptAsGiven) {
    // For an absolute name only the separators are changed; the capital P stays, as no folder is
    // searched for a better spelling.
    EXPECT_EQ(paths::Resolve(m_dir.path(), "/etc\\Passwd"), fs::path("/etc/Passwd"));
}

TEST_F(ResolveTest, DataNamesResolveBelowTheGameFolder) {
    paths::SetDataRoot(m_dir.path());
    EXPECT_EQ(paths::ResolveData("INTERFACE\\foo.SHD"), Under("interface/foo.shd"));
    EXPECT_TRUE(fs::exists(paths::ResolveData("Interface/Foo.SHD")));
}

TEST_F(ResolveTest, EachThreadSeesTheRootSetLast) {
    paths::SetDataRoot(m_dir.path() / "Data");
    EXPECT_EQ(paths::ResolveData("SUB/file.txt"), Under("Data/Sub/File.TXT"));
    // Replaces the first root. Had the old one stayed in use, "data/SUB/file.txt" would be looked
    // up below Data, where there is no data folder, and would come back in a different form.
    paths::SetDataRoot(m_dir.path());
    EXPECT_EQ(paths::DataRoot(), m_dir.path());
    fs::path seen;
    // The thread is joined at once, so its write to seen is finished before the main thread reads
    // it.
    std::thread([&] { seen = paths::ResolveData("data/SUB/file.txt"); }).join();
    EXPECT_EQ(seen, Under("Data/Sub/File.TXT"));
}

TEST_F(ResolveTest, WithoutARootNamesStayRelativeToTheWorkingDirectory) {
    const fs::path previous = fs::current_path();
    fs::current_path(m_dir.path());
    paths::SetDataRoot({});
    // Resolved while the working directory is still the temporary folder, then checked after the
    // old one is back. The result must have no "./" in front: fs::path counts the dot as a
    // component, so the comparison would fail.
    const fs::path resolved = paths::ResolveData("Interface/Foo.SHD");
    fs::current_path(previous);
    EXPECT_EQ(resolved, fs::path("interface/foo.shd"));
}

TEST_F(ResolveTest, ListingsAreCachedUntilInvalidated) {
    m_dir.Write("Maps/a.map", "x");
    // Besides checking the spelling, this call makes the listing of Maps get cached, which the
    // steps below depend on.
    EXPECT_EQ(paths::Resolve(m_dir.path(), "maps/A.MAP"), Under("Maps/a.map"));

    // Done straight on the disk, without telling platform::paths, so the cached listing still
    // holds a.map.
    fs::rename(Under("Maps/a.map"), Under("Maps/B.map"));
    // The cached listing does not know the new entry; the exact spelling still opens.
    EXPECT_EQ(paths::Resolve(m_dir.path(), "Maps/B.map"), Under("Maps/B.map"));
    // "maps" is still corrected, but "b.MAP" is neither in the old listing nor on disk in that
    // spelling, so it comes back as given.
    EXPECT_EQ(paths::Resolve(m_dir.path(), "maps/b.MAP"), Under("Maps/b.MAP"));

    paths::InvalidateListing(Under("Maps"));
    EXPECT_EQ(paths::Resolve(m_dir.path(), "maps/b.MAP"), Under("Maps/B.map"));
}

TEST_F(ResolveTest, CreatedFoldersJoinTheCachedListingsOthersStay) {
    m_dir.Write("Maps/a.map", "x");
    EXPECT_EQ(paths::Resolve(m_dir.path(), "maps/A.MAP"), Under("Maps/a.map"));
    fs::create_directories(Under("Maps/New Zone/Deep"));
    // The parent is announced first. A folder announced with true is taken to be empty, so Deep,
    // although already on disk, needs a call of its own before it can be found.
    paths::NoteCreated(Under("Maps/New Zone"), true);
    paths::NoteCreated(Under("Maps/New Zone/Deep"), true);
    // A file renamed behind the cache's back stays unknown: the other listings were not dropped.
    fs::rename(Under("Maps/a.map"), Under("Maps/C.map"));

    EXPECT_EQ(paths::Resolve(m_dir.path(), "MAPS/new zone/DEEP/x.bin"), Under("Maps/New Zone/Deep/x.bin"));
    EXPECT_EQ(paths::Resolve(m_dir.path(), "maps/c.map"), Under("Maps/c.map"));
    // Made on disk but not announced, unlike File.bin next to it, so the two lookups below show
    // the difference.
    fs::create_directories(Under("Maps/New Zone/Deep/inner"));
    m_dir.Write("Maps/New Zone/Deep/File.bin", "x");
    paths::NoteCreated(Under("Maps/New Zone/Deep/File.bin"), false);
    EXPECT_EQ(paths::Resolve(m_dir.path(), "maps/new zone/deep/FILE.BIN"),
              Under("Maps/New Zone/Deep/File.bin"));
    // The new folder was known to be empty: what was made in it unannounced is not seen.
    EXPECT_EQ(paths::Resolve(m_dir.path(), "maps/new zone/deep/INNER"), Under("Maps/New Zone/Deep/INNER"));
}

TEST(ConfineName, CleansNamesThatStayInside) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Only components that are exactly "." or ".." are special: "..." and "a..b" are ordinary
    // names and pass unchanged. Backslashes become slashes, while doubled slashes, "." parts and a
    // closing slash are dropped, so "./a/./b/" gives "a/b".
    const Case cases[] = {
        {"a/b.txt", "a/b.txt"}, {"Data\\Item.tbl", "Data/Item.tbl"},
        {"a//b", "a/b"},        {"./a/./b/", "a/b"},
        {"...", "..."},         {"a..b/c", "a..b/c"},
    };
    for (const Case& c : cases) {
        auto clean = paths::ConfineName(c.name);
        ASSERT_TRUE(clean.has_value()) << c.name;
        EXPECT_EQ(*clean, c.expected) << c.name;
    }
}

TEST(ConfineName, RefusesNamesThatCouldLeaveTheirFolder) {
    // A ".." is refused wherever it stands, even where the path would end up inside, as in
    // "a/../b": it is not folded away. A colon is refused anywhere, not only after a drive letter,
    // and so are names that leave nothing behind, such as "", "." and "./".
    const std::string refused[] = {
        "../x", "/etc/passwd", "C:\\x",       "C:x",        "c:/x",   "a\\..\\..\\b",
        "..",   "a/../b",      "a/./../b",    "\\\\srv\\s", "\\x",    "",
        "/",    ".",           "./",          "a:b",        "a/b/..", "..\\",
        "x/..", "//x/y/z",     "file::$DATA",
    };
    for (const std::string& name : refused) EXPECT_FALSE(paths::ConfineName(name).has_value()) << name;
    // The lengths are passed because a string built from the bare literal would end at the NUL,
    // and the test would then only see "a" or "ok", which are fine names.
    EXPECT_FALSE(paths::ConfineName(std::string("a\0/../../b", 10)).has_value());
    EXPECT_FALSE(paths::ConfineName(std::string("ok\0.txt", 7)).has_value());
}

// Every name of up to six characters over the characters that matter: whatever is accepted is a plain
// relative path whose components never climb.
TEST(ConfineName, NoShortNameEscapes) {
    // Six characters in lengths one to six give 6 + 36 + 216 + 1296 + 7776 + 46656 = 55986 names,
    // few enough to try them all.
    const std::string alphabet = "a./\\:C";
    std::string name;
    std::vector<size_t> digits;
    for (size_t length = 1; length <= 6; ++length) {
        digits.assign(length, 0);
        while (true) {
            name.clear();
            for (size_t d : digits) name += alphabet[d];
            if (auto clean = paths::ConfineName(name)) {
                ASSERT_FALSE(clean->empty()) << name;
                ASSERT_NE(clean->front(), '/') << name;
                ASSERT_EQ(clean->find(':'), std::string::npos) << name;
                ASSERT_EQ(clean->find('\\'), std::string::npos) << name;
                for (const fs::path& component : fs::path(*clean)) {
                    ASSERT_NE(component, "..") << name;
                    ASSERT_NE(component, ".") << name;
                    // Going through an fs::path yields an empty last component when the text ends
                    // in a slash, so this also rules out a closing slash.
                    ASSERT_NE(component, "") << name;
                }
            }
            // Counts up like an odometer with the first digit turning fastest: {5, 0} rolls over
            // to {0, 1}. When every digit has rolled over, i reaches length and all names of this
            // length have been tried.
            size_t i = 0;
            while (i < length && ++digits[i] == alphabet.size()) digits[i++] = 0;
            if (i == length) break;
        }
    }
}

TEST(ResolveConfined, ResultsStayInsideTheBase) {
    testsupport::TempDir dir;
    dir.Write("Patch/Data.bin", "x");
    const char* names[] = {"patch/data.bin", "Patch\\New\\x.bin", "../x",   "/etc/passwd",
                           "C:\\x",          "a\\..\\..\\b",      "new.txt"};
    for (const char* name : names) {
        auto resolved = paths::ResolveConfined(dir.path(), name);
        // A refusal is an allowed outcome in this loop; the two checks after it make sure that an
        // ordinary name is accepted and an escaping one refused.
        if (!resolved) continue;
        const fs::path relative = resolved->lexically_normal().lexically_relative(dir.path());
        // lexically_relative gives an empty path when it cannot relate the two, and begin() of an
        // empty path must not be dereferenced.
        ASSERT_FALSE(relative.empty()) << name;
        EXPECT_NE(*relative.begin(), "..") << name;
    }
    EXPECT_EQ(paths::ResolveConfined(dir.path(), "patch/DATA.bin"), dir.path() / "Patch/Data.bin");
    EXPECT_FALSE(paths::ResolveConfined(dir.path(), "a\\..\\..\\b").has_value());
}

TEST(IsFreeOfLinks, RefusesPathsThroughSymbolicLinks) {
    testsupport::TempDir base;
    testsupport::TempDir outside;
    base.Write("real/file.txt", "x");
    fs::create_directory_symlink(outside.path(), base.path() / "out");
    fs::create_directory_symlink(base.path() / "real", base.path() / "inner");
    // The target is never created. A check that followed the link would find nothing there, so the
    // link itself has to be noticed.
    fs::create_symlink(outside.path() / "target.txt", base.path() / "real/dangling.txt");

    struct Case {
        const char* target;
        bool free;
    };
    // Any link below the base counts, wherever it leads: "inner/file.txt" is refused although its
    // target lies inside the base. Parts that do not exist yet are accepted, so a new file can be
    // checked before it is made.
    const Case cases[] = {
        {"real/file.txt", true},
        {"real/missing/deeper.txt", true},
        {"new.txt", true},
        {".", true},
        {"out", false},
        {"out/x.txt", false},
        {"inner/file.txt", false},
        {"real/dangling.txt", false},
        {"../x", false},
        {"real/../out/x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths::IsFreeOfLinks(base.path(), base.path() / c.target), c.free) << c.target;
    }
    EXPECT_FALSE(paths::IsFreeOfLinks(base.path(), outside.path() / "x"));
}

TEST(IsFreeOfLinks, RelativePathsAreTakenFromTheWorkingDirectory) {
    testsupport::TempDir dir;
    dir.Write("game/data/x.bin", "x");
    fs::create_directory_symlink(dir.path() / "game/data", dir.path() / "game/linked");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    const bool plain = paths::IsFreeOfLinks("game", "game/data/x.bin");
    const bool linked = paths::IsFreeOfLinks("game", "game/linked/x.bin");
    // Taken from the working directory this is a sibling of game, not something below it, so it
    // counts as outside even though game/data/x.bin exists.
    const bool outside = paths::IsFreeOfLinks("game", "data/x.bin");
    const bool written = paths::ResolveForWriting("game", "DATA/x.bin") == fs::path("game/data/x.bin");
    fs::current_path(previous);
    EXPECT_TRUE(plain);
    EXPECT_FALSE(linked);
    EXPECT_FALSE(outside);
    EXPECT_TRUE(written);
}

TEST(ResolveForWriting, RefusesEscapesAndLinks) {
    testsupport::TempDir base;
    testsupport::TempDir outside;
    base.Write("Data/Old.bin", "x");
    fs::create_directory_symlink(outside.path(), base.path() / "Linked");

    EXPECT_EQ(paths::ResolveForWriting(base.path(), "data\\old.bin"), base.path() / "Data/Old.bin");
    EXPECT_EQ(paths::ResolveForWriting(base.path(), "data/New/x.bin"), base.path() / "Data/New/x.bin");
    // The folder on disk is called Linked. The spelling has to be found before links are looked
    // for: nothing is called "linked", so a check of the name as given would meet no link.
    EXPECT_FALSE(paths::ResolveForWriting(base.path(), "linked/x.bin").has_value());
    EXPECT_FALSE(paths::ResolveForWriting(base.path(), "..\\x.bin").has_value());
}

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // A null value removes the variable. The old value is saved first, since afterwards it would
    // be gone.
    void Set(const char* name, const char* value) {
        Remember(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        // Goes backwards so that, for a variable set twice, the value saved first is put back last
        // and wins.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    void Remember(const char* name) {
        const char* old = std::getenv(name);
        // The text is copied because a later setenv may overwrite what getenv pointed to. nullopt
        // keeps "not set" apart from "set to nothing".
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(UserFolders, FollowXdgDefaultsAndOverrides) {
    struct Case {
        const char* xdgConfig;
        const char* xdgState;
        const char* orvikConfig;
        const char* orvikState;
        const char* localAppData;
        const char* config;
        const char* state;
    };
    // An empty or relative XDG value is ignored in favour of the default below HOME. The ORVIK
    // values are taken as they are, without Kivo/Orvik added, and leave LocalAppDataDir alone: in
    // the last row it stays "/xc".
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "/home/p/.config", "/home/p/.config/Kivo/Orvik",
         "/home/p/.local/state/Kivo/Orvik"},
        {"", "", "", "", "/home/p/.config", "/home/p/.config/Kivo/Orvik", "/home/p/.local/state/Kivo/Orvik"},
        {"/xc", "/xs", nullptr, nullptr, "/xc", "/xc/Kivo/Orvik", "/xs/Kivo/Orvik"},
        {"relative", "relative", nullptr, nullptr, "/home/p/.config", "/home/p/.config/Kivo/Orvik",
         "/home/p/.local/state/Kivo/Orvik"},
        {"/xc", "/xs", "/tmp/cfg", "/tmp/st", "/xc", "/tmp/cfg", "/tmp/st"},
    };
    for (const Case& c : cases) {
        // Lives for one row only, so each row starts from the real environment again.
        EnvGuard env;
        env.Set("HOME", "/home/p");
        env.Set("XDG_CONFIG_HOME", c.xdgConfig);
        env.Set("XDG_STATE_HOME", c.xdgState);
        env.Set("ORVIK_CONFIG_DIR", c.orvikConfig);
        env.Set("ORVIK_STATE_DIR", c.orvikState);
        EXPECT_EQ(paths::LocalAppDataDir(), fs::path(c.localAppData));
        EXPECT_EQ(paths::ConfigDir(), fs::path(c.config));
        EXPECT_EQ(paths::StateDir(), fs::path(c.state));
    }
}

TEST(UserFolders, ConfigFileAndRingLogLandInTheirFolders) {
    testsupport::TempDir home;
    // Declared after home and so destroyed before it: HOME is back to its old value when the
    // folder is removed.
    EnvGuard env;
    env.Set("HOME", home.path().c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("XDG_STATE_HOME", nullptr);
    env.Set("ORVIK_CONFIG_DIR", nullptr);
    env.Set("ORVIK_STATE_DIR", nullptr);

    ASSERT_TRUE(paths::EnsureDirectory(paths::ConfigDir()));
    ASSERT_TRUE(paths::EnsureDirectory(paths::StateDir()));
    EXPECT_TRUE(fs::is_directory(home.path() / ".config/Kivo/Orvik"));
    EXPECT_TRUE(fs::is_directory(home.path() / ".local/state/Kivo/Orvik"));

    struct stat info {};
    // Looks at Kivo, a folder made on the way to the one asked for, to show that such parents are
    // private to the user too.
    ASSERT_EQ(stat((home.path() / ".config/Kivo").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(EnsureDirectory, AcceptsExistingFoldersAndRefusesFilesInTheWay) {
    testsupport::TempDir dir;
    dir.Write("file", "x");
    EXPECT_TRUE(paths::EnsureDirectory(dir.path()));
    // The closing slash must not get in the way, and all the missing parents are made in one call.
    EXPECT_TRUE(paths::EnsureDirectory(dir.path() / "a/b/c/"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "a/b/c"));
    EXPECT_FALSE(paths::EnsureDirectory(dir.path() / "file"));
    EXPECT_FALSE(paths::EnsureDirectory(dir.path() / "file/sub"));
    EXPECT_FALSE(paths::EnsureDirectory(""));
}

}  // namespace
