/*
 * Checks variants and named property collections, both in memory and on the wire. The collection
 * tests start from the two properties made by SpeedAndName, and the wire tests mostly pass a value
 * through RoundTrip, which writes it behind a packet header and reads it back. Where the exact
 * layout matters, the bytes are compared with a MaskedWire built by hand. The last group covers
 * COLEVariant: which type it takes, when two are equal, and who owns the string, array or object
 * inside it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "netlib/ole_variant.h"
#include "netlib/prop_collection.h"
#include "tests/support/masked_wire.h"

namespace {

using testsupport::MaskedWire;
using testsupport::Reread;

// The names go in as "Speed" then "name", the reverse of the order in which the collection keeps
// them, so tests that look at the order prove the sorting.
CPropCollection SpeedAndName() {
    CPropCollection c;
    c.SetProperty("Speed", _variant_t(std::int32_t{5}));
    c.SetProperty("name", _variant_t("abc"));
    return c;
}

/// One value through a message: written behind a header, read back as the client reads.
_variant_t RoundTrip(const tagVARIANT& v) {
    // Two 16-bit numbers form the 4-byte header that has to come before the value; sizes checked
    // in these tests include it.
    CNTPacket p;
    p << std::uint16_t{2003} << std::uint16_t{0} << v;
    CNTPacket back = Reread(p);
    _variant_t out;
    back >> out;
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Property collection

TEST(PropCollection, SpeedAndNameAreThirtyBytesInNameOrderAndComeBack) {
    // The collection converts itself to a block of bytes. The count takes 4, "name" with its text
    // 6 + 2 + 5 = 13, and "Speed" with its integer 7 + 2 + 4 = 13, which makes 30.
    const std::vector<std::uint8_t> block = SpeedAndName();
    ASSERT_EQ(block.size(), 30u);
    CPropCollection back;
    back.CopyFrom(block);
    ASSERT_EQ(back.GetCount(), 2u);
    const auto& map = back.GetMap();
    // The order ignores case: "name" comes before "Speed", although a plain byte comparison would
    // put the capital S first.
    EXPECT_STREQ(map.begin()->first, "name");
    EXPECT_STREQ(std::next(map.begin())->first, "Speed");
    const _variant_t speed = back.GetProperty("SPEED");
    EXPECT_EQ(speed.vt, VT_I4);
    EXPECT_EQ(speed.lVal, 5);
    EXPECT_STREQ(VariantText(back.GetProperty("Name")), "abc");

    // Inside a message the same fields travel.
    CNTPacket message;
    message << std::uint16_t{2003} << std::uint16_t{0} << SpeedAndName();
    // The same 30 bytes behind the 4-byte header; the block form has no header of its own.
    EXPECT_EQ(message.GetBufSize(), 34);
    CNTPacket received = Reread(message);
    CPropCollection fromMessage;
    received >> fromMessage;
    EXPECT_EQ(fromMessage.GetProperty("speed").lVal, 5);
    EXPECT_STREQ(VariantText(fromMessage.GetProperty("name")), "abc");
    EXPECT_EQ(received.GetBytesLeft(), 0);
}

TEST(PropCollection, WireBytesOfTheExampleInsideAMessage) {
    CNTPacket message;
    message << std::uint16_t{2003} << std::uint16_t{0} << SpeedAndName();
    // Each pair is the name, a 16-bit type and then the value. The count in front of the pairs is
    // 32 bits wide, unlike the 16-bit lengths of the strings.
    const std::vector<unsigned char> expect =
        MaskedWire(2003).I32(2).Str("name").U16(VT_BSTR).Str("abc").Str("Speed").U16(VT_I4).I32(5).Bytes();
    EXPECT_EQ(testsupport::PacketBytes(message), expect);
}

TEST(PropCollection, NamesAreCaseInsensitiveAndKeepTheirFirstLetters) {
    CPropCollection c = SpeedAndName();
    // Finds the existing entry despite the different case and replaces its value, but the key
    // keeps the spelling it was first stored with.
    c.SetProperty("speed", _variant_t(std::int32_t{7}));
    EXPECT_EQ(c.GetCount(), 2u);
    EXPECT_EQ(c.GetProperty("Speed").lVal, 7);
    EXPECT_STREQ(std::next(c.GetMap().begin())->first, "Speed");
    // Looking up an absent name gives an empty variant, so a caller cannot tell it from a stored
    // empty value by the type alone.
    EXPECT_EQ(c.GetProperty("missing").vt, VT_EMPTY);
    c.EraseProperty("NAME");
    EXPECT_EQ(c.GetCount(), 1u);
    // Converting the whole collection to a variant gives an empty one even though a property is
    // still in it.
    EXPECT_EQ(static_cast<_variant_t>(c).vt, VT_EMPTY);
}

TEST(PropCollection, CopiesAreIndependentAndMovesEmptyTheSource) {
    CPropCollection a = SpeedAndName();
    CPropCollection b(a);
    b.SetProperty("name", _variant_t("xyz"));
    EXPECT_STREQ(VariantText(a.GetProperty("name")), "abc");
    // Only b has been changed so far, so a still has both properties to hand over; afterwards a
    // must count zero.
    CPropCollection c(std::move(a));
    EXPECT_EQ(c.GetCount(), 2u);
    EXPECT_EQ(a.GetCount(), 0u);
    c = b;
    EXPECT_STREQ(VariantText(c.GetProperty("name")), "xyz");
    // A variant holding a plain integer is no block of properties, and copying from it clears what
    // the collection had.
    c.CopyFrom(_variant_t(std::int32_t{3}));
    EXPECT_EQ(c.GetCount(), 0u);
}

TEST(PropCollection, ReaderStopsWhereTheDataEndsAndRefusesNegativeCounts) {
    // The field left is the number of bytes that must remain unread. It is 0 unless a case gives
    // it, as the negative count does: the reader stops right after the count and leaves 3 + 2 + 2
    // = 7 bytes.
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::size_t count;
        std::uint16_t left = 0;
    };
    const Case cases[] = {
        {"negative count", MaskedWire(2003).I32(-1).Str("a").U16(VT_I2).I16(1).Bytes(), 0, 7},
        {"count beyond the data", MaskedWire(2003).I32(1000000).Str("a").U16(VT_I2).I16(1).Bytes(), 1},
        {"pair cut in its value",
         MaskedWire(2003).I32(2).Str("a").U16(VT_I2).I16(1).Str("b").U16(VT_I4).Bytes(), 2},
        {"repeated name keeps the first",
         MaskedWire(2003).I32(2).Str("a").U16(VT_I2).I16(1).Str("A").U16(VT_I2).I16(2).Bytes(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNTPacket p;
        p.Write(c.bytes.data(), static_cast<std::uint16_t>(c.bytes.size()));
        // Write put in the whole message including its header, so reading has to start behind
        // those 4 bytes.
        p.SetBufPoint(4);
        // Begins with two properties, so a count of 0 or 1 afterwards also proves that reading
        // discards the old content.
        CPropCollection props = SpeedAndName();
        p >> props;
        EXPECT_EQ(props.GetCount(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(props.GetProperty("a").iVal, 1);
        }
        EXPECT_EQ(p.GetBytesLeft(), c.left);
    }
}

TEST(PropCollection, OversizedBlockIsCutToOneBuffer) {
    // A block far longer than one buffer reads as its first buffer's worth, and its properties survive.
    std::vector<std::uint8_t> block = SpeedAndName();
    // Only filler is appended: the count at the front still says 2 and both pairs lie within the
    // first 30 bytes.
    block.resize(40000, 0x41);
    CPropCollection whole;
    whole.CopyFrom(block);
    CPropCollection cut;
    // The end iterator is valid only while kNTPacketBufSize is no more than the 40000 bytes of the
    // block.
    cut.CopyFrom(std::vector<std::uint8_t>(block.begin(), block.begin() + kNTPacketBufSize));
    EXPECT_EQ(whole.GetProperty("speed").lVal, 5);
    EXPECT_STREQ(VariantText(whole.GetProperty("name")), "abc");
    // Has to stop the test on a mismatch, because the loop below checks only the end of the first
    // map while stepping through both.
    ASSERT_EQ(whole.GetCount(), cut.GetCount());
    for (auto a = whole.GetMap().begin(), b = cut.GetMap().begin(); a != whole.GetMap().end(); ++a, ++b)
        EXPECT_STREQ(a->first, b->first);
}

// ---------------------------------------------------------------------------------------------------------
// Values on the wire

TEST(VariantWire, EveryTypeWithAWireFormComesBackAsItWent) {
    // The bits are stored through the 64-bit member and size says how many of the leading bytes
    // belong to the type. Only those are compared, which relies on the low bytes coming first in
    // memory.
    struct Case {
        VARTYPE vt;
        std::uint64_t bits;
        std::size_t size;
    };
    const Case cases[] = {
        {VT_I2, 0xFFFE, 2},
        {VT_UI2, 0xBEEF, 2},
        {VT_I4, 0x80000001, 4},
        {VT_UI4, 0xFFFFFFF0, 4},
        {VT_INT, 12345, 4},
        {VT_UINT, 7, 4},
        {VT_R4, 0x40490FDB, 4},
        {VT_R8, 0x400921FB54442D18, 8},
        {VT_DATE, 0x40E5F2C000000000, 8},
        {VT_I1, 0x80, 1},
        {VT_UI1, 0xFF, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vt);
        _variant_t v;
        v.vt = c.vt;
        v.ullVal = c.bits;
        const _variant_t back = RoundTrip(v);
        EXPECT_EQ(back.vt, c.vt);
        EXPECT_EQ(std::memcmp(&back.ullVal, &v.ullVal, c.size), 0);
    }
    // A null has no value to compare, so it is tested apart from the table and only its type is
    // checked.
    const _variant_t null = [] {
        _variant_t n;
        n.vt = VT_NULL;
        return RoundTrip(n);
    }();
    EXPECT_EQ(null.vt, VT_NULL);
}

TEST(VariantWire, BooleansTravelAsOneByteAndComeBackAsMinusOne) {
    CNTPacket p;
    p << std::uint16_t{2003} << std::uint16_t{0} << _variant_t(true) << _variant_t(false);
    // The wire has a single byte of 1 or 0 after the type, while in memory true is -1 in boolVal,
    // so the reader has to convert and not just copy.
    EXPECT_EQ(testsupport::PacketBytes(p), MaskedWire(2003).U16(VT_BOOL).U8(1).U16(VT_BOOL).U8(0).Bytes());
    CNTPacket back = Reread(p);
    _variant_t t;
    _variant_t f;
    back >> t >> f;
    EXPECT_EQ(t.vt, VT_BOOL);
    EXPECT_EQ(t.boolVal, -1);
    EXPECT_EQ(f.boolVal, 0);
}

TEST(VariantWire, TextsTravelInTheCodePage) {
    // Seven bytes that become five characters, as the first four form two double-byte ones. The
    // space also ends the last hex escape, which would otherwise take in any hex digits after it.
    const char hangul[] = "\xC7\xD1\xB1\xDB ok";
    const _variant_t v(hangul);
    EXPECT_EQ(SysStringLen(v.bstrVal), 5u);
    CNTPacket p;
    p << std::uint16_t{2003} << std::uint16_t{0} << v;
    // The wire carries the same narrow bytes as the source, with a length counted in bytes and not
    // in the five characters of the BSTR.
    EXPECT_EQ(testsupport::PacketBytes(p), MaskedWire(2003).U16(VT_BSTR).Str(hangul).Bytes());
    EXPECT_STREQ(VariantText(RoundTrip(v)), hangul);
    // A string reference is accepted as a string.
    CNTPacket r = MaskedWire(2003).U16(VT_BSTR | VT_BYREF).Str("abc").Packet();
    _variant_t s;
    r >> s;
    EXPECT_EQ(s.vt, VT_BSTR);
    EXPECT_STREQ(VariantText(s), "abc");
}

TEST(VariantWire, ReferencesAreWrittenAsTheValueTheyPointAt) {
    std::int32_t value = 42;
    // A plain tagVARIANT has no constructor to clear it, hence VariantInit. It only points at
    // value, which therefore has to outlive the write; what comes back has lost the VT_BYREF flag.
    tagVARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_I4 | VT_BYREF;
    ref.byref = &value;
    const _variant_t back = RoundTrip(ref);
    EXPECT_EQ(back.vt, VT_I4);
    EXPECT_EQ(back.lVal, 42);
}

TEST(VariantWire, DecimalTravelsAsItsSixteenBytes) {
    _variant_t d;
    DECIMAL dec{};
    dec.scale = 2;
    dec.sign = 0x80;
    dec.Hi32 = 1;
    dec.Lo64 = 0x1122334455667788;
    std::memcpy(static_cast<tagVARIANT*>(&d), &dec, sizeof dec);
    // The DECIMAL covers the whole variant including its type field, so the type must be set after
    // the copy or it would be overwritten with zero.
    d.vt = VT_DECIMAL;
    CNTPacket p;
    p << std::uint16_t{2003} << std::uint16_t{0} << d;
    EXPECT_EQ(p.GetBufSize(), 4 + 2 + 16);
    const _variant_t back = RoundTrip(d);
    EXPECT_EQ(back.vt, VT_DECIMAL);
    EXPECT_EQ(std::memcmp(&back, &d, 16), 0);
}

TEST(VariantWire, TypeWithoutAWireFormIsItsTypeAloneAndTheNextValueStillReads) {
    _variant_t cy;
    cy.vt = VT_CY;
    cy.cyVal = 123456;
    CNTPacket p;
    p << std::uint16_t{2003} << std::uint16_t{0} << cy << _variant_t(std::int16_t{9});
    // The header takes 4 bytes, the currency only its 2-byte type, and the short 2 for its type
    // and 2 for its value.
    EXPECT_EQ(p.GetBufSize(), 4 + 2 + 2 + 2);
    CNTPacket back = Reread(p);
    // Begins as an integer, so ending up VT_EMPTY proves that the read resets the target when the
    // type has no value on the wire.
    _variant_t a(std::int32_t{1});
    _variant_t b;
    back >> a >> b;
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(b.vt, VT_I2);
    EXPECT_EQ(b.iVal, 9);
}

// ---------------------------------------------------------------------------------------------------------
// COLEVariant

TEST(OleVariant, ConstructorsAndAssignmentsPickTheDocumentedTypes) {
    EXPECT_EQ(COLEVariant().vt, VT_EMPTY);
    EXPECT_EQ(COLEVariant(static_cast<unsigned char>(3)).vt, VT_UI1);
    // Any nonzero number made into a VT_BOOL is stored as -1, so 5 does not survive as 5.
    const COLEVariant b(short{5}, VT_BOOL);
    EXPECT_EQ(b.vt, VT_BOOL);
    EXPECT_EQ(b.boolVal, -1);
    EXPECT_EQ(COLEVariant(short{5}).vt, VT_I2);
    EXPECT_EQ(COLEVariant(7L, VT_ERROR).vt, VT_ERROR);
    EXPECT_EQ(COLEVariant(0L, VT_BOOL).boolVal, 0);
    EXPECT_EQ(COLEVariant(7L).vt, VT_I4);
    EXPECT_EQ(COLEVariant(1.5f).vt, VT_R4);
    EXPECT_EQ(COLEVariant(1.5).vt, VT_R8);
    const COLEVariant date(COLEDateTime(45000.25));
    EXPECT_EQ(date.vt, VT_DATE);
    EXPECT_EQ(date.date, 45000.25);

    // What an assignment does depends on the type already held. A VT_BOOL stays one for a short or
    // a long, and a VT_ERROR stays one for a long, but a VT_R4 gives way to the type of the new
    // value.
    COLEVariant v(short{0}, VT_BOOL);
    v = short{9};
    EXPECT_EQ(v.vt, VT_BOOL);
    EXPECT_EQ(v.boolVal, -1);
    v = 3L;
    EXPECT_EQ(v.vt, VT_BOOL);
    COLEVariant e(1L, VT_ERROR);
    e = 8L;
    EXPECT_EQ(e.vt, VT_ERROR);
    EXPECT_EQ(e.lVal, 8);
    COLEVariant f(2.0f);
    f = short{4};
    EXPECT_EQ(f.vt, VT_I2);
    EXPECT_EQ(f.iVal, 4);
}

TEST(OleVariant, EqualityFollowsTheTypeRules) {
    EXPECT_EQ(COLEVariant(short{1}) == COLEVariant(short{1}), 1);
    // The types have to match before the values count, so a short 1 and a long 1 are unequal.
    EXPECT_EQ(COLEVariant(short{1}) == COLEVariant(1L), 0);
    EXPECT_EQ(COLEVariant(1.5) == COLEVariant(1.5), 1);
    COLEVariant n1;
    n1.vt = VT_NULL;
    COLEVariant n2;
    n2.vt = VT_NULL;
    EXPECT_EQ(n1 == n2, 1);
    EXPECT_EQ(COLEVariant(_variant_t("abc")) == _variant_t("abc"), 1);
    EXPECT_EQ(COLEVariant(_variant_t("abc")) == _variant_t("abd"), 0);
    // A shorter text that is a prefix of the other is still different.
    EXPECT_EQ(COLEVariant(_variant_t("abc")) == _variant_t("ab"), 0);

    // Three elements with a lower bound of 0. Only the last one is set, so a comparison has to
    // reach the end of the data to tell 7 from 8; the first two rely on the array being created
    // zeroed.
    const SAFEARRAYBOUND bound{3, 0};
    auto array = [&](std::int32_t last) {
        COLEVariant v;
        v.vt = VT_ARRAY | VT_I4;
        v.parray = SafeArrayCreate(VT_I4, 1, &bound);
        void* data = nullptr;
        SafeArrayAccessData(v.parray, &data);
        static_cast<std::int32_t*>(data)[2] = last;
        SafeArrayUnaccessData(v.parray);
        return v;
    };
    const COLEVariant a = array(7);
    EXPECT_EQ(a == array(7), 1);
    EXPECT_EQ(a == array(8), 0);
    COLEVariant copy(a);
    // A copy gets an array of its own, so the pointers differ while the contents compare equal.
    EXPECT_NE(copy.parray, a.parray);
    EXPECT_EQ(copy == a, 1);
}

// Counts references without deleting itself at zero, because it lives on the stack of the test. It
// begins at 1 for the reference the test itself holds.
struct CountedObject : IUnknown {
    int refs = 1;
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++refs); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--refs); }
};

TEST(OleVariant, CopiesDuplicateStringsAndReferenceObjects) {
    CountedObject object;
    {
        COLEVariant v;
        v.vt = VT_UNKNOWN;
        v.punkVal = &object;
        // Storing the raw pointer takes no reference, yet the variant releases one when it is
        // destroyed, so one is added by hand. The count goes from 2 to 3 with the copy, back to 2,
        // and ends at 1.
        object.AddRef();
        {
            const COLEVariant w(v);
            EXPECT_EQ(object.refs, 3);
        }
        EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 1);

    const _variant_t text("abc");
    const COLEVariant s(text);
    EXPECT_NE(s.bstrVal, text.bstrVal);
}

TEST(OleVariant, AttachDetachAndChangeType) {
    COLEVariant v(12L);
    // Detach hands the content to raw and leaves v empty; Attach then takes it over and empties
    // raw. At each step one variant owns the value, so it is released once.
    tagVARIANT raw = v.Detach();
    EXPECT_EQ(v.vt, VT_EMPTY);
    COLEVariant w;
    w.Attach(raw);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(w.lVal, 12);

    // With no source given, the conversion works in place on the variant's own value: 12 becomes
    // the text "12" and then a 16-bit 12 again.
    w.ChangeType(VT_BSTR);
    EXPECT_EQ(w.vt, VT_BSTR);
    EXPECT_STREQ(VariantText(w), "12");
    w.ChangeType(VT_I2);
    EXPECT_EQ(w.vt, VT_I2);
    EXPECT_EQ(w.iVal, 12);

    COLEVariant half(2.5);
    half.ChangeType(VT_I4);
    EXPECT_EQ(half.lVal, 2);  // halves go to even

    COLEVariant target;
    // Given a source, ChangeType converts that value into the target; 1e10 is far beyond the 32767
    // a VT_I2 can hold.
    COLEVariant big(1e10);
    target.ChangeType(VT_I2, &big);
    EXPECT_EQ(target.vt, VT_EMPTY);  // the conversion failed and left it as it was
}

}  // namespace
