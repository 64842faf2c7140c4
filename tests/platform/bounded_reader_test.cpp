/*
 * Checks a bounds-checked, little-endian byte reader against its writing counterpart: a test lays
 * out bytes by hand or with ByteWriter, wraps them in a BoundedReader, and compares values,
 * position and failure record. The first failure is kept and blocks later reads, so a case that
 * expects a new failure starts from a reader that has not failed yet. The tests cover lengths and
 * counts that lie, limits met exactly, nested readers and a round trip of the field types. The
 * last two load real files through FileBytes, which hands out the same kind of reader.
 */
#include "platform/bounded_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/open_fds.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/byte_writer.h"

namespace {

using fixtures::ByteWriter;
using platform::BoundedReader;
using platform::ReadError;

// Only a raw pointer and a size are passed on, so each caller keeps the writer alive and unchanged
// for as long as it uses the reader.
BoundedReader Over(const ByteWriter& w) {
    return BoundedReader(w.Data().data(), w.Size());
}

TEST(BoundedReader, FieldsAreLittleEndian) {
    // Ten bytes, three fields: 04 03 02 01 is 0x01020304, fe ff is 0xfffe or -2 as a signed 16-bit
    // value, and 00 00 80 3f is 0x3f800000, the bits of 1.0f.
    const uint8_t bytes[] = {0x04, 0x03, 0x02, 0x01, 0xfe, 0xff, 0x00, 0x00, 0x80, 0x3f};
    BoundedReader r(bytes, sizeof bytes);
    uint32_t u = 0;
    int16_t s = 0;
    float f = 0;
    ASSERT_TRUE(r.ReadU32(u));
    ASSERT_TRUE(r.ReadI16(s));
    ASSERT_TRUE(r.ReadF32(f));
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(r.Ok());

    // The writer is held to literal bytes as well, because a round trip alone would still pass if
    // both sides used the same wrong byte order.
    EXPECT_EQ(ByteWriter().U32(0x01020304u).Str(), std::string("\x04\x03\x02\x01", 4));
}

TEST(BoundedReader, TruncatedU32FailsCleanlyAndStaysFailed) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    BoundedReader r(bytes, sizeof bytes);
    uint32_t first = 0;
    ASSERT_TRUE(r.ReadU32(first));

    // A marker that shows any write to the output: two bytes are left and four are wanted, so not
    // even the low half may be filled in.
    uint32_t value = 0xdeadbeef;
    EXPECT_FALSE(r.ReadU32(value));
    EXPECT_EQ(value, 0xdeadbeefu) << "a failed read leaves its output alone";
    EXPECT_EQ(r.Position(), 4u) << "a failed read does not move";
    EXPECT_EQ(r.Failure().error, ReadError::Truncated);
    EXPECT_EQ(r.Failure().offset, 4u);
    EXPECT_EQ(r.Failure().wanted, 4u);
    EXPECT_EQ(r.Failure().left, 2u);
    EXPECT_EQ(r.Describe(), "truncated at offset 4: wanted 4, 2 left");

    // The two bytes that were there are not handed out after the failure: the first error sticks.
    uint8_t b = 0;
    std::string s;
    EXPECT_FALSE(r.ReadU8(b));
    // Skipping zero bytes needs no data, so it can fail here only because the earlier error is
    // still in force.
    EXPECT_FALSE(r.Skip(0));
    EXPECT_FALSE(r.ReadString(s, 10));
    // The later calls wanted other sizes, and none of them may overwrite the record of the first
    // failure.
    EXPECT_EQ(r.Failure().offset, 4u);
    EXPECT_EQ(r.Failure().wanted, 4u);
}

// The prefix written and the number of bytes that follow it are set separately, so a case can
// claim a length that the data does not have. Each row breaks one rule: "huge" lifts the maximum
// to SIZE_MAX so that only the bytes left can stop it, and the last row supplies 16 bytes for a
// length of 9 so that only the maximum of 8 can.
struct LengthCase {
    const char* name;
    int32_t prefix;
    size_t bytesAfter;
    size_t maxLength;
    ReadError expected;
};

TEST(BoundedReader, LengthPrefixesAreCheckedBeforeAnythingIsAllocated) {
    const LengthCase cases[] = {
        {"larger than the bytes left", 10, 4, 100, ReadError::Truncated},
        {"huge", INT32_MAX, 8, SIZE_MAX, ReadError::Truncated},
        {"negative", -1, 8, 100, ReadError::NegativeLength},
        {"most negative", INT32_MIN, 8, 100, ReadError::NegativeLength},
        {"above the caller's maximum", 9, 16, 8, ReadError::TooLong},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        // The leading byte moves the prefix to offset 1, so a failure reported there cannot be
        // mistaken for an offset that was left at zero.
        w.U8(0xaa).StringWithLength(c.prefix, std::string(c.bytesAfter, 'x'));
        BoundedReader r = Over(w);
        uint8_t skip;
        ASSERT_TRUE(r.ReadU8(skip));

        std::string out;
        // Capacity is compared rather than size, since a string that was grown and then cleared
        // would be empty again but keep its larger buffer.
        const size_t capacityBefore = out.capacity();
        EXPECT_FALSE(r.ReadString(out, c.maxLength));
        EXPECT_EQ(out.capacity(), capacityBefore);
        EXPECT_EQ(r.Failure().error, c.expected);
        EXPECT_EQ(r.Failure().offset, 1u) << "reported at the length prefix";
        EXPECT_EQ(r.Position(), 1u);

        // The first reader has failed for good, so the char array form gets a new one. Its limit
        // comes from the array: eight chars hold seven and the NUL, so the prefix of 9 is too long
        // here as well.
        BoundedReader again = Over(w);
        again.Skip(1);
        char fixed[8] = "keep";
        EXPECT_FALSE(again.ReadString(fixed));
        EXPECT_STREQ(fixed, "keep");
    }
}

// The cut scans a word at a time: every length around the word size, a zero at every place (or none), and
// bytes next to it that a careless word test takes for a zero (0x01 after a borrow, 0x80 and 0xFF).
TEST(BoundedReader, UpToNulCutsAtTheFirstZeroOfAnyLengthAndPlace) {
    for (const char filler : {'a', '\x01', '\x80', '\xff'}) {
        for (size_t length = 0; length <= 40; ++length) {
            // The position equal to length stands for text without a zero, where the whole view
            // must come back.
            for (size_t zero = 0; zero <= length; ++zero) {
                // A block of exactly the text's size: a scan past its end is a fault the sanitizer build
                // sees.
                const auto bytes = std::make_unique<char[]>(length + (length == 0));
                std::fill_n(bytes.get(), length, filler);
                if (zero < length) bytes[zero] = '\0';
                // A second zero right behind the first catches a scan that finds the right word
                // but picks the wrong byte in it: with length 5 and zero 2 the text is a, a, 0, 0,
                // a and the cut must have size 2, not 3.
                if (zero + 1 < length) bytes[zero + 1] = '\0';
                const std::string_view text(bytes.get(), length);
                const std::string_view cut = BoundedReader::UpToNul(text);
                // The cut is a view into the same memory, not a copy, so it is valid only as long
                // as the text is.
                EXPECT_EQ(cut.data(), text.data());
                EXPECT_EQ(cut.size(), zero) << "filler " << int(filler) << ", length " << length;
            }
        }
    }
    EXPECT_EQ(BoundedReader::UpToNul({}), "");
}

TEST(BoundedReader, StringsIntoStdStringCharArraysAndFixedFields) {
    ByteWriter w;
    w.String("Arial").String("").String(std::string("a\0b", 3)).String("seven77").FixedString("RpgMap", 10);
    BoundedReader r = Over(w);
    std::string s;
    // The maximum is inclusive: five bytes pass with a limit of 5, and the empty string below
    // passes with a limit of 0.
    ASSERT_TRUE(r.ReadString(s, 5));
    EXPECT_EQ(s, "Arial");
    ASSERT_TRUE(r.ReadString(s, 0));
    EXPECT_EQ(s, "");
    // The length prefix alone decides where a string ends, so the embedded NUL survives the read.
    // Callers that want C string behaviour cut it afterwards with UpToNul.
    ASSERT_TRUE(r.ReadString(s, 16));
    EXPECT_EQ(s, std::string("a\0b", 3));
    EXPECT_EQ(BoundedReader::UpToNul(s), "a");

    // A char array keeps room for the NUL: seven bytes need eight.
    BoundedReader tight = r;
    char seven[7];
    // The failure lands on a copy of the reader, so r stays good and can read the same string into
    // the larger array.
    EXPECT_FALSE(tight.ReadString(seven));
    EXPECT_EQ(tight.Failure().error, ReadError::TooLong);
    char eight[8];
    ASSERT_TRUE(r.ReadString(eight));
    EXPECT_STREQ(eight, "seven77");

    // All ten bytes of the field are consumed although the text has six, which is why the reader
    // is at the end afterwards.
    ASSERT_TRUE(r.ReadFixedString(s, 10));
    EXPECT_EQ(s, "RpgMap");
    EXPECT_TRUE(r.AtEnd());
}

TEST(BoundedReader, CountsAreCheckedAgainstBytesLeftCapacityAndOverflow) {
    {
        ByteWriter w;
        w.I32(3).I32(1).I32(2).I32(3);
        BoundedReader r = Over(w);
        size_t count = 99;
        // Both limits are met exactly: 3 elements of 4 bytes need the 12 bytes that follow the
        // count, and the capacity is 3. Only the count itself is consumed, which leaves the reader
        // at the first element.
        ASSERT_TRUE(r.ReadCount(count, 4, 3));
        EXPECT_EQ(count, 3u);
        EXPECT_EQ(r.Position(), 4u);
    }
    struct CountCase {
        const char* name;
        int32_t count;
        size_t elementSize;
        size_t capacity;
        ReadError expected;
    } const cases[] = {
        {"more elements than bytes", 4, 4, 100, ReadError::Truncated},
        {"above capacity", 3, 4, 2, ReadError::TooLong},
        {"negative", -5, 4, 100, ReadError::NegativeLength},
        {"huge count of big records", INT32_MAX, 1 << 20, SIZE_MAX, ReadError::Truncated},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        // Twelve bytes follow each count. Four elements of 4 bytes need 16 and are truncated,
        // while three need 12 and fail only on the capacity of 2. The huge case multiplies to
        // about 2^51, which still fits in 64 bits, so it is reported as truncated and not as an
        // overflow.
        w.I32(c.count).Zeros(12);
        BoundedReader r = Over(w);
        size_t count = 99;
        EXPECT_FALSE(r.ReadCount(count, c.elementSize, c.capacity));
        EXPECT_EQ(count, 99u);
        EXPECT_EQ(r.Failure().error, c.expected);
        EXPECT_EQ(r.Failure().offset, 0u);
        EXPECT_EQ(r.Position(), 0u);
    }

    // count x size wrapping around to a small number must not pass as "fits".
    const uint8_t bytes[64] = {};
    BoundedReader r(bytes, sizeof bytes);
    // (2^62 + 1) x 8 is 2^65 + 8, which wraps to 8 in 64 bits and would seem to fit into the 64
    // bytes.
    EXPECT_FALSE(r.CheckCount((uint64_t{1} << 62) + 1, 8, SIZE_MAX));
    EXPECT_EQ(r.Failure().error, ReadError::Overflow);

    BoundedReader fits(bytes, sizeof bytes);
    // Eight elements of 8 bytes fill the 64 bytes exactly, and a ninth would need 72.
    EXPECT_TRUE(fits.CheckCount(8, 8, 8));
    EXPECT_FALSE(fits.CheckCount(9, 8, SIZE_MAX));
}

TEST(BoundedReader, ArraysGrowOnlyAfterTheCheck) {
    ByteWriter w;
    // The writer puts down the elements with no count in front, so the reader has to be told how
    // many to expect: 3 floats are 12 bytes, and asking for 4 needs 16.
    w.Array(std::vector<float>{1.5f, -2.0f, 3.25f});
    BoundedReader r = Over(w);
    std::vector<float> out;
    EXPECT_FALSE(r.ReadArray(out, 4));
    EXPECT_TRUE(out.empty());

    BoundedReader ok = Over(w);
    ASSERT_TRUE(ok.ReadArray(out, 3));
    EXPECT_EQ(out, (std::vector<float>{1.5f, -2.0f, 3.25f}));

    BoundedReader capped = Over(w);
    // The bytes are there this time, and the optional third argument caps the element count at 2.
    EXPECT_FALSE(capped.ReadArray(out, 3, 2));
    EXPECT_EQ(capped.Failure().error, ReadError::TooLong);
}

TEST(BoundedReader, WriterAndReaderRoundTripEveryType) {
    const float nanBits = std::bit_cast<float>(0x7fc01234u);
    // Each field pairs a write with the read that must undo it. All fields share one block, so a
    // read of the wrong width also upsets the fields behind it.
    struct Field {
        const char* name;
        std::function<void(ByteWriter&)> write;
        std::function<bool(BoundedReader&)> readAndCompare;
    };
    // Builds a reader check from the expected value, whose type selects the Read overload. Bytes
    // are compared instead of values because a NaN is never equal to itself and -0.0f equals 0.0f,
    // so == would reject the first and miss a lost sign in the second.
    auto same = [](auto expected) {
        return [expected](BoundedReader& r) {
            decltype(expected) got{};
            return r.Read(got) && std::memcmp(&got, &expected, sizeof got) == 0;
        };
    };
    const std::vector<Field> fields = {
        {"u8", [](ByteWriter& w) { w.U8(0xff); }, same(uint8_t{0xff})},
        {"i8", [](ByteWriter& w) { w.I8(-128); }, same(int8_t{-128})},
        {"u16", [](ByteWriter& w) { w.U16(0xbeef); }, same(uint16_t{0xbeef})},
        {"i16", [](ByteWriter& w) { w.I16(-32768); }, same(int16_t{-32768})},
        {"u32", [](ByteWriter& w) { w.U32(0xffffffffu); }, same(uint32_t{0xffffffffu})},
        {"i32", [](ByteWriter& w) { w.I32(INT32_MIN); }, same(int32_t{INT32_MIN})},
        {"u64", [](ByteWriter& w) { w.U64(0x0123456789abcdefull); }, same(uint64_t{0x0123456789abcdefull})},
        {"i64", [](ByteWriter& w) { w.I64(INT64_MIN); }, same(int64_t{INT64_MIN})},
        {"f32 -0", [](ByteWriter& w) { w.F32(-0.0f); }, same(-0.0f)},
        {"f32 nan payload", [nanBits](ByteWriter& w) { w.F32(nanBits); }, same(nanBits)},
        {"f64", [](ByteWriter& w) { w.F64(36526.75); }, same(36526.75)},
        {"f64 denormal", [](ByteWriter& w) { w.F64(std::numeric_limits<double>::denorm_min()); },
         same(std::numeric_limits<double>::denorm_min())},
        {"string", [](ByteWriter& w) { w.String("\xb0\xa1 CP949"); },
         [](BoundedReader& r) {
             std::string s;
             return r.ReadString(s, 64) && s == "\xb0\xa1 CP949";
         }},
        {"fixed string", [](ByteWriter& w) { w.FixedString("HERC", 8); },
         [](BoundedReader& r) {
             std::string s;
             return r.ReadFixedString(s, 8) && s == "HERC";
         }},
        {"magic", [](ByteWriter& w) { w.Bytes("MX1"); }, [](BoundedReader& r) { return r.Expect("MX1"); }},
    };
    ByteWriter all;
    for (const Field& f : fields) f.write(all);
    BoundedReader r = Over(all);
    // Since an error sticks, one bad field makes the later ones fail too; the first name printed
    // is the one to look at.
    for (const Field& f : fields) EXPECT_TRUE(f.readAndCompare(r)) << f.name;
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(r.Ok()) << r.Describe();
}

TEST(BoundedReader, WrongMagicIsBadDataAtItsOffset) {
    ByteWriter w;
    w.U32(7).Bytes("MX2");
    BoundedReader r = Over(w);
    r.Skip(4);
    EXPECT_FALSE(r.Expect("MX1"));
    EXPECT_EQ(r.Failure().error, ReadError::BadData);
    // The magics differ only in their third byte, at offset 6, but the failure names the start of
    // the magic.
    EXPECT_EQ(r.Failure().offset, 4u);
}

TEST(BoundedReader, SubReaderIsBoundedAndReportsOuterOffsets) {
    ByteWriter w;
    w.U32(0).U16(1).U16(2).U32(99);
    BoundedReader r = Over(w);
    r.Skip(4);
    BoundedReader sub;
    // The sub-reader takes bytes 4 to 7, the two 16-bit values, and the outer reader moves past
    // them to the last field.
    ASSERT_TRUE(r.Sub(4, sub));
    EXPECT_EQ(r.Position(), 8u);
    EXPECT_EQ(sub.Size(), 4u);

    uint16_t a = 0, b = 0, c = 0;
    EXPECT_TRUE(sub.ReadU16(a) && sub.ReadU16(b));
    EXPECT_FALSE(sub.ReadU16(c)) << "the sub-reader ends where its record ends";
    // The sub-reader failed at its own position 4; adding its start of 4 gives the offset in the
    // outer data.
    EXPECT_EQ(sub.Failure().offset, 8u);
    EXPECT_TRUE(r.Ok()) << "the outer reader is not affected";

    BoundedReader tooBig;
    // Only the four bytes of the last field remain.
    EXPECT_FALSE(r.Sub(5, tooBig));
    EXPECT_EQ(r.Failure().error, ReadError::Truncated);
}

TEST(BoundedReader, SkipAndSeekStayInside) {
    const uint8_t bytes[10] = {};
    BoundedReader r(bytes, sizeof bytes);
    EXPECT_TRUE(r.Skip(10));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_TRUE(r.Seek(3));
    EXPECT_EQ(r.Left(), 7u);
    // Seeking to the size itself is allowed and means the end; one further is an error.
    EXPECT_TRUE(r.Seek(10));
    EXPECT_FALSE(r.Seek(11));
    EXPECT_EQ(r.Failure().error, ReadError::Truncated);

    BoundedReader s(bytes, sizeof bytes);
    EXPECT_FALSE(s.Skip(SIZE_MAX));
    EXPECT_EQ(s.Position(), 0u);

    // A default-constructed reader has no bytes, so a read fails like any other that runs past the
    // end.
    BoundedReader empty;
    uint8_t b;
    EXPECT_FALSE(empty.ReadU8(b));
}

TEST(ByteWriter, PatchesAValueWrittenEarlierAndRefusesToPatchPastTheEnd) {
    ByteWriter w;
    const size_t countAt = w.Size();
    w.I32(0);
    for (int i = 0; i < 3; ++i) w.String("rec");
    w.PatchAt<int32_t>(countAt, 3);
    BoundedReader r = Over(w);
    size_t count = 0;
    // The element size is a minimum here, not a stride: 3 x 4 = 12 bytes must be left, and the
    // three strings with their length prefixes take up more than that.
    ASSERT_TRUE(r.ReadCount(count, 4, 100));
    EXPECT_EQ(count, 3u);
    // Four bytes starting two before the end would run two past it, and a patch never lengthens
    // the data.
    EXPECT_THROW(w.PatchAt<uint32_t>(w.Size() - 2, 1), std::out_of_range);
    EXPECT_EQ(w.Truncate(2).Size(), 2u);
}

TEST(FileBytes, LoadsAWholeFileAndReportsWhyItCannot) {
    testsupport::TempDir dir;
    ByteWriter w;
    w.Bytes("RpgMap").I32(2).F32(0.5f);
    ASSERT_TRUE(w.WriteToFile(dir.path() / "a.map"));

    platform::FileBytes file;
    ASSERT_TRUE(file.Load(dir.path() / "a.map")) << file.Error();
    BoundedReader r = file.Reader();
    int32_t n = 0;
    float f = 0;
    EXPECT_TRUE(r.Expect("RpgMap") && r.ReadI32(n) && r.ReadF32(f));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(f, 0.5f);

    // The same object is loaded again, so the bytes of the earlier success must be gone after this
    // failure.
    EXPECT_FALSE(file.Load(dir.path() / "missing.map"));
    EXPECT_NE(file.Error().find("cannot open"), std::string::npos) << file.Error();
    EXPECT_TRUE(file.Bytes().empty());

    // The file has 6 + 4 + 4 = 14 bytes, one more than the limit.
    EXPECT_FALSE(file.Load(dir.path() / "a.map", 13));
    EXPECT_NE(file.Error().find("too large"), std::string::npos) << file.Error();

    EXPECT_FALSE(file.Load(dir.path()));
}

TEST(FileBytes, NoOutcomeOfALoadLeavesADescriptorOpen) {
    testsupport::TempDir dir;
    ByteWriter w;
    w.Bytes("RpgMap").I32(2);
    ASSERT_TRUE(w.WriteToFile(dir.path() / "a.map"));
    struct Case {
        const char* outcome;
        std::filesystem::path path;
        size_t maxBytes;
        bool loads;
    };
    const Case cases[] = {
        {"loaded", dir.path() / "a.map", 1000, true},
        {"missing", dir.path() / "missing.map", 1000, false},
        {"a folder", dir.path(), 1000, false},
        {"too large", dir.path() / "a.map", 4, false},
    };
    platform::FileBytes file;
    for (const Case& c : cases) {
        // Counted anew for each case, while the FileBytes object is still alive, so a successful
        // load must also have closed its file and not merely hold it until destruction.
        const size_t before = testsupport::OpenDescriptorCount();
        EXPECT_EQ(file.Load(c.path, c.maxBytes), c.loads) << c.outcome;
        EXPECT_EQ(testsupport::OpenDescriptorCount(), before) << c.outcome;
    }
}

}  // namespace
