/*
 * Checks a copy-on-write byte string from its shared blocks up to searching, editing, formatting
 * and raw buffer access. Sharing is observed through equal character pointers, so a test can tell
 * a shared block from a copy with the same text. Writes, locks and raw buffer requests are
 * expected to give a string its own block, while calls that change nothing are expected to leave
 * the sharing alone. Many cases use CP949 double-byte characters whose trail byte equals an ASCII
 * letter, which catches code that steps by bytes instead of characters.
 */
#include "netlib/cstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Two strings share a block when their character pointers are the same.
bool Shares(const CString& a, const CString& b) {
    // The casts matter: comparing the CString objects themselves would compare text, and equal
    // text in two separate blocks would pass as shared.
    return static_cast<const char*>(a) == static_cast<const char*>(b);
}

std::string Str(const CString& s) {
    // Passing the length keeps whatever follows an embedded zero; building from the pointer alone
    // would cut the text there.
    return std::string(static_cast<const char*>(s), s.GetLength());
}

// "가" and "나" in CP949; their trail bytes (0xA1, 0xAA) and the trail byte 0x41 of "\x81\x41" matter below.
const char kGa[] = "\xB0\xA1";
const char kTrailA[] = "\x81\x41";  // a double-byte character whose trail byte is 'A'

TEST(CStringBlocks, EmptyStringsPointAtOneSharedZeroByte) {
    CString a, b("");
    const char* p = a;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*p, '\0');
    EXPECT_TRUE(Shares(a, b));
    EXPECT_EQ(a.GetAllocLength(), 0);
    // The cast picks the char constructor, since a bare nullptr would fit the wchar_t one as well.
    CString nullText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(Shares(a, nullText));
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CStringBlocks, CopiesShareUntilOneIsWritten) {
    CString a("hello");
    CString b(a);
    CString c;
    c = a;
    EXPECT_TRUE(Shares(a, b));
    EXPECT_TRUE(Shares(a, c));
    // The first write to a shared block has to move b to its own block, leaving a and c together
    // on the old one.
    b.SetAt(0, 'j');
    EXPECT_EQ(Str(a), "hello");
    EXPECT_EQ(Str(b), "jello");
    EXPECT_TRUE(Shares(a, c));
    c += "!";
    EXPECT_EQ(Str(a), "hello");
    EXPECT_EQ(Str(c), "hello!");
}

TEST(CStringBlocks, AllocationIsExactAndShrinkingKeepsRoom) {
    CString s("abc");
    EXPECT_EQ(s.GetAllocLength(), 3);
    // Growth adds no spare room: 3 + 2 characters give an allocation of exactly 5.
    s += "de";
    EXPECT_EQ(s.GetAllocLength(), 5);
    // Deleting three of the five characters shortens the text to 2 but keeps the block of 5;
    // FreeExtra is what gives the room back.
    s.Delete(0, 3);
    EXPECT_EQ(Str(s), "de");
    EXPECT_EQ(s.GetAllocLength(), 5);
    s.FreeExtra();
    EXPECT_EQ(s.GetAllocLength(), 2);
    EXPECT_EQ(Str(s), "de");
}

TEST(CStringBlocks, LockedStringsAreCopiedNotShared) {
    CString a("locked");
    a.LockBuffer();
    // A locked block may not gain a second holder, so both the copy constructor and the assignment
    // below must copy the characters.
    CString b(a);
    EXPECT_FALSE(Shares(a, b));
    CString c("x");
    c = a;
    EXPECT_FALSE(Shares(a, c));
    EXPECT_EQ(Str(c), "locked");
    // Assigning into a locked string copies the characters into its own block.
    const char* own = a;
    // The 5 characters of "other" fit into the 6 of "locked", so the pointer handed out earlier
    // can stay valid.
    a = CString("other");
    EXPECT_EQ(static_cast<const char*>(a), own);
    EXPECT_EQ(Str(a), "other");
    a.UnlockBuffer();
    CString d(a);
    EXPECT_TRUE(Shares(a, d));
}

TEST(CStringBlocks, EmptyOnALockedStringKeepsTheBlock) {
    CString a("text");
    a.LockBuffer();
    const char* own = a;
    a.Empty();
    EXPECT_EQ(static_cast<const char*>(a), own);
    EXPECT_EQ(a.GetLength(), 0);
    a.UnlockBuffer();
    a = "abcd";
    // Without the lock, Empty gives up the block altogether, hence the allocation length of 0
    // instead of 4.
    a.Empty();
    EXPECT_EQ(a.GetAllocLength(), 0);
}

TEST(CStringBlocks, SelfReferencesSurviveReallocation) {
    CString s("abc");
    // The appended characters lie in the very block that is outgrown, so they must be copied
    // before that block is let go.
    s += s;
    EXPECT_EQ(Str(s), "abcabc");
    s = static_cast<const char*>(s) + 3;
    EXPECT_EQ(Str(s), "abc");
    // The text goes into itself at index 1: "a" + "abc" + "bc" gives "aabcbc".
    s.Insert(1, static_cast<const char*>(s));
    EXPECT_EQ(Str(s), "aabcbc");
    CString t("xyz");
    // Both arguments point into t: the old text is "yz" and the new one "xyz", so "x" + "xyz"
    // results.
    t.Replace(static_cast<const char*>(t) + 1, static_cast<const char*>(t));
    EXPECT_EQ(Str(t), "xxyz");
    CString f("ab");
    // The arguments are f's own characters, so formatting must finish reading them before f's text
    // is overwritten.
    f.Format("%s-%s", static_cast<const char*>(f), static_cast<const char*>(f));
    EXPECT_EQ(Str(f), "ab-ab");
}

TEST(CStringBlocks, CopiesOnManyThreadsKeepCountsRight) {
    CString shared("a text shared between threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // All four threads raise and lower the holder count of the same block. Every hundredth
        // round also writes, which makes other leave the shared block while the remaining threads
        // still use it.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 2000; ++i) {
                CString copy(shared);
                CString other;
                other = copy;
                if (i % 100 == 0) other += "x";
            }
        });
    }
    for (auto& th : threads) th.join();
    CString after(shared);
    // This write must still see a second holder. A count that came out too low would let it change
    // the block in place, and shared would then begin with 'A'.
    after.SetAt(0, 'A');
    EXPECT_EQ(Str(shared), "a text shared between threads");
}

TEST(CStringConstruct, RepeatAndWideForms) {
    EXPECT_EQ(Str(CString('x', 3)), "xxx");
    EXPECT_TRUE(CString('x', 0).IsEmpty());
    EXPECT_TRUE(CString('x', -2).IsEmpty());
    EXPECT_EQ(Str(CString(L"abc")), "abc");
    EXPECT_EQ(Str(CString(L"\uAC00")), kGa);  // U+AC00 is 0xB0A1 in CP949
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    // With an explicit length the embedded zero is ordinary text, so the result has 3 characters
    // and not 1.
    CString counted(L"a\0b", 3);
    EXPECT_EQ(counted.GetLength(), 3);
    EXPECT_EQ(Str(counted), std::string("a\0b", 3));
    EXPECT_TRUE(CString(L"abc", 0).IsEmpty());
    CString assigned;
    assigned = L"wide";
    EXPECT_EQ(Str(assigned), "wide");
}

TEST(CStringAccess, IndicesOutsideTheTextAreRefused) {
    CString s("abc");
    EXPECT_EQ(s.GetAt(1), 'b');
    EXPECT_EQ(s[2], 'c');
    EXPECT_EQ(s.GetAt(3), '\0');
    EXPECT_EQ(s.GetAt(-1), '\0');
    EXPECT_EQ(s.GetAt(INT_MAX), '\0');
    CString copy(s);
    // A refused index must be rejected before the block is made private, otherwise a write that
    // does nothing would still end the sharing with copy.
    s.SetAt(3, 'x');
    s.SetAt(-1, 'x');
    EXPECT_EQ(Str(s), "abc");
    EXPECT_TRUE(Shares(s, copy));
}

TEST(CStringCompare, OrdersByByteAndFoldsOnlySingleByteLetters) {
    // Byte order puts 'B' (0x42) before 'a' (0x61), although the alphabet has them the other way
    // round.
    EXPECT_LT(CString("B").Compare("a"), 0);
    EXPECT_EQ(CString("a").CompareNoCase("A"), 0);
    EXPECT_EQ(CString("HeLLo").CompareNoCase("hello"), 0);
    EXPECT_GT(CString("abd").CompareNoCase("ABC"), 0);
    // The trail byte 'A' of a double-byte character is no letter: it must not fold to 'a'.
    EXPECT_NE(CString(kTrailA).CompareNoCase("\x81\x61"), 0);
    // Bytes compare as unsigned values: the lead byte 0xB0 is above 'z' (0x7A), while as a signed
    // char it would be negative and sort first.
    EXPECT_GT(CString(kGa).Compare("z"), 0);
    CString a("abc");
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != "abd");
    EXPECT_TRUE("abb" < a);
    EXPECT_TRUE(a < CString("abd"));
    EXPECT_TRUE(a <= "abc");
    EXPECT_TRUE("abd" > a);
    EXPECT_TRUE(a >= "abc");
    EXPECT_EQ(a.Collate("abc"), 0);
    EXPECT_EQ(a.CollateNoCase("ABC"), 0);
}

TEST(CStringConcat, ResultsAreExactAndNullCountsAsEmpty) {
    CString a("ab");
    CString sum = a + "cd";
    EXPECT_EQ(Str(sum), "abcd");
    EXPECT_EQ(sum.GetAllocLength(), 4);
    EXPECT_EQ(Str("x" + a), "xab");
    EXPECT_EQ(Str(a + 'c'), "abc");
    EXPECT_EQ(Str('c' + a), "cab");
    EXPECT_EQ(Str(a + static_cast<const char*>(nullptr)), "ab");
    // Joining two empty strings must end up without an allocation, like a default-constructed
    // string.
    EXPECT_EQ((CString() + "").GetAllocLength(), 0);
    a += 'c';
    a += static_cast<const char*>(nullptr);
    EXPECT_EQ(Str(a), "abc");
}

TEST(CStringExtract, MidLeftRightClampAndShareWholeResults) {
    CString abcd("abcd"), abc("abc"), ab("ab");
    // A negative start becomes 0 and the count stays as given, so Mid(-3, 2) yields two characters
    // rather than none.
    EXPECT_EQ(Str(abcd.Mid(-3, 2)), "ab");
    EXPECT_EQ(Str(ab.Mid(2)), "");
    EXPECT_EQ(Str(abc.Mid(5, 2)), "");
    EXPECT_TRUE(Shares(abc.Mid(0, 10), abc));
    // 1 + INT_MAX does not fit an int, so the count has to be clamped without forming that sum.
    EXPECT_EQ(Str(abcd.Mid(1, INT_MAX)), "bcd");
    EXPECT_EQ(Str(abcd.Mid(INT_MAX, INT_MAX)), "");
    EXPECT_EQ(Str(abcd.Mid(INT_MIN)), "abcd");
    EXPECT_EQ(Str(abcd.Left(2)), "ab");
    EXPECT_EQ(Str(abcd.Left(-1)), "");
    EXPECT_TRUE(Shares(abcd.Left(9), abcd));
    EXPECT_EQ(Str(abcd.Right(3)), "bcd");
    EXPECT_TRUE(Shares(abcd.Right(4), abcd));
}

TEST(CStringExtract, SpansWalkWholeCharacters) {
    CString s("aabxc");
    EXPECT_EQ(Str(s.SpanIncluding("ab")), "aab");
    EXPECT_EQ(Str(s.SpanExcluding("xc")), "aab");
    CString mixed(std::string(kGa).append("ab").c_str());
    EXPECT_EQ(Str(mixed.SpanIncluding(kGa)), kGa);
    EXPECT_EQ(Str(mixed.SpanExcluding("a")), kGa);
}

// One call of Find: start and expected are byte offsets, and -1 stands for no match.
struct FindCase {
    const char* text;
    char ch;
    int start;
    int expected;
};

TEST(CStringSearch, FindCharacter) {
    // A negative start is refused, not clamped: 'a' sits at 0 in "abc", yet a start of -1 gives
    // -1. The last text is split into two literals because the hex escape would otherwise swallow
    // the following 'A' as another digit.
    const FindCase cases[] = {
        {"abc", 'c', 3, -1},
        {"abc", 'c', 0, 2},
        {"abcabc", 'a', 1, 3},
        {"abc", 'a', -1, -1},
        {"abc", 'z', 0, -1},
        {"\x81\x41"
         "A",
         'A', 0, 2},  // the trail byte 'A' is not a match
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CString(c.text).Find(c.ch, c.start), c.expected) << c.text << " " << c.ch << " " << c.start;
    }
    EXPECT_EQ(CString("abc").Find('b'), 1);
}

TEST(CStringSearch, FindTextReverseFindAndFindOneOf) {
    CString abc("abc");
    // An empty search text matches even at the end of the text, so start 3 is a hit in "abc" and
    // start 4 is not.
    EXPECT_EQ(abc.Find("", 3), 3);
    EXPECT_EQ(abc.Find("", 4), -1);
    EXPECT_EQ(abc.Find("bc"), 1);
    EXPECT_EQ(abc.Find("bc", 2), -1);
    EXPECT_EQ(abc.Find("b", -1), -1);
    EXPECT_EQ(CString("\x81\x41"
                      "A")
                  .Find("A"),
              2);
    EXPECT_EQ(CString("a.b.c").ReverseFind('.'), 3);
    EXPECT_EQ(CString("abc").ReverseFind('z'), -1);
    EXPECT_EQ(CString("\x81\x41"
                      "xA")
                  .ReverseFind('A'),
              3);
    // The earliest position in the text wins, not the order of the set: the comma at 5 comes
    // before the space at 6.
    EXPECT_EQ(CString("hello, world").FindOneOf(" ,"), 5);
    EXPECT_EQ(CString("\x81\x41"
                      "A")
                  .FindOneOf("A"),
              2);
}

TEST(CStringModify, InsertClampsTheIndex) {
    CString ab("ab");
    // Insert returns the new length, and an index behind the end appends.
    EXPECT_EQ(ab.Insert(10, 'x'), 3);
    EXPECT_EQ(Str(ab), "abx");
    CString ab2("ab");
    EXPECT_EQ(ab2.Insert(-5, "xy"), 4);
    EXPECT_EQ(Str(ab2), "xyab");
    // Inserting nothing still reports the current length, here 4.
    EXPECT_EQ(ab2.Insert(2, ""), 4);
    EXPECT_EQ(ab2.Insert(2, static_cast<const char*>(nullptr)), 4);
    CString empty;
    EXPECT_EQ(empty.Insert(0, 'q'), 1);
    EXPECT_EQ(Str(empty), "q");
}

TEST(CStringModify, DeleteRemovesOnlyWhatIsThere) {
    // Delete reports the length from before the removal, so 4 is expected in all rows. A negative
    // index counts as 0 with the count unchanged: (-3, 1) removes only the 'a'. The INT_MAX row
    // would overflow if index and count were simply added.
    struct {
        int index, count;
        const char* result;
    } cases[] = {{1, 2, "ad"},   {4, 1, "abcd"}, {2, 100, "ab"},
                 {-3, 1, "bcd"}, {0, 0, "abcd"}, {1, INT_MAX, "a"}};
    for (const auto& c : cases) {
        CString s("abcd");
        EXPECT_EQ(s.Delete(c.index, c.count), 4);
        EXPECT_EQ(Str(s), c.result) << c.index << "," << c.count;
    }
}

TEST(CStringModify, ReplaceText) {
    // Matches do not overlap, so "aaaaa" holds "aa" twice and keeps its last 'a'. Inserted text is
    // not searched again, or replacing "a" by "aa" would never end. An empty old text matches
    // nothing, and a null new text deletes the matches.
    struct {
        const char* text;
        const char* oldText;
        const char* newText;
        int count;
        const char* result;
    } cases[] = {
        {"aaaaa", "aa", "b", 2, "bba"},
        {"aa", "a", "aa", 2, "aaaa"},
        {"abc", "", "x", 0, "abc"},
        {"abc", "x", "y", 0, "abc"},
        {"a-b-c", "-", nullptr, 2, "abc"},
        {"\x81\x41"
         "A",
         "A", "z", 1,
         "\x81\x41"
         "z"},
    };
    for (const auto& c : cases) {
        CString s(c.text);
        EXPECT_EQ(s.Replace(c.oldText, c.newText), c.count) << c.text;
        EXPECT_EQ(Str(s), c.result) << c.text;
    }
    CString s("abc");
    EXPECT_EQ(s.Replace(static_cast<const char*>(nullptr), "x"), 0);
}

TEST(CStringModify, ReplaceDoesNotUnshareWhenNothingMatches) {
    CString a("abc");
    CString b(a);
    // Matches must be looked for before a private block is made; only a hit justifies the copy.
    EXPECT_EQ(a.Replace("x", "y"), 0);
    EXPECT_TRUE(Shares(a, b));
    EXPECT_EQ(a.Replace('q', 'q'), 0);
    EXPECT_TRUE(Shares(a, b));
}

TEST(CStringModify, ReplaceNeverSpansAnEmbeddedZero) {
    CString s;
    // The length is already 5 after this call, so ReleaseBuffer is not needed; without an argument
    // it would measure the text up to the embedded zero and lose the second "ab".
    char* p = s.GetBufferSetLength(5);
    std::memcpy(p, "ab\0ab", 5);
    // The pieces on both sides of the zero are searched separately: 2 + 1 + 2 characters become 3
    // + 1 + 3.
    EXPECT_EQ(s.Replace("ab", "xyz"), 2);
    EXPECT_EQ(s.GetLength(), 7);
    EXPECT_EQ(Str(s), std::string("xyz\0xyz", 7));
    CString t;
    std::memcpy(t.GetBufferSetLength(3), "a\0b", 3);
    EXPECT_EQ(t.Replace("a\0b", "q"), 1);  // only "a" is searched for
}

TEST(CStringModify, ReplaceCharRemoveAndCase) {
    CString s("banana");
    EXPECT_EQ(s.Remove('a'), 3);
    EXPECT_EQ(Str(s), "bnn");
    CString r("a.b.c");
    EXPECT_EQ(r.Replace('.', '/'), 2);
    EXPECT_EQ(Str(r), "a/b/c");
    CString lower(std::string("AB").append(kTrailA).c_str());
    // Only the two real letters change; folding the trail byte 'A' would turn the last character
    // into a different one.
    lower.MakeLower();
    EXPECT_EQ(Str(lower), std::string("ab").append(kTrailA));
    lower.MakeUpper();
    EXPECT_EQ(Str(lower), std::string("AB").append(kTrailA));
    CString rev(std::string("ab").append(kGa).c_str());
    // Characters change places but their bytes do not: "a", "b", 0xB0 0xA1 becomes 0xB0 0xA1, "b",
    // "a".
    rev.MakeReverse();
    EXPECT_EQ(Str(rev), std::string(kGa).append("ba"));
    CString dbl(std::string(kTrailA).append("A").c_str());
    EXPECT_EQ(dbl.Remove('A'), 1);
    EXPECT_EQ(Str(dbl), kTrailA);
}

TEST(CStringTrim, RightCharCutsAtTheFirstOccurrence) {
    // The form taking one character drops everything from its first occurrence on, unlike the
    // white space and set forms, which take only a trailing run. "abc.def.gz" loses ".def.gz", and
    // ".abc" loses all its text.
    struct {
        const char* text;
        const char* result;
    } cases[] = {{"abc.def.gz", "abc"}, {"abc", "abc"}, {".abc", ""}};
    for (const auto& c : cases) {
        CString s(c.text);
        s.TrimRight('.');
        EXPECT_EQ(Str(s), c.result);
    }
}

TEST(CStringTrim, WhiteSpaceAndSets) {
    CString r("  a b  ");
    r.TrimRight();
    EXPECT_EQ(Str(r), "  a b");
    CString l("  a b  ");
    l.TrimLeft();
    EXPECT_EQ(Str(l), "a b  ");
    CString set("xyaxbyx");
    set.TrimLeft("xy");
    EXPECT_EQ(Str(set), "axbyx");
    // Trimming stops at the first character outside the set: 'x' and 'y' go from the end, 'b'
    // stops it, and the inner 'x' stays.
    set.TrimRight("xy");
    EXPECT_EQ(Str(set), "axb");
    CString ch("--a--");
    ch.TrimLeft('-');
    EXPECT_EQ(Str(ch), "a--");
    // A trail byte that happens to be in the set is part of its character and stays.
    CString dbl(std::string("A").append(kTrailA).c_str());
    dbl.TrimRight("A");
    EXPECT_EQ(Str(dbl), std::string("A").append(kTrailA));
    CString shared("abc");
    CString copy(shared);
    // An empty set trims nothing, so the block must stay shared.
    shared.TrimLeft("");
    EXPECT_TRUE(Shares(shared, copy));
}

TEST(CStringFormat, FormatsAndSizesTheBlockExactly) {
    CString s;
    s.Format("%5.2f", 3.14159);
    EXPECT_EQ(Str(s), " 3.14");
    s.Format("%d-%s-%c-%x", -42, "mid", 'q', 255u);
    EXPECT_EQ(Str(s), "-42-mid-q-ff");
    // Being volatile, the pointer is not known as null to the compiler's format checks.
    const char* volatile nullText = nullptr;
    s.Format("%s", nullText);
    EXPECT_EQ(Str(s), "(null)");
    std::string big(5000, 'z');
    s.Format("[%s]", big.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    EXPECT_GE(s.GetAllocLength(), 5002);
    // This needs 301 digits, the point and 300 decimals, 602 characters in all; snprintf with a
    // null buffer supplies the same count.
    s.Format("%.300f", 1e300);
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::snprintf(nullptr, 0, "%.300f", 1e300)));
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringFormat, FormatMessageInsertsByNumber) {
    CString s("unchanged");
    // Inserts go by number, so the second argument can come first and be used twice; the part
    // between exclamation marks is its printf format, and "%%" gives one percent sign.
    s.FormatMessageA("%2 then %1!d! and %2%%", 7, "two");
    EXPECT_EQ(Str(s), "two then 7 and two%");
    // "%0" ends the message, so the text behind it is dropped.
    s.FormatMessageA("cut%0here");
    EXPECT_EQ(Str(s), "cut");
    s = "unchanged";
    // A width taken from an argument is refused, as is the "n" format below, and a refused message
    // leaves the old text in place.
    s.FormatMessageA("%1!*d!", 3, 4);
    EXPECT_EQ(Str(s), "unchanged");
    s.FormatMessageA("%1!n!", nullptr);
    EXPECT_EQ(Str(s), "unchanged");
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer) {
    CString s("ab");
    CString shared(s);
    // The caller will write through a raw pointer, so the block must become private here; the text
    // and its length of 2 are carried over.
    char* p = s.GetBuffer(10);
    EXPECT_FALSE(Shares(s, shared));
    EXPECT_GE(s.GetAllocLength(), 10);
    EXPECT_EQ(s.GetLength(), 2);
    std::strcpy(p, "abcdefgh");
    // Without an argument the length is found by looking for the terminator that strcpy wrote,
    // here at 8.
    s.ReleaseBuffer();
    EXPECT_EQ(Str(s), "abcdefgh");
    s.GetBuffer(0);
    s.ReleaseBuffer(3);
    EXPECT_EQ(Str(s), "abc");
    // A length past the block, or a text without terminator, stays inside the block.
    s.ReleaseBuffer(1000);
    EXPECT_LE(s.GetLength(), s.GetAllocLength());
    CString e;
    // Even an empty string asked for no room must hand out a readable terminator.
    EXPECT_EQ(*e.GetBuffer(0), '\0');
    e.ReleaseBuffer();
    EXPECT_TRUE(e.IsEmpty());
    char* q = e.GetBufferSetLength(4);
    std::memcpy(q, "wxyz", 4);
    EXPECT_EQ(Str(e), "wxyz");
    e.SetLength(2);
    EXPECT_EQ(e.GetLength(), 2);
    // A length beyond the block is clamped to the allocation, not grown to 99.
    e.SetLength(99);
    EXPECT_EQ(e.GetLength(), e.GetAllocLength());
}

TEST(CStringMisc, OemConversionsKeepCp949Bytes) {
    CString s(std::string("a").append(kGa).c_str());
    s.CharToOemA();
    s.OemToCharA();
    EXPECT_EQ(Str(s), std::string("a").append(kGa));
}

}  // namespace
