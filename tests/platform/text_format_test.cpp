#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/text_format.h"

namespace {

using platform::FormatNumber;
using platform::FormatText;

struct Row {
    std::string actual;
    std::string expected;
};

void ExpectRows(const std::initializer_list<Row>& rows) {
    int index = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(row.actual, row.expected) << "row " << index;
        ++index;
    }
}

TEST(FormatText, WritesTheConversionsOfTheDialect) {
    const uint64_t twoTo63 = uint64_t{1} << 63;
    ExpectRows({
        {FormatText("%I64u", twoTo63), "9223372036854775808"},
        {FormatText("%I64u", UINT64_MAX), "18446744073709551615"},
        {FormatText("%I64d", INT64_MIN), "-9223372036854775808"},
        {FormatText("%I64x|%I64X", uint64_t{0xDEADBEEFCAFE}, uint64_t{0xABC}), "deadbeefcafe|ABC"},
        {FormatText("%lld %llu", int64_t{-5}, uint64_t{5}), "-5 5"},
        {FormatText("%d %i %u", -42, 7, 42u), "-42 7 42"},
        {FormatText("%ld", 123L), "123"},
        {FormatText("[%5d|%-5d|%05d|%+d|% d]", 42, 42, 42, 42, 42), "[   42|42   |00042|+42| 42]"},
        {FormatText("%x %X %#x %o", 255, 255, 255, 8), "ff FF 0xff 10"},
        {FormatText("%c%c", 'O', 'k'), "Ok"},
        {FormatText("%3c|%-3c|", 'x', 'y'), "  x|y  |"},
        {FormatText("%s, %s!", "Hello", std::string("world")), "Hello, world!"},
        {FormatText("[%6s|%-6s|%.2s]", "abc", std::string_view("abc"), "abc"), "[   abc|abc   |ab]"},
        {FormatText("%.2f %f", 3.14159, 2.5f), "3.14 2.500000"},
        {FormatText("%g %e %E", 0.5, 1234.5, 1234.5), "0.5 1.234500e+03 1.234500E+03"},
        {FormatText("%8.3f|%-8.1f|", 3.14159, 2.0), "   3.142|2.0     |"},
        {FormatText("100%%"), "100%"},
        {FormatText("%*d|%-*d|%.*s", 4, 7, 3, 8, 2, "xyz"), "   7|8  |xy"},
        {FormatText("%*d", -4, 7), "7   "},  // a negative width left-aligns
        {FormatText("no conversions at all"), "no conversions at all"},
        {FormatText(""), ""},
    });
}

TEST(FormatText, ChecksEachConversionAgainstItsArgument) {
    ExpectRows({
        {FormatText("%d", "abc"), "abc"},        // text for a number: written as text
        {FormatText("[%5d]", "ab"), "[   ab]"},  //
        {FormatText("%f", "1.5"), "1.5"},        //
        {FormatText("%s", 42), "42"},            // a number for text: written in decimal
        {FormatText("%s", -42LL), "-42"},        //
        {FormatText("%s", 4000000000u), "4000000000"},
        {FormatText("%s", 0.25), "0.25"},  //
        {FormatText("%d", 3.9), "3"},      // a float for an integer: truncated
        {FormatText("%d", -3.9), "-3"},    //
        {FormatText("%d", NAN), "0"},      //
        {FormatText("%I64d", 1e300), "9223372036854775807"},
        {FormatText("%f", 2), "2.000000"},  // an integer for a float: converted
        {FormatText("%.1f", UINT64_MAX), "18446744073709551616.0"},
        {FormatText("%d", int64_t{5000000000}), "5000000000"},  // a 64-bit value under %d: not cut
        {FormatText("%u", -1), "4294967295"},                   // the C rules where the widths agree
        {FormatText("%d", 4294967295u), "-1"},                  //
        {FormatText("%I64u", -1), "18446744073709551615"},
        {FormatText("%I64d", 4294967295u), "4294967295"},
        {FormatText("%hd", 70000), "4464"},             // an explicit narrowing is kept
        {FormatText("%hhu", 511), "255"},               //
        {FormatText("%c", "\xC7\xD1xyz"), "\xC7\xD1"},  // text for %c: its first character
        {FormatText("%c", 0x141), "A"},                 //
        {FormatText("%s", nullptr), "(null)"},          //
        {FormatText("%s", static_cast<const char*>(nullptr)), "(null)"},
        {FormatText("%c", static_cast<char>(-57)), "\xC7"},
    });
}

TEST(FormatText, MissingExtraAndUnknownAreHarmless) {
    ExpectRows({
        {FormatText("%d and %s and %I64u."), " and  and ."},  // missing: nothing written
        {FormatText("%d and %s", 1), "1 and "},               //
        {FormatText("[%5s]"), "[]"},                          //
        {FormatText("%d", 1, 2, "three"), "1"},               // extra: ignored
        {FormatText("%n%d", 5), "%n5"},                       // never writes through an argument
        {FormatText("%p", 5), "%p"},                          //
        {FormatText("%q%d", 5), "%q5"},                       //
        {FormatText("100%", 5), "100%"},                      // a lone % at the end
        {FormatText("%-08.3", 5), "%-08.3"},                  // cut off inside the conversion
        {FormatText("%*d"), ""},                              //
        {FormatText("%*d", "wide", 5), "5"},                  // text as a width counts as 0
    });
}

TEST(FormatText, KeepsDoubleByteCharactersWhole) {
    const std::string hangul = "\xC7\xD1\xB1\xDB";  // "한글"
    ExpectRows({
        {FormatText("%.3s|", hangul), "\xC7\xD1|"},  // a precision never splits a character
        {FormatText("%.4s|", hangul), hangul + "|"},
        {FormatText("%.1s|", hangul), "|"},
        {FormatText(hangul + " %d", 5), hangul + " 5"},
        // 0xB0 takes the '%' after it as its trail byte, so there is no conversion here.
        {FormatText("\xB0%d", 5), "\xB0%d"},
        {FormatText("%s", "100%d"), "100%d"},  // text in an argument is never a format
    });
}

TEST(FormatText, FieldSizesAreBounded) {
    EXPECT_EQ(FormatText("%99999999999d", 1).size(), 4096u);
    EXPECT_EQ(FormatText("%*d", INT_MAX, 1).size(), 4096u);
    EXPECT_EQ(FormatText("%.*f", INT_MAX, 1.0).size(), 4098u);
    EXPECT_EQ(FormatText("%.*s", -1, "abc"), "abc");  // a negative precision is none
    EXPECT_EQ(FormatText("%f", 1e308).size(), 316u);
}

TEST(FormatNumber, GroupsThousandsAndBracketsNegatives) {
    struct Case {
        int32_t value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1, "(1)"},
        {-999, "(999)"},
        {-1234, "(1,234)"},
        {1234567, "1,234,567"},
        {100000, "100,000"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "(2,147,483,648)"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value), c.expected) << c.value;
}

}  // namespace
