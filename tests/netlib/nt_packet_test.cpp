/*
 * Pins down the wire format of CNTPacket byte by byte: an unmasked four-byte header of type and
 * length, then the body as a run of chunks. In a masked message, bytes 0, 4, 8 and so on of each
 * chunk are XORed with kTrafficMask. Tests build a message with Begin and insertions, take its
 * bytes with BytesOf, and load bytes into a rewound packet with Received. Reading must then pass
 * the header first and use the chunk sizes the writer used. The later tests cover size limits,
 * short messages, copying and appending, and the vector and text types.
 */
#include "netlib/nt_packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/nt_vector.h"
#include "netlib/ole_date_time.h"
#include "netlib/quv_char_string.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Gives the wire form of a byte that opens a group of four in a chunk. Expected byte lists use M
// at just those offsets, so a plain value in a list also asserts that the byte is unmasked.
constexpr unsigned char M(unsigned v) {
    return static_cast<unsigned char>(v ^ kTrafficMask);
}

// Copies from the buffer's start up to its size, whatever the current position, so the header is
// part of each comparison.
Bytes BytesOf(const CNTPacket& p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p.GetBuf());
    return Bytes(b, b + p.GetBufSize());
}

// Both header fields must go in before any body value. The zero is a placeholder: the packet
// rewrites bytes 2 and 3 as it grows. Returning by value is fine because a copy keeps size and
// position, so the next insertion lands at offset 4.
CNTPacket Begin(std::uint16_t type) {
    CNTPacket p;
    p << type << std::uint16_t{0};
    return p;
}

/// A received message: the bytes are stored unmasked-as-they-came, then read from the start.
CNTPacket Received(const Bytes& wire) {
    CNTPacket p;
    // Write stores the bytes without masking them and leaves the position behind them, hence the
    // rewind below. EXPECT is used because gtest's ASSERT macros can't appear in a function that
    // returns a value.
    EXPECT_TRUE(p.Write(wire.data(), static_cast<std::uint16_t>(wire.size())));
    p.SetBufPoint(0);
    return p;
}

// One row of the encoding table: put inserts a value behind a ready header, and body lists what
// that must add.
struct EncodingCase {
    const char* name;
    std::function<void(CNTPacket&)> put;
    Bytes body;  // the wire bytes after the 4-byte header
};

// The rows show where chunks begin. A double or u64 is one chunk of 8 bytes, masked at 0 and 4;
// the 16 bytes of _SYSTEMTIME are one chunk, masked at 0, 4, 8 and 12. Multi-byte values are
// little-endian: -1000 is 0xFFFFFC18 and goes out as 18 FC FF FF, with only the 18 masked.
TEST(NTPacketEncoding, EachValueTypeHasItsWireBytesAndMask) {
    const std::vector<EncodingCase> cases = {
        {"bool true", [](CNTPacket& p) { p << true; }, {M(1)}},
        {"bool false", [](CNTPacket& p) { p << false; }, {M(0)}},
        {"char", [](CNTPacket& p) { p << 'A'; }, {M('A')}},
        {"unsigned char", [](CNTPacket& p) { p << static_cast<unsigned char>(0xF0); }, {M(0xF0)}},
        {"signed char", [](CNTPacket& p) { p << static_cast<signed char>(-2); }, {M(0xFE)}},
        {"short", [](CNTPacket& p) { p << static_cast<std::int16_t>(-2); }, {M(0xFE), 0xFF}},
        {"unsigned short", [](CNTPacket& p) { p << static_cast<std::uint16_t>(0x1234); }, {M(0x34), 0x12}},
        {"int", [](CNTPacket& p) { p << std::int32_t{-1000}; }, {M(0x18), 0xFC, 0xFF, 0xFF}},
        {"unsigned int", [](CNTPacket& p) { p << std::uint32_t{0x89ABCDEF}; }, {M(0xEF), 0xCD, 0xAB, 0x89}},
        {"float 1.5", [](CNTPacket& p) { p << 1.5f; }, {M(0x00), 0x00, 0xC0, 0x3F}},
        {"double 2.5", [](CNTPacket& p) { p << 2.5; }, {M(0), 0, 0, 0, M(0), 0, 0x04, 0x40}},
        {"u64",
         [](CNTPacket& p) { p << std::uint64_t{0x0102030405060708ull}; },
         {M(0x08), 0x07, 0x06, 0x05, M(0x04), 0x03, 0x02, 0x01}},
        {"i64",
         [](CNTPacket& p) { p << std::int64_t{-1}; },
         {M(0xFF), 0xFF, 0xFF, 0xFF, M(0xFF), 0xFF, 0xFF, 0xFF}},
        {"text: length chunk, then bytes 0, 4, 8 masked",
         [](CNTPacket& p) { p << "abcdefghi"; },
         {M(9), 0, M('a'), 'b', 'c', 'd', M('e'), 'f', 'g', 'h', M('i')}},
        {"empty text is its length only", [](CNTPacket& p) { p << ""; }, {M(0), 0}},
        {"null text is an empty text",
         [](CNTPacket& p) { p << static_cast<const char*>(nullptr); },
         {M(0), 0}},
        {"text stops at its NUL", [](CNTPacket& p) { p << "ab\0cd"; }, {M(2), 0, M('a'), 'b'}},
        {"CString", [](CNTPacket& p) { p << CString("abcde"); }, {M(5), 0, M('a'), 'b', 'c', 'd', M('e')}},
        {"COLEDateTime as its double",
         [](CNTPacket& p) { p << COLEDateTime(2.5); },
         {M(0), 0, 0, 0, M(0), 0, 0x04, 0x40}},
        {"_SYSTEMTIME: eight u16 in one chunk",
         [](CNTPacket& p) { p << _SYSTEMTIME{2024, 1, 2, 3, 4, 5, 6, 7}; },
         {M(0xE8), 0x07, 1, 0, M(2), 0, 3, 0, M(4), 0, 5, 0, M(6), 0, 7, 0}},
        {"CQuvCharString as its text",
         [](CNTPacket& p) { p << CQuvCharString<4>("xyz"); },
         {M(3), 0, M('x'), 'y', 'z'}},
        {"CNTVector: x then z, two chunks",
         [](CNTPacket& p) { p << CNTVector(1.0f, 7.0f, -2.0f); },
         {M(0), 0, 0x80, 0x3F, M(0), 0, 0, 0xC0}},
        {"CDRVector: x, z, heading, speed",
         [](CNTPacket& p) {
             CDRVector v;
             // The 9.0f given as y appears nowhere in the expected bytes. Each of the four floats
             // sent is a chunk of its own, so each one's first byte is masked; 90.0f is
             // 0x42B40000, hence 00 00 B4 42.
             v.SetPos(CNTVector(1.0f, 9.0f, 2.0f));
             v.SetAY(90.0f);
             v.SetSpeed(0.5f);
             p << v;
         },
         {M(0), 0, 0x80, 0x3F, M(0), 0, 0, 0x40, M(0), 0, 0xB4, 0x42, M(0), 0, 0, 0x3F}},
        {"vector: i16 count then elements",
         [](CNTPacket& p) {
             // The count and each element are separate chunks, so 0x0102 has its own masked low
             // byte instead of continuing a mask pattern from the count.
             p << std::vector<std::int16_t>{0x0102, -1};
         },
         {M(2), 0, M(0x02), 0x01, M(0xFF), 0xFF}},
        {"empty vector", [](CNTPacket& p) { p << std::vector<std::int32_t>{}; }, {M(0), 0}},
        {"fixed array: elements without a count",
         [](CNTPacket& p) {
             // The number of elements is part of the array's type and isn't sent, so a reader has
             // to know it is 3.
             const std::int16_t a[3] = {1, 2, 3};
             p << a;
         },
         {M(1), 0, M(2), 0, M(3), 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNTPacket p = Begin(2002);
        c.put(p);
        // 0x07D2 is 2002, low byte first. The length counts the header as well, so the 16-byte
        // body of _SYSTEMTIME gives 20. The length's high byte is fixed at 0, so a row's body must
        // stay within 251 bytes.
        Bytes want = {0xD2, 0x07, static_cast<unsigned char>(c.body.size() + 4), 0};
        want.insert(want.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(BytesOf(p), want);
        EXPECT_FALSE(p.IsOverflowed());
    }
}

// Values sit near the edges of their types, so a wrong width or a lost sign would change them:
// 65000 doesn't fit a signed short, and 4000000000 doesn't fit a signed int.
TEST(NTPacketEncoding, ScalarsReadBackWithTheSameChunks) {
    CNTPacket out = Begin(2002);
    out << true << 'q' << static_cast<std::int16_t>(-300) << std::uint16_t{65000} << std::int32_t{-70000}
        << std::uint32_t{4000000000u} << -3.25f << 1e300 << std::uint64_t{0xFFFFFFFF00000001ull}
        << std::int64_t{-5};
    CNTPacket in = Received(BytesOf(out));
    std::uint16_t type = 0, length = 0;
    bool b = false;
    char c = 0;
    std::int16_t s = 0;
    std::uint16_t us = 0;
    std::int32_t i = 0;
    std::uint32_t u = 0;
    float f = 0;
    double d = 0;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    in >> type >> length >> b >> c >> s >> us >> i >> u >> f >> d >> u64 >> i64;
    EXPECT_EQ(type, 2002);
    // The zero inserted by Begin has become the full size: 4 header bytes plus 42 of body make 46.
    EXPECT_EQ(length, out.GetBufSize());
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(s, -300);
    EXPECT_EQ(us, 65000);
    EXPECT_EQ(i, -70000);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(f, -3.25f);
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(u64, 0xFFFFFFFF00000001ull);
    EXPECT_EQ(i64, -5);
    // Nothing left over shows that the reads took exactly as many bytes as the insertions wrote.
    EXPECT_EQ(in.GetBytesLeft(), 0);
}

// An empty text on the wire is not an assignment of "": the target keeps its old value. A caller
// who needs to tell the two apart must clear the target before reading.
TEST(NTPacketText, EmptyTextLeavesTheTargetAndShortTextKeepsWhatCame) {
    CNTPacket out = Begin(2002);
    out << "" << CString("hello") << std::uint16_t{9};
    CNTPacket in = Received(BytesOf(out));
    // Reading a single 32-bit value passes type and length in one step. This works because the
    // header bytes are not masked.
    std::uint32_t header = 0;
    CString a("keep"), b;
    std::uint16_t next = 0;
    in >> header >> a >> b >> next;
    EXPECT_STREQ(a, "keep");
    EXPECT_STREQ(b, "hello");
    EXPECT_EQ(next, 9);

    // The length claims 60000 bytes, 3 are there: the text holds those 3, nothing is sized from 60000.
    CNTPacket cut = Received({0xD2, 0x07, 9, 0, M(0x60), 0xEA, M('x'), 'y', 'z'});
    CString c("previous");
    cut >> header >> c;
    EXPECT_STREQ(c, "xyz");
    // The length is that of the bytes received, not the one claimed.
    EXPECT_EQ(c.GetLength(), 3);
    // Message over before the length: counts as 0, the target stays.
    CNTPacket none = Received({0xD2, 0x07, 5, 0, M(3)});
    // Only one of the two length bytes is present here.
    CString d("stay");
    none >> header >> d;
    EXPECT_STREQ(d, "stay");
}

TEST(NTPacketDate, ExtractionMakesAValidDateOnlyWhenBytesCame) {
    CNTPacket out = Begin(2002);
    out << COLEDateTime(45000.25) << _SYSTEMTIME{1999, 12, 5, 31, 23, 59, 58, 999};
    CNTPacket in = Received(BytesOf(out));
    std::uint32_t header = 0;
    COLEDateTime date;
    // Starting from invalid proves that the valid status checked below was set by the extraction.
    date.SetStatus(COLEDateTime::invalid);
    _SYSTEMTIME st{};
    in >> header >> date >> st;
    EXPECT_EQ(static_cast<double>(date), 45000.25);
    EXPECT_EQ(date.GetStatus(), COLEDateTime::valid);
    EXPECT_EQ(st.wYear, 1999);
    EXPECT_EQ(st.wMilliseconds, 999);

    // The message is used up at this point, so this extraction gets no bytes and must leave the
    // status alone.
    COLEDateTime untouched;
    untouched.SetStatus(COLEDateTime::invalid);
    in >> untouched;
    EXPECT_EQ(untouched.GetStatus(), COLEDateTime::invalid);
}

// The writer produces only 1 or 0 for a bool, but the reader has to accept other values: after
// unmasking, the byte here is 0x7F.
TEST(NTPacketEncoding, AnyNonZeroByteReadsAsTrue) {
    CNTPacket in = Received({0xD2, 0x07, 5, 0, M(0x7F)});
    std::uint32_t header = 0;
    bool b = false;
    in >> header >> b;
    EXPECT_TRUE(b);
}

TEST(NTPacketHeader, TypeAndLengthAndOneMaskedByteForAvatarMove) {
    CNTPacket p = Begin(2003);
    p << std::uint16_t{0xABCD};
    EXPECT_EQ(BytesOf(p), (Bytes{0xD3, 0x07, 0x06, 0x00, M(0xCD), 0xAB}));
}

// The length is kept current by the packet itself. Inserting 0 as the length still yields 4, and a
// 32-bit value then raises it to 8, with no closing call by the sender.
TEST(NTPacketHeader, EmptyBodyIsFourBytesAndTheLengthFollowsEveryWrite) {
    CNTPacket p;
    EXPECT_TRUE(p.IsBufEmpty());
    p << std::uint16_t{1021};
    EXPECT_FALSE(p.IsBufEmpty());
    p << std::uint16_t{0};
    EXPECT_EQ(BytesOf(p), (Bytes{0xFD, 0x03, 0x04, 0x00}));
    p << std::int32_t{1};
    EXPECT_EQ(p.GetBuf()[2], 8);
}

// Masking depends on the message type, separately for writing and for reading. Types 747 and 486
// are written plain but read as masked, and 508 is the reverse, so a packet of these types can't
// be read back from its own written bytes.
TEST(NTPacketMask, UnmaskedTypesInEachDirection) {
    struct Case {
        std::uint16_t type;
        bool maskedOut;
        bool maskedIn;
    };
    for (const Case& c : {Case{747, false, true}, Case{486, false, true}, Case{508, true, false},
                          Case{2002, true, true}, Case{10005, true, true}}) {
        SCOPED_TRACE(c.type);
        CNTPacket p = Begin(c.type);
        p << std::uint32_t{0x11223344} << std::uint64_t{0x5566778899AABBCCull};
        const Bytes wire = BytesOf(p);
        const unsigned char m = c.maskedOut ? kTrafficMask : 0;
        // Offset 4 opens the 32-bit chunk and offset 8 the 64-bit one; offset 12 is the second
        // masked byte inside that chunk. Offset 5 stays plain in either mode.
        EXPECT_EQ(wire[4], 0x44 ^ m);
        EXPECT_EQ(wire[5], 0x33);
        EXPECT_EQ(wire[8], 0xCC ^ m);
        EXPECT_EQ(wire[12], 0x88 ^ m);

        // What a server would send: the same values, masked unless the type is read unmasked.
        Bytes sent = {wire[0], wire[1], wire[2], wire[3], 0x44, 0x33, 0x22, 0x11,
                      0xCC,    0xBB,    0xAA,    0x99,    0x88, 0x77, 0x66, 0x55};
        // Concrete is an XOR, so running it over plain bytes masks them. It starts at offset 4,
        // since the header must stay readable for the type to be recognised.
        if (c.maskedIn) CNTPacket::Concrete(reinterpret_cast<char*>(sent.data()) + 4, 4);
        if (c.maskedIn) CNTPacket::Concrete(reinterpret_cast<char*>(sent.data()) + 8, 8);
        CNTPacket in = Received(sent);
        std::uint32_t header = 0, a = 0;
        std::uint64_t b = 0;
        in >> header >> a >> b;
        EXPECT_EQ(a, 0x11223344u);
        EXPECT_EQ(b, 0x5566778899AABBCCull);
    }
}

// Nine zero bytes make the mask visible at 0, 4 and 8. The last group has a single byte and is
// still masked.
TEST(NTPacketMask, ConcreteFlipsEveryFourthByte) {
    char bytes[9] = {};
    CNTPacket::Concrete(bytes, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), i % 4 == 0 ? kTrafficMask : 0) << i;
}

// Extraction changes the buffer, so rewinding and extracting again applies the XOR a second time.
// Code that needs a value twice must keep the first result. Only the low byte is affected, which
// is why the second read gives 0x1234 ^ kTrafficMask.
TEST(NTPacketMask, ExtractionUnmasksInPlaceSoASecondReadSeesMaskedBytes) {
    CNTPacket in = Received({0xD2, 0x07, 6, 0, M(0x34), 0x12});
    std::uint32_t header = 0;
    std::uint16_t v = 0;
    in >> header >> v;
    EXPECT_EQ(v, 0x1234);
    in.SetBufPoint(4);
    in >> v;
    EXPECT_EQ(v, 0x1234 ^ kTrafficMask);
}

// Written as one 32-bit chunk, only the byte 01 is masked. Read as two 16-bit chunks, the 03 is
// taken for a chunk start and XORed although it was plain, so hi comes out wrong while lo is
// right. Splitting or merging fields on one side alone therefore corrupts data without any error.
TEST(NTPacketMask, ChunksMustMatch) {
    CNTPacket out = Begin(2002);
    out << std::uint32_t{0x04030201};
    CNTPacket in = Received(BytesOf(out));
    std::uint32_t header = 0;
    std::uint16_t lo = 0, hi = 0;
    in >> header >> lo >> hi;
    EXPECT_EQ(lo, 0x0201);
    EXPECT_EQ(hi, 0x0403 ^ kTrafficMask);
}

TEST(NTPacketLimits, AWriteMayEndExactlyOnTheLimit) {
    static char big[kNTPacketBufSize];
    CNTPacket p = Begin(2002);
    // With the 4 header bytes this fills the buffer to its last byte. The total is 16384, or
    // 0x4000, which the length field shows as 00 40.
    ASSERT_TRUE(p.Write(big, kNTPacketBufSize - 4));
    EXPECT_EQ(p.GetBufSize(), kNTPacketBufSize);
    EXPECT_FALSE(p.IsOverflowed());
    EXPECT_EQ(p.GetBuf()[2], 0x00);
    EXPECT_EQ(p.GetBuf()[3], 0x40);

    // A refused write is refused whole: size, position and length field stay as they were, and
    // only the overflow mark changes.
    EXPECT_FALSE(p.Write(big, 1));
    EXPECT_EQ(p.GetBufSize(), kNTPacketBufSize);
    EXPECT_EQ(p.GetBufPoint(), kNTPacketBufSize);
    EXPECT_EQ(p.GetBuf()[3], 0x40);
    EXPECT_TRUE(p.IsOverflowed());
}

// The overflow mark is sticky. If a smaller later field were still accepted, the receiver would
// read it in place of the lost one, so insertions do nothing until InitPacket clears the mark.
TEST(NTPacketLimits, AnInsertionThatDoesNotFitMarksTheMessageAndStopsLaterFields) {
    static char big[kNTPacketBufSize];
    CNTPacket p = Begin(2002);
    ASSERT_TRUE(p.Write(big, kNTPacketBufSize - 4 - 3));
    p << std::uint32_t{7};  // 4 bytes, 3 left: refused
    EXPECT_TRUE(p.IsOverflowed());
    p << std::uint16_t{1};  // would fit, but the message already lost a field
    EXPECT_EQ(p.GetBufSize(), kNTPacketBufSize - 3);

    p.InitPacket();
    EXPECT_FALSE(p.IsOverflowed());
    EXPECT_TRUE(p.Write(big, 10));
}

TEST(NTPacketLimits, ATextWhoseBytesDoNotFitOverflows) {
    static char big[kNTPacketBufSize];
    CNTPacket p = Begin(2002);
    // Leaves 4 bytes: enough for the 2-byte length chunk of "hello" but not for its 5 characters.
    // The mark must be set even though the first chunk alone would fit.
    ASSERT_TRUE(p.Write(big, kNTPacketBufSize - 4 - 4));
    p << "hello";
    EXPECT_TRUE(p.IsOverflowed());
}

TEST(NTPacketLimits, LengthsBeyondTheirSixteenBitCountAreRefusedNotCut) {
    const std::string huge(65536 + 3, 'a');  // cut to 16 bits it would claim a 3-byte text
    CNTPacket p = Begin(2002);
    p << huge.c_str();
    EXPECT_TRUE(p.IsOverflowed());
    // The size is still that of the header, so not even the length chunk was written; the check
    // comes before the first byte of the field.
    EXPECT_EQ(p.GetBufSize(), 4);

    CNTPacket v = Begin(2002);
    // The count travels as a signed 16-bit number with a maximum of 32767, and 0x8000 is one more.
    v << std::vector<std::vector<char>>(0x8000);  // 32768 empty vectors: 65538 bytes, count not representable
    EXPECT_TRUE(v.IsOverflowed());
    EXPECT_EQ(v.GetBufSize(), 4);
}

// Read returns how many bytes it got and unmasks them, treating the call as one chunk.
// Little-endian, v starts as 44 33 22 11; the two bytes BB AA replace the low half and give
// 0x1122AABB. Callers must check the result, because the upper half is old data.
TEST(NTPacketRead, ShortReadCopiesWhatIsLeftAndKeepsTheRest) {
    CNTPacket in = Received({0xD2, 0x07, 6, 0, M(0xBB), 0xAA});
    in.SetBufPoint(4);
    std::uint32_t v = 0x11223344;
    EXPECT_EQ(in.Read(&v, 4), 2);
    EXPECT_EQ(v, 0x1122AABBu);
    EXPECT_EQ(in.Read(&v, 4), 0);
    EXPECT_EQ(v, 0x1122AABBu);
}

TEST(NTPacketRead, SkipAndPositionPastTheEnd) {
    CNTPacket in = Received({0xD2, 0x07, 8, 0, 1, 2, 3, 4});
    in.SetBufPoint(4);
    EXPECT_EQ(in.SkipRead(3), 3);
    EXPECT_EQ(in.SkipRead(3), 1);
    EXPECT_EQ(in.SkipRead(3), 0);
    // The position is capped at the buffer's size, not the message's, so it can lie beyond the 8
    // valid bytes. Reading from there has to give 0 rather than a negative or wrapped count of
    // bytes left.
    in.SetBufPoint(60000);
    EXPECT_EQ(in.GetBufPoint(), kNTPacketBufSize);
    char c = 9;
    EXPECT_EQ(in.Read(&c, 1), 0);
    EXPECT_EQ(c, 9);
}

TEST(NTPacketRead, SizeCannotBeSetPastTheBuffer) {
    CNTPacket p;
    p.SetBufSize(65535);
    EXPECT_EQ(p.GetBufSize(), kNTPacketBufSize);
    // Writing again over the start keeps the size inside the buffer.
    p.SetBufPoint(0);
    char b[8] = {};
    p.Write(b, 8);
    EXPECT_EQ(p.GetBufSize(), kNTPacketBufSize);
}

TEST(NTPacketCopy, CopiesSizePositionAndValidBytesOnly) {
    CNTPacket a = Begin(2002);
    a << std::int32_t{5};
    CNTPacket b;
    // Fills more than the 8 bytes that will be copied, so that byte 8 can show whether the copy
    // went past the valid size.
    std::memset(b.GetBuf(), 0x77, 32);
    b = a;
    EXPECT_EQ(b.GetBufSize(), 8);
    // The position is copied too, so insertions into the copy continue behind its last field.
    EXPECT_EQ(b.GetBufPoint(), 8);
    EXPECT_EQ(BytesOf(b), BytesOf(a));
    EXPECT_EQ(b.GetBuf()[8], 0x77);
    CNTPacket c(a);
    EXPECT_EQ(BytesOf(c), BytesOf(a));
}

// Appending joins two complete messages in one buffer, 6 and 4 bytes here. Each header keeps the
// length of its own message, so the second one can be found from the first.
TEST(NTPacketAppend, AppendsAWholeMessageBelowTheLimit) {
    CNTPacket a = Begin(2002);
    a << std::int16_t{1};
    CNTPacket b = Begin(1021);
    CNTPacket sum(a);
    sum += b;
    Bytes want = BytesOf(a);
    const Bytes tail = BytesOf(b);
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(BytesOf(sum), want);
    EXPECT_EQ(sum.GetBufPoint(), 10);
    EXPECT_EQ(sum.GetBuf()[2], 6);  // the first header is not touched

    static char big[kNTPacketBufSize];
    CNTPacket full;
    // Unlike Write, appending must end below the limit and not on it.
    full.Write(big, kNTPacketBufSize - 6);
    full += a;  // 16378 + 6 reaches the limit: refused
    EXPECT_EQ(full.GetBufSize(), kNTPacketBufSize - 6);
    // SetBufSize does not move the position, which is still 16378. Size plus message is now 16383,
    // but position plus message is 16384, so the append is refused until SetBufPoint brings the
    // position back to 16377.
    full.SetBufSize(kNTPacketBufSize - 7);
    full += a;  // the sum fits, but the position still lies where the message would pass the buffer
    EXPECT_EQ(full.GetBufSize(), kNTPacketBufSize - 7);
    full.SetBufPoint(kNTPacketBufSize - 7);
    full += a;
    EXPECT_EQ(full.GetBufSize(), kNTPacketBufSize - 1);
}

// The count is a claim by the sender and is checked against the bytes present. A count of 0x7FFF
// with 6 bytes left allows 6 / 4 = 1 element of four bytes. A count of 0xFFFF is -1 and is taken
// as 0. Where no full count came, the vector is emptied, whereas a text would keep its old value.
TEST(NTPacketVector, CountsFromTheWireAreBoundedAndNeverNegative) {
    struct Case {
        const char* name;
        Bytes body;
        std::vector<std::int32_t> before;
        std::vector<std::int32_t> after;
    };
    const std::vector<Case> cases = {
        {"count 0 empties the target", {M(0), 0}, {1, 2, 3}, {}},
        {"count 2 into 5 overwrites and drops the rest",
         {M(2), 0, M(7), 0, 0, 0, M(8), 0, 0, 0},
         {1, 2, 3, 4, 5},
         {7, 8}},
        {"negative count is 0", {M(0xFF), 0xFF, M(7), 0, 0, 0}, {1}, {}},
        {"count beyond the bytes left keeps only whole elements",
         {M(0xFF), 0x7F, M(7), 0, 0, 0, M(8), 0},
         {},
         {7}},
        {"one byte left: count 0", {M(3)}, {1, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes wire = {0xD2, 0x07, static_cast<unsigned char>(c.body.size() + 4), 0};
        wire.insert(wire.end(), c.body.begin(), c.body.end());
        CNTPacket in = Received(wire);
        std::uint32_t header = 0;
        // Starting from the earlier contents shows that extraction replaces them and doesn't
        // append.
        std::vector<std::int32_t> v = c.before;
        in >> header >> v;
        EXPECT_EQ(v, c.after);
    }
}

TEST(NTPacketVector, RoundTripOfNestedVectors) {
    const std::vector<std::vector<unsigned char>> values = {{1, 2}, {}, {3}};
    CNTPacket out = Begin(2002);
    out << values;
    // The outer count, then for each inner vector its own count and bytes: 4 + 2 + 4 + 2 + 3 = 15.
    // The empty one still costs its 2-byte count, which keeps it in place on reading.
    EXPECT_EQ(out.GetBufSize(), 4 + 2 + (2 + 2) + 2 + (2 + 1));
    CNTPacket in = Received(BytesOf(out));
    std::uint32_t header = 0;
    std::vector<std::vector<unsigned char>> back;
    in >> header >> back;
    EXPECT_EQ(back, values);
}

// A text longer than the capacity is cut, but the reader still moves past all of it. Of
// "0123456789" four characters are kept and six skipped; without the skip, the number after it
// would be read from the text.
TEST(QuvCharString, KeepsCapacityAndSkipsTheRest) {
    struct Case {
        const char* text;
        const char* kept4;
    };
    for (const Case& c : {Case{"0123456789", "0123"}, Case{"ab", "ab"}, Case{"abcd", "abcd"}}) {
        SCOPED_TRACE(c.text);
        CNTPacket out = Begin(2002);
        out << c.text << std::int16_t{0x55};
        CNTPacket in = Received(BytesOf(out));
        std::uint32_t header = 0;
        // Filled to capacity beforehand, so that the shorter "ab" must be terminated properly and
        // not show leftover z characters.
        CQuvCharString<4> s("zzzz");
        std::int16_t next = 0;
        in >> header >> s >> next;
        EXPECT_STREQ(s.GetString(), c.kept4);
        EXPECT_EQ(next, 0x55);
    }
}

TEST(QuvCharString, TwentyFromTwentyFiveAndEmptyLeavesTarget) {
    const std::string text(25, 'k');
    CNTPacket out = Begin(2002);
    out << text.c_str() << "";
    CNTPacket in = Received(BytesOf(out));
    std::uint32_t header = 0;
    CQuvCharString<20> s;
    in >> header >> s;
    EXPECT_EQ(std::string(s.GetString()), std::string(20, 'k'));
    // The position is behind all 25 characters and not behind the 20 kept, so the empty text that
    // follows is read from its own length chunk.
    EXPECT_EQ(in.GetBufPoint(), 4 + 2 + 25);
    CQuvCharString<20> kept("old");
    in >> kept;
    EXPECT_STREQ(kept.GetString(), "old");
}

// The length says 10 but two characters follow. Those two replace the old text, and the missing
// eight cause no read beyond the message.
TEST(QuvCharString, MessageEndingEarlyKeepsWhatCame) {
    CNTPacket in = Received({0xD2, 0x07, 8, 0, M(10), 0, M('a'), 'b'});
    std::uint32_t header = 0;
    CQuvCharString<50> s("previous");
    in >> header >> s;
    EXPECT_STREQ(s.GetString(), "ab");
    EXPECT_EQ(in.GetBytesLeft(), 0);
}

// Assignment in code follows the same capacity rule as extraction, but differs on absence:
// assigning null empties the string, while an empty text from a message leaves it alone.
TEST(QuvCharString, AssignmentCutsToCapacity) {
    CQuvCharString<4> s;
    EXPECT_TRUE(s.IsEmpty());
    s = "abcdefg";
    EXPECT_STREQ(s, "abcd");
    s = nullptr;
    EXPECT_TRUE(s.IsEmpty());
}

}  // namespace
