/*
 * Checks the MD5 class on bytes in memory and md5_C::doit on files. The memory tests compare with
 * published digests, cut the same input in different ways and reuse an object after Final. The
 * file tests write into a temporary folder, while a recording message box takes the boxes that
 * doit shows, so failures can be checked without a window. On failure doit returns false and
 * leaves the caller's digest alone, which the preset "UNSET" makes visible.
 */
#include "platform/md5.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/checked_access.h"
#include "tests/support/file_rights.h"
#include "tests/support/open_fds.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Md5;
using testsupport::RecordingMessageBox;
using testsupport::TempDir;

struct Vector {
    std::string text;
    const char* digest;
};

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

std::vector<Vector> Rfc1321Vectors() {
    return {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {Repeat("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
    };
}

// Digest of one million 'a' bytes, shared by the memory and file tests.
const char kMillionA[] = "7707d6ae4e027c70eea2a935c2296f21";

TEST(Md5, Rfc1321Vectors) {
    for (const Vector& v : Rfc1321Vectors()) EXPECT_EQ(Md5::HexOf(v.text), v.digest) << '"' << v.text << '"';
}

TEST(Md5, DigestDoesNotDependOnHowTheInputIsCut) {
    // Pieces around the 64-byte block and the 56-byte padding limit, and the file reader's 1,000.
    const std::string input(1000000, 'a');
    for (size_t piece : {1, 55, 56, 57, 63, 64, 65, 127, 1000, 4096, 1000000}) {
        Md5 md5;
        // The last piece may be shorter: with 127 bytes a piece, 7,874 pieces cover 999,998 bytes
        // and the last one holds 2.
        for (size_t at = 0; at < input.size(); at += piece)
            md5.Update(input.data() + at, std::min(piece, input.size() - at));
        EXPECT_EQ(Md5::ToHex(md5.Final()), kMillionA) << "piece " << piece;
    }
}

TEST(Md5, PaddingLengthsAroundTheBlockEdge) {
    // Every length from 0 to 130 hashed whole and byte by byte must agree, and neighbours must differ.
    std::string previous;
    // Padding adds at least one byte and an 8-byte length, so a tail of 55 bytes still fits its
    // 64-byte block and one of 56 needs another. Going up to 130 passes this edge twice, at 55/56
    // and 119/120, and both block ends at 64 and 128.
    for (size_t length = 0; length <= 130; ++length) {
        std::string input(length, 'x');
        Md5 bytewise;
        for (char c : input) bytewise.Update(&c, 1);
        std::string hex = Md5::ToHex(bytewise.Final());
        EXPECT_EQ(hex, Md5::HexOf(input)) << length;
        EXPECT_NE(hex, previous) << length;
        previous = hex;
    }
}

TEST(Md5, FinalStartsOver) {
    Md5 md5;
    md5.Update("junk", 4);
    // Final also resets the state; otherwise "junk" would still count in the next digest.
    md5.Final();
    md5.Update("abc", 3);
    EXPECT_EQ(Md5::ToHex(md5.Final()), "900150983cd24fb0d6963f7d28e17f72");
}

class Md5File : public ::testing::Test {
protected:
    TempDir dir;
    RecordingMessageBox boxes;
};

TEST_F(Md5File, DigestsOfFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string digest;
    };
    std::string thousand;
    // One thousand bytes fill the file reader's buffer exactly once, so the end of the file falls
    // on the edge of a read.
    for (int i = 0; i < 1000; ++i) thousand += static_cast<char>(i * 7 + 3);
    const Case cases[] = {
        {"empty.bin", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc.txt", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"thousand.bin", thousand, Md5::HexOf(thousand)},
        {"million-a.bin", std::string(1000000, 'a'), kMillionA},
    };
    for (const Case& c : cases) {
        std::string digest = "UNSET";
        EXPECT_TRUE(md5_C::doit(dir.Write(c.name, c.bytes).string(), digest)) << c.name;
        EXPECT_EQ(digest, c.digest) << c.name;
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(Md5File, BinaryBytesAreHashedAsTheyAre) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i % 256);
    // These bytes are the ones text handling would alter: NUL ends a C string, CR LF may be
    // translated, and 0x1A ends a text file on Windows.
    bytes[10] = '\0';
    bytes[11] = '\r';
    bytes[12] = '\n';
    bytes[13] = '\x1a';
    std::string digest;
    ASSERT_TRUE(md5_C::doit(dir.Write("bin.dat", bytes).string(), digest));
    EXPECT_EQ(digest, Md5::HexOf(bytes));
}

TEST_F(Md5File, MissingFileShowsTheErrorBoxAndLeavesTheDigest) {
    const std::string path = (dir.path() / "no such file.bin").string();
    struct Case {
        md5_C::OpenFailureText variant;
        std::string text;
    };
    // Both variants start with the same text; the launcher's adds the errno number and its
    // message, here 2 for a missing file.
    const Case cases[] = {
        {md5_C::kClientText, "md5_C::doit  [ERROR : CAN'T OPEN FILE : " + path + "]"},
        {md5_C::kLauncherText,
         "md5_C::doit  [ERROR : CAN'T OPEN FILE : " + path + "] (errno: 2) (No such file or directory)"},
    };
    for (const Case& c : cases) {
        // The recorder gathers boxes across the loop, so without this the second case would count
        // two.
        boxes.Clear();
        std::string digest = "UNSET";
        EXPECT_FALSE(md5_C::doit(path, digest, c.variant));
        EXPECT_EQ(digest, "UNSET");
        auto shown = boxes.boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].caption, "ERROR");
        EXPECT_EQ(shown[0].type, MB_OK);
    }
}

TEST_F(Md5File, FolderCannotBeOpenedLikeAFile) {
    std::string digest = "UNSET";
    const std::string path = dir.path().string();
    // On Linux a folder can be opened for reading and fails only when read, with EISDIR (21). A
    // descriptor may therefore be open on this error path, and the count before and after shows
    // whether it was closed.
    const size_t descriptors = testsupport::OpenDescriptorCount();
    EXPECT_FALSE(md5_C::doit(path, digest, md5_C::kLauncherText));
    EXPECT_EQ(testsupport::OpenDescriptorCount(), descriptors) << "the folder's descriptor is closed";
    EXPECT_EQ(digest, "UNSET");
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(testsupport::Nth(boxes.texts(), 0),
              "md5_C::doit  [ERROR : CAN'T OPEN FILE : " + path + "] (errno: 21) (Is a directory)");
}

TEST_F(Md5File, UnreadableFileIsAnOpenFailure) {
    auto path = dir.Write("locked.bin", "secret");
    chmod(path.c_str(), 0);
    std::string digest = "UNSET";
    // Mode 0 does not stop a process running as root, so the call is made with those rights
    // dropped. The assertion makes sure the helper succeeded.
    ASSERT_TRUE(testsupport::RunWithoutFileRights(
        [&] { EXPECT_FALSE(md5_C::doit(path.string(), digest, md5_C::kLauncherText)); }));
    EXPECT_EQ(digest, "UNSET");
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_NE(testsupport::Nth(boxes.texts(), 0).find("(errno: 13) (Permission denied)"), std::string::npos);
}

TEST_F(Md5File, EmptyPathRunsTheSelfTest) {
    std::string digest = "UNSET";
    EXPECT_TRUE(md5_C::doit("", digest));
    // The self-test returns true but has no file to digest, so the output stays unset.
    EXPECT_EQ(digest, "UNSET");
    auto shown = boxes.boxes();
    // Seven tests show two boxes each, a title and a result: test 1 is at 0 and 1, test 7 at 12
    // and 13. Stopping here on a wrong count keeps the indexing below in range.
    ASSERT_EQ(shown.size(), 14u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(shown[2 * i].text, "test " + std::to_string(i + 1) + " ");
        EXPECT_EQ(shown[2 * i + 1].text, "passed\n");
    }
    for (const auto& box : shown) {
        EXPECT_EQ(box.caption, "");
        EXPECT_EQ(box.type, MB_OK);
    }
}

}  // namespace
