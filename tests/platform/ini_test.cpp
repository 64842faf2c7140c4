/*
 * Tests the INI document in memory and the profile-style functions that work on a file. The memory
 * tests parse text, change it through the setters and compare the serialized result byte by byte,
 * so untouched lines must survive exactly. The disk tests use a temporary folder and check that
 * each write keeps the rest of the file, its mode and any link to it. Reads fall back to the
 * caller's default, while writes that cannot be done report false and leave what was there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::IniFile;

// A hand-edited file: comments, blank lines, keys the programs do not know, odd spacing and case.
constexpr char kEdited[] =
    "; settings of the game\n"
    "[SCENE]\n"
    "version=40519\n"
    "  Width = 1920  \n"
    "height=1080\n"
    "; picked by hand\n"
    "MyOwnKey=keep me\n"
    "\n"
    "[etc]\n"
    "CITimestamp=1\n"
    "stray line without equals\n"
    "\n"
    "\n"
    "[UPDATER]\n"
    "URL=\"http://example.invalid/patch/\"\n";

TEST(IniFile, RewriteKeepsEveryLineItDoesNotChange) {
    IniFile ini = IniFile::Parse(kEdited);
    EXPECT_EQ(ini.Serialize(), kEdited);

    // The four calls cover the ways a value can land: an existing key is replaced in its line, two
    // new keys join existing sections found without regard to case, and an unknown section is
    // appended at the end.
    ASSERT_TRUE(ini.SetInt("scene", "WIDTH", 1366));
    ASSERT_TRUE(ini.SetInt("SCENE", "FullScreen", 0));
    ASSERT_TRUE(ini.SetInt("ETC", "AccKeys", 1));
    ASSERT_TRUE(ini.SetInt("POSITION", "Camera", -2));
    EXPECT_EQ(ini.Serialize(),
              "; settings of the game\n"
              "[SCENE]\n"
              "version=40519\n"
              "Width=1366\n"  // updated where it stands, spelt as the file spells it
              "height=1080\n"
              "; picked by hand\n"
              "MyOwnKey=keep me\n"
              "FullScreen=0\n"  // after the section's last line, before its blank line
              "\n"
              "[etc]\n"
              "CITimestamp=1\n"
              "stray line without equals\n"
              "AccKeys=1\n"
              "\n"
              "\n"
              "[UPDATER]\n"
              "URL=\"http://example.invalid/patch/\"\n"
              "[POSITION]\n"
              "Camera=-2\n");
}

TEST(IniFile, KeepsCrLfEndingsAndByteOrderMark) {
    // The byte order mark stands before the '[', so the parser has to step over it to recognise
    // the section, yet write it back. The added line takes the file's CR LF ending.
    const std::string crlf = "\xEF\xBB\xBF[SCENE]\r\nwidth=800\r\n; note\r\n";
    IniFile ini = IniFile::Parse(crlf);
    EXPECT_EQ(ini.GetInt("SCENE", "width", 0), 800);
    EXPECT_EQ(ini.Serialize(), crlf);
    ASSERT_TRUE(ini.SetInt("SCENE", "height", 600));
    EXPECT_EQ(ini.Serialize(), "\xEF\xBB\xBF[SCENE]\r\nwidth=800\r\n; note\r\nheight=600\r\n");
}

TEST(IniFile, LastLineWithoutLineBreakGetsOne) {
    IniFile ini = IniFile::Parse("[A]\nk=1");
    ASSERT_TRUE(ini.SetString("A", "j", "2"));
    // Without the added line break the new key would run into the old line as "k=1j=2".
    EXPECT_EQ(ini.Serialize(), "[A]\nk=1\nj=2\n");
}

TEST(IniFile, NamesMatchWithoutRegardToCaseOrBlanks) {
    const IniFile ini = IniFile::Parse(kEdited);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Blanks around the names are ignored on both sides: the file has "  Width = 1920  " and one
    // lookup asks for " Width ". A line without '=' is no key, even when asked for by its full
    // text.
    const Case cases[] = {
        {"SCENE", "width", "1920"},
        {"scene", "WIDTH", "1920"},
        {" Scene ", " Width ", "1920"},
        {"ETC", "citimestamp", "1"},
        {"SCENE", "mYoWnKeY", "keep me"},
        {"SCENE", "CITimestamp", "dflt"},  // a key of another section
        {"NOPE", "width", "dflt"},
        {"SCENE", "stray line without equals", "dflt"},
        {"ETC", "stray line without equals", "dflt"},
        {"", "width", "dflt"},
        {"SCENE", "", "dflt"},
        {"SCENE", "; picked by hand", "dflt"},  // comments are never keys
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.GetString(c.section, c.key, "dflt"), c.expected) << c.section << "/" << c.key;
    }
}

TEST(IniFile, FirstOfDuplicateSectionsAndKeysWins) {
    IniFile ini = IniFile::Parse("[A]\nk=1\nK=2\n[a]\nk=3\nonly=4\n");
    EXPECT_EQ(ini.GetInt("A", "k", 0), 1);
    EXPECT_EQ(ini.GetInt("A", "only", 0), 0);  // the second [a] is never looked at
    // Writing follows the same rule as reading: only the first k changes, and the later K=2 and
    // k=3 stay.
    ASSERT_TRUE(ini.SetInt("a", "K", 9));
    EXPECT_EQ(ini.Serialize(), "[A]\nk=9\nK=2\n[a]\nk=3\nonly=4\n");
}

TEST(IniFile, DoubleByteNamesFoldOnlyTheirAsciiLetters) {
    // 0x81 0x41 and 0x81 0x61 are two different Hangul syllables whose trail bytes are 'A' and 'a'.
    const IniFile ini = IniFile::Parse("[\x81\x41x]\nk=upper\n[\x81\x61X]\nk=lower\n");
    // Each lookup changes the case of the ASCII 'x' only. Folding byte by byte would also turn the
    // trail byte 0x61 into 0x41, the two sections would become one name, and the second lookup
    // would find "upper".
    EXPECT_EQ(ini.GetString("\x81\x41X", "k", ""), "upper");
    EXPECT_EQ(ini.GetString("\x81\x61x", "k", ""), "lower");
}

TEST(IniFile, IntegersReadAsTheProfileFunctionsReadThem) {
    struct Case {
        const char* line;
        int expected;
    };
    // The default 77 tells two cases apart: a value with text but no leading digits reads as 0,
    // while a missing or empty value gives 77. Quotes go before the number is read, so "\"15\"" is
    // 15. 4294967295 is 2^32 - 1 and wraps to -1; 2147483648 is 2^31 and wraps to INT_MIN.
    const Case cases[] = {
        {"v=42", 42},
        {"v=  42  ", 42},
        {"v=-17", -17},
        {"v=+8", 8},
        {"v=12abc", 12},
        {"v=abc", 0},
        {"v=-", 0},
        {"v=0x10", 0},
        {"v=1.9", 1},
        {"v=\"15\"", 15},
        {"v=4294967295", -1},  // wraps at 32 bits
        {"v=2147483648", INT_MIN},
        {"v=", 77},                               // present but empty: the default
        {"v=\"\"", 77},                           // empty once the quotes are gone
        {"v", 77},                                // no '=': not a key
        {"other=5", 77},                          // missing
        {"v=000000000000000000000000000001", 0},  // only the first 29 characters count
    };
    for (const Case& c : cases) {
        const IniFile ini = IniFile::Parse(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(ini.GetInt("S", "v", 77), c.expected) << c.line;
    }
}

TEST(IniFile, StringValuesAreTrimmedAndLoseOnePairOfQuotes) {
    struct Case {
        const char* line;
        const char* expected;
    };
    // Quotes go only as a matching pair at both ends, and only once: "\"\"inner\"\"" keeps its
    // inner pair, and a lone quote character is no pair. Blanks inside the quotes stay, since
    // trimming comes first. The line splits at its first '=', so "a=b" remains whole as a value.
    const Case cases[] = {
        {"v=  plain text  ", "plain text"},
        {"v=\"quoted\"", "quoted"},
        {"v='single'", "single"},
        {"v=\" kept blanks \"", " kept blanks "},
        {"v=\"mixed'", "\"mixed'"},
        {"v=\"", "\""},
        {"v=\"\"inner\"\"", "\"inner\""},
        {"v=a=b", "a=b"},
        {"v=; not a comment", "; not a comment"},
    };
    for (const Case& c : cases) {
        const IniFile ini = IniFile::Parse(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(ini.GetString("S", "v", "dflt"), c.expected) << c.line;
    }
    // The default loses its trailing blanks, as the Win32 call does.
    EXPECT_EQ(IniFile().GetString("S", "v", "dflt  "), "dflt");
}

TEST(IniFile, RefusesWhatWouldNotReadBackAsWritten) {
    IniFile ini = IniFile::Parse("[S]\nk=1\n");
    const std::string before = ini.Serialize();
    // Each refused call would write a line that parses as something else: a line break starts a
    // new line, '=' in a key moves the split, and a leading '[' or ';' makes the line a header or
    // a comment. An empty name could not be looked up again.
    EXPECT_FALSE(ini.SetString("S", "k", "1\n[Evil]\nx=2"));
    EXPECT_FALSE(ini.SetString("S", "k", "1\r2"));
    EXPECT_FALSE(ini.SetString("S", "a=b", "1"));
    EXPECT_FALSE(ini.SetString("S", "[T]", "1"));
    EXPECT_FALSE(ini.SetString("S", ";k", "1"));
    EXPECT_FALSE(ini.SetString("S", "  ", "1"));
    EXPECT_FALSE(ini.SetString("", "k", "1"));
    EXPECT_FALSE(ini.SetString("S\nT", "k", "1"));
    EXPECT_FALSE(ini.SetString("S", "k", std::string("a\0b", 3)));
    // A refusal must leave no trace, such as a section added before the key was rejected.
    EXPECT_EQ(ini.Serialize(), before);

    // What is accepted reads back the same.
    ASSERT_TRUE(ini.SetString(" a]b ", " key ", "x ; y"));
    // The header is written as "[a]b]", so the parser must not end the section name at the first
    // ']'.
    EXPECT_EQ(ini.GetString("A]B", "KEY", ""), "x ; y");
    EXPECT_EQ(IniFile::Parse(ini.Serialize()).GetString("a]b", "key", ""), "x ; y");
}

TEST(IniFile, RemovesKeysAndWholeSections) {
    IniFile ini = IniFile::Parse("[A]\nk=1\nj=2\n; about B\n[B]\nx=1\n\n[C]\ny=2\n");
    EXPECT_TRUE(ini.RemoveKey("a", "K"));
    // The first call already removed the key; a second removal reports that nothing was found.
    EXPECT_FALSE(ini.RemoveKey("A", "k"));
    EXPECT_TRUE(ini.RemoveSection("b"));
    EXPECT_FALSE(ini.RemoveSection("B"));
    // A section reaches from its header to the next header, so the blank line after x=1 goes with
    // B. The comment "; about B" stands above the header, belongs to A by that rule and stays.
    EXPECT_EQ(ini.Serialize(), "[A]\nj=2\n; about B\n[C]\ny=2\n");
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(ini.KeyNames("c"), (std::vector<std::string>{"y"}));
}

TEST(IniFile, AnyBytesParseAndSurviveARewrite) {
    std::string junk;
    // 7919 is odd, so every run of 256 steps gives each byte value once; 4096 bytes hold them all
    // 16 times, line breaks, brackets and NUL included.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) % 256);
    // The leading line break ends the last junk line, so that [S] starts a line of its own. The
    // length 29 is given because the text holds a NUL, at which a plain literal would be cut.
    junk += std::string("\n[S]\r\r\nk = v\r\n[\n]\n=\n[[x]]]\n\0\n", 29);
    const IniFile ini = IniFile::Parse(junk);
    const IniFile again = IniFile::Parse(ini.Serialize());
    EXPECT_EQ(again.GetString("S", "k", ""), "v");
    EXPECT_EQ(again.GetString("[x]]", "k", "none"), "none");
    // Parsing, writing and parsing again must give the same sections, keys and values; the loops
    // use the first parse as the reference.
    EXPECT_EQ(again.SectionNames(), ini.SectionNames());
    for (const std::string& section : ini.SectionNames()) {
        for (const std::string& key : ini.KeyNames(section)) {
            EXPECT_EQ(again.GetString(section, key, "-"), ini.GetString(section, key, "-"))
                << section << "/" << key;
        }
    }
}

class IniFileOnDisk : public ::testing::Test {
protected:
    testsupport::TempDir m_dir;
    std::filesystem::path File(const char* name = "config.ini") const { return m_dir.path() / name; }
    // Directory order is unspecified, so the result can be compared directly only when at most one
    // entry is expected.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(IniFileOnDisk, MissingFileReadsAsEmptyAndTheFirstWriteCreatesIt) {
    EXPECT_EQ(platform::GetPrivateProfileInt("UPDATER", "CVer", 1315, File()), 1315);
    EXPECT_EQ(platform::GetPrivateProfileString("UPDATER", "URL", "none", File()), "none");
    IniFile ini;
    // A missing file counts as an empty document and loads successfully, unlike a file that is
    // there but cannot be read.
    EXPECT_TRUE(ini.Load(File()));

    ASSERT_TRUE(platform::WritePrivateProfileString("SCENE", "version", "40519", File()));
    ASSERT_TRUE(platform::WritePrivateProfileString("SCENE", "width", "1366", File()));
    ASSERT_TRUE(platform::WritePrivateProfileString("ETC", "AccKeys", "0", File()));
    // Differs from the second write only in case and value, so it must replace width and not add a
    // second key or section.
    ASSERT_TRUE(platform::WritePrivateProfileString("scene", "WIDTH", "800", File()));
    EXPECT_EQ(m_dir.Read("config.ini"), "[SCENE]\nversion=40519\nwidth=800\n[ETC]\nAccKeys=0\n");
    EXPECT_EQ(platform::GetPrivateProfileInt("Scene", "Width", 0, File()), 800);
    EXPECT_EQ(Entries(), std::vector<std::string>{"config.ini"});  // no temporary file left behind
}

TEST_F(IniFileOnDisk, WriteCreatesNoFolders) {
    const auto file = m_dir.path() / "Kivo" / "Orvik" / "config.ini";
    EXPECT_FALSE(platform::WritePrivateProfileString("SCENE", "width", "1", file));
    // Looks at the outermost folder, so a path created only halfway would be noticed too.
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "Kivo"));
}

TEST_F(IniFileOnDisk, SaveKeepsUnknownContentAndTheFileMode) {
    m_dir.Write("config.ini", kEdited);
    // A newly created file usually gets other permission bits, so 0640 shows that saving carries
    // the old mode over.
    ASSERT_EQ(::chmod(File().c_str(), 0640), 0);
    ASSERT_TRUE(platform::WritePrivateProfileString("SCENE", "width", "1366", File()));
    const std::string text = m_dir.Read("config.ini");
    EXPECT_NE(text.find("MyOwnKey=keep me\n"), std::string::npos);
    EXPECT_NE(text.find("; picked by hand\n"), std::string::npos);
    EXPECT_NE(text.find("Width=1366\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileOnDisk, UnreadableFileIsNeitherReadNorReplaced) {
    std::filesystem::create_directory(File());  // something that is not a file in its place
    EXPECT_EQ(platform::GetPrivateProfileInt("SCENE", "width", 5, File()), 5);
    EXPECT_FALSE(platform::WritePrivateProfileString("SCENE", "width", "1", File()));
    EXPECT_TRUE(std::filesystem::is_directory(File()));

    // "[S]\nk=1\n" is 8 bytes, so the file is 8 bytes over the limit although its first lines are
    // valid.
    m_dir.Write("big.ini", "[S]\nk=1\n" + std::string(IniFile::kMaxFileBytes, ';'));
    IniFile ini;
    EXPECT_FALSE(ini.Load(File("big.ini")));
    // Nothing of the refused file is kept, not even the valid k=1 at its start, so the default
    // comes back.
    EXPECT_EQ(ini.GetInt("S", "k", 7), 7);
    EXPECT_FALSE(platform::WritePrivateProfileString("S", "k", "2", File("big.ini")));
    // Had the write treated the failed load as an empty document, the file would now hold only the
    // new key.
    EXPECT_EQ(std::filesystem::file_size(File("big.ini")), IniFile::kMaxFileBytes + 8);
}

TEST_F(IniFileOnDisk, SavingThroughALinkReplacesTheLinkedFile) {
    m_dir.Write("real.ini", "[S]\nk=1\n");
    // The relative target is resolved from the link's own folder, so both names lie in the
    // temporary folder.
    std::filesystem::create_symlink("real.ini", File());
    ASSERT_TRUE(platform::WritePrivateProfileString("S", "k", "2", File()));
    // Replacing the path itself would turn the link into a plain file and leave real.ini with the
    // old value.
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(m_dir.Read("real.ini"), "[S]\nk=2\n");
}

TEST_F(IniFileOnDisk, WritersOnSeveralThreadsLoseNoKey) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 20; ++i) {
                // Each write has to carry over the keys already in the file. If two threads read
                // the same old content, the later save would drop the other's key, so reading and
                // saving must happen as one step.
                platform::WritePrivateProfileString("T" + std::to_string(t), "k" + std::to_string(i),
                                                    std::to_string(i), File());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    IniFile ini;
    ASSERT_TRUE(ini.Load(File()));
    for (int t = 0; t < 4; ++t) {
        // Four sections of 20 keys must remain, 80 in all; one lost update shows as a smaller
        // count.
        EXPECT_EQ(ini.KeyNames("T" + std::to_string(t)).size(), 20u);
        EXPECT_EQ(ini.GetInt("T" + std::to_string(t), "k19", -1), 19);
    }
}

}  // namespace
