/*
 * Implements a byte string for code page 949 text whose copies share one counted block until one
 * of them is written. The text pointer aims just behind a header holding the reference count,
 * length and room. Edits such as Insert first make the block private with CopyBeforeWrite, then
 * keep length and terminator in step. A count of -1 marks the static empty block or a locked
 * buffer; neither is shared by counting. Searches and trims walk from the front by whole
 * characters, since a trail byte can look like an ASCII letter. After writing through GetBuffer,
 * callers finish with ReleaseBuffer.
 */
#include "netlib/cstring.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "platform/cp949.h"

namespace {

using platform::cp949::IsLeadByte;

// Length of the character at p; a lead byte with nothing behind it inside [p, end) stands alone.
inline int CharLen(const char* p, const char* end) {
    // p must lie before end, because the byte there is read first; a cut-off lead byte still
    // advances a walk by one, so loops end.
    return (IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end) ? 2 : 1;
}

inline bool IsWhite(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A trim set only ever matches single-byte characters.
inline bool InTrimSet(const char* set, const char* p, int clen) {
    // strchr also matches the terminator of the set, so a zero byte is ruled out first.
    return clen == 1 && *p != '\0' && std::strchr(set, *p) != nullptr;
}

// Whole-character membership, for spans and FindOneOf.
bool InCharSet(const char* set, const char* p, int clen) {
    // Both sides are compared as whole characters, so a single-byte character cannot match the
    // trail byte of a double-byte one in the set.
    const char* end = set + std::strlen(set);
    for (const char* s = set; s < end;) {
        int slen = CharLen(s, end);
        if (slen == clen && std::memcmp(s, p, clen) == 0) return true;
        s += slen;
    }
    return false;
}

// First occurrence of needle that starts on a character boundary in [from, end), or null.
const char* FindOnBoundary(const char* from, const char* end, const char* needle, int needleLen) {
    // The walk includes end itself, where only an empty needle can match. With a lead byte
    // followed by 0x41, a search for "A" steps over both bytes and does not report the trail byte.
    for (const char* q = from; q <= end;) {
        if (end - q >= needleLen && std::memcmp(q, needle, needleLen) == 0) return q;
        if (q == end) break;
        q += CharLen(q, end);
    }
    return nullptr;
}

constexpr int kMaxLength = 0x7fffffff - 64;

// Adds in 64 bits, since two valid int lengths can exceed int before the limit is tested.
int AddLengths(int64_t a, int64_t b) {
    int64_t sum = a + b;
    if (sum < 0 || sum > kMaxLength) throw std::bad_alloc();
    return static_cast<int>(sum);
}

struct EmptyBlock {
    CStringData header;
    char text[4];
};
static_assert(offsetof(EmptyBlock, text) == sizeof(CStringData));

// Never written: every write path checks for it first.
EmptyBlock g_emptyBlock = {{-1, 0, 0}, {0, 0, 0, 0}};

inline CStringData* EmptyData() {
    return &g_emptyBlock.header;
}

inline int32_t LoadRefs(CStringData* d) {
    return std::atomic_ref<int32_t>(d->refCount).load(std::memory_order_acquire);
}
inline void StoreRefs(CStringData* d, int32_t v) {
    std::atomic_ref<int32_t>(d->refCount).store(v, std::memory_order_release);
}

// Converts `count` wide characters to code page 949; a character without a form there becomes '?'.
// Returns the bytes written, at most `room`.
int WideToMultiByte(const wchar_t* src, int count, char* dst, int room) {
    // Feeds iconv one wide character at a time, so a failure costs exactly that character: A, an
    // unmappable one and B give A?B.
    iconv_t cd = iconv_open("CP949", "WCHAR_T");
    int written = 0;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (int i = 0; i < count && written < room; ++i)
            dst[written++] = (src[i] >= 0 && src[i] < 0x80) ? static_cast<char>(src[i]) : '?';
        return written;
    }
    for (int i = 0; i < count && written < room; ++i) {
        char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(src + i));
        size_t inLeft = sizeof(wchar_t);
        char* out = dst + written;
        size_t outLeft = static_cast<size_t>(room - written);
        size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        if (r == static_cast<size_t>(-1)) {
            // Too little room for a double-byte result ends the conversion, so no half character
            // is written.
            if (errno == E2BIG) break;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            dst[written++] = '?';
            continue;
        }
        written = static_cast<int>(out - dst);
    }
    iconv_close(cd);
    return written;
}

bool PointsInto(const char* p, const char* begin, const char* end) {
    // less_equal orders unrelated pointers consistently, which the built-in operators do not
    // promise. The end is included, so a pointer to the terminator of a full block counts as
    // inside.
    std::less_equal<const char*> le;
    return p != nullptr && le(begin, p) && le(p, end);
}

}  // namespace

// ---- construction and lifetime ----

void CString::Init() {
    // Only redirects the pointer; a block held before must already be released or saved by the
    // caller.
    m_pchData = EmptyData()->data();
}

CString::CString() {
    Init();
}

CString::CString(const CString& src) {
    CStringData* d = src.GetData();
    // A negative count means the empty block or a locked buffer. A locked one is copied, so writes
    // through its raw pointer never show up in the copy.
    if (LoadRefs(d) >= 0) {
        std::atomic_ref<int32_t>(d->refCount).fetch_add(1, std::memory_order_relaxed);
        m_pchData = src.m_pchData;
    } else {
        Init();
        if (d->dataLength > 0) {
            AllocBuffer(d->dataLength);
            std::memcpy(m_pchData, src.m_pchData, d->dataLength);
        }
    }
}

CString::CString(char ch, int repeat) {
    Init();
    if (repeat >= 1) {
        AllocBuffer(repeat);
        std::memset(m_pchData, ch, repeat);
    }
}

CString::CString(const char* psz) {
    Init();
    int len = SafeStrlen(psz);
    if (len != 0) {
        AllocBuffer(len);
        std::memcpy(m_pchData, psz, len);
    }
}

CString::CString(const wchar_t* psz) {
    Init();
    if (psz == nullptr || *psz == L'\0') return;
    size_t n = std::wcslen(psz);
    // Each wide character may take two bytes, so the count is limited to half the longest length
    // and the doubling below cannot overflow.
    if (n > static_cast<size_t>(kMaxLength / 2)) throw std::bad_alloc();
    int count = static_cast<int>(n);
    AllocBuffer(count * 2);
    int produced = WideToMultiByte(psz, count, m_pchData, count * 2);
    // Fewer bytes than reserved may be produced: three ASCII characters reserve 6 and fill 3. The
    // zero lets ReleaseBuffer measure the length.
    m_pchData[produced] = '\0';
    ReleaseBuffer(-1);
}

CString::CString(const wchar_t* pch, int count) {
    Init();
    if (pch == nullptr || count <= 0) return;
    if (count > kMaxLength / 2) throw std::bad_alloc();
    AllocBuffer(count * 2);
    int produced = WideToMultiByte(pch, count, m_pchData, count * 2);
    // Passing the exact byte count keeps zeros inside the counted source, which measuring would
    // cut off.
    ReleaseBuffer(produced);
}

CString::~CString() {
    Release(GetData());
}

// Replaces the pointer without releasing the old block, so callers must release it first or
// remember it. The length is set to len at once, while the text stays uninitialised up to the
// terminator.
void CString::AllocBuffer(int len) {
    if (len < 0 || len > kMaxLength) throw std::bad_alloc();
    if (len == 0) {
        Init();
        return;
    }
    void* raw = ::operator new(sizeof(CStringData) + static_cast<size_t>(len) + 1);
    auto* d = static_cast<CStringData*>(raw);
    d->refCount = 1;
    d->dataLength = len;
    d->allocLength = len;
    d->data()[len] = '\0';
    m_pchData = d->data();
}

void CString::FreeData(CStringData* data) {
    ::operator delete(data);
}

void CString::Release(CStringData* data) {
    if (data == EmptyData()) return;
    // The last owner frees: 2 becomes 1 and the block stays, 1 becomes 0 and it goes. A locked
    // block has one owner and falls from -1 to -2, which frees it too.
    if (std::atomic_ref<int32_t>(data->refCount).fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
        FreeData(data);
}

void CString::Release() {
    Release(GetData());
    Init();
}

int CString::SafeStrlen(const char* psz) {
    if (psz == nullptr) return 0;
    size_t n = std::strlen(psz);
    if (n > static_cast<size_t>(kMaxLength)) throw std::bad_alloc();
    return static_cast<int>(n);
}

// The block must be private and len within its room. The empty block is skipped because unrelated
// strings point at it.
void CString::SetDataLength(int len) {
    CStringData* d = GetData();
    if (d == EmptyData()) return;
    d->dataLength = len;
    m_pchData[len] = '\0';
}

void CString::CutAt(int index) {
    SetDataLength(index);
}

void CString::CopyBeforeWrite() {
    CStringData* d = GetData();
    // Only counts above 1 need a copy; a sole owner and a locked buffer are edited in place.
    if (LoadRefs(d) > 1) {
        // Copy first and let go of the shared block afterwards, so another owner's release cannot
        // free it under the copy.
        int len = d->dataLength;
        // The new block has room for the text alone, so spare room of the shared one is lost and
        // allocLength must be read after this call.
        AllocBuffer(len);
        if (len > 0) std::memcpy(m_pchData, d->data(), len);
        Release(d);
    }
}

// Gives up the old text, so it suits callers that overwrite everything. Release runs first and
// leaves the string valid and empty if the allocation throws.
void CString::AllocBeforeWrite(int len) {
    CStringData* d = GetData();
    if (LoadRefs(d) > 1 || len > d->allocLength) {
        Release();
        AllocBuffer(len);
    }
}

// dest must own no block yet, because neither Init nor AllocBuffer releases one. extraLen adds
// room behind the copied bytes without filling it.
void CString::AllocCopy(CString& dest, int copyLen, int copyIndex, int extraLen) const {
    int newLen = AddLengths(copyLen, extraLen);
    if (newLen == 0) {
        dest.Init();
        return;
    }
    dest.AllocBuffer(newLen);
    if (copyLen > 0) std::memcpy(dest.m_pchData, m_pchData + copyIndex, copyLen);
}

void CString::AssignCopy(int srcLen, const char* src) {
    // The source may lie inside this string's own block.
    CString keep;
    // The extra reference raises the count to 2, which makes AllocBeforeWrite take a new block
    // while keep holds the source alive.
    if (srcLen > 0 && PointsInto(src, m_pchData, m_pchData + GetData()->allocLength)) keep = *this;
    AllocBeforeWrite(srcLen);
    // A locked block is not counted up and can be overwritten in place, so source and target may
    // overlap; memmove allows that.
    if (srcLen > 0) std::memmove(m_pchData, src, srcLen);
    SetDataLength(srcLen);
}

// Leaves the previous block unreleased: operator+ calls it on new strings, and ConcatInPlace
// releases the old block itself.
void CString::ConcatCopy(int len1, const char* data1, int len2, const char* data2) {
    int newLen = AddLengths(len1, len2);
    if (newLen == 0) return;
    AllocBuffer(newLen);
    if (len1 > 0) std::memcpy(m_pchData, data1, len1);
    if (len2 > 0) std::memcpy(m_pchData + len1, data2, len2);
}

void CString::ConcatInPlace(int srcLen, const char* src) {
    if (srcLen == 0) return;
    CStringData* d = GetData();
    // The sum is taken in 64 bits against overflow. Growth is exact: "ab" plus "cd" moves to a
    // block of 4, so a later append allocates again unless spare room was reserved with GetBuffer.
    if (LoadRefs(d) > 1 || static_cast<int64_t>(d->dataLength) + srcLen > d->allocLength) {
        // The old block is released only after the copy, so appending a string to itself works.
        ConcatCopy(d->dataLength, m_pchData, srcLen, src);
        Release(d);
    } else {
        std::memmove(m_pchData + d->dataLength, src, srcLen);
        d->dataLength += srcLen;
        m_pchData[d->dataLength] = '\0';
    }
}

// ---- assignment ----

CString& CString::operator=(const CString& src) {
    if (m_pchData != src.m_pchData) {
        CStringData* d = GetData();
        CStringData* s = src.GetData();
        // If either side is locked, or the source is the empty block, bytes are copied: a locked
        // target keeps its own block as long as the text fits, and a locked source stays unshared.
        if ((LoadRefs(d) < 0 && d != EmptyData()) || LoadRefs(s) < 0) {
            AssignCopy(s->dataLength, src.m_pchData);
        } else {
            std::atomic_ref<int32_t>(s->refCount).fetch_add(1, std::memory_order_relaxed);
            Release(d);
            m_pchData = src.m_pchData;
        }
    }
    return *this;
}

CString& CString::operator=(char ch) {
    AssignCopy(1, &ch);
    return *this;
}

CString& CString::operator=(const char* psz) {
    AssignCopy(SafeStrlen(psz), psz);
    return *this;
}

CString& CString::operator=(const unsigned char* psz) {
    return *this = reinterpret_cast<const char*>(psz);
}

CString& CString::operator=(const wchar_t* psz) {
    CString converted(psz);
    AssignCopy(converted.GetLength(), converted.m_pchData);
    return *this;
}

// ---- access ----

char CString::GetAt(int index) const {
    if (index < 0 || index >= GetData()->dataLength) return '\0';
    return m_pchData[index];
}

void CString::SetAt(int index, char ch) {
    // Tested before CopyBeforeWrite, so an index out of range neither changes nor duplicates a
    // shared block.
    if (index < 0 || index >= GetData()->dataLength) return;
    CopyBeforeWrite();
    m_pchData[index] = ch;
}

// ---- comparison ----

int CString::Compare(const char* psz) const {
    return std::strcmp(m_pchData, psz != nullptr ? psz : "");
}

int CString::CompareNoCase(const char* psz) const {
    if (psz == nullptr) psz = "";
    const char* a = m_pchData;
    const char* aEnd = a + std::strlen(a);
    const char* b = psz;
    const char* bEnd = b + std::strlen(b);
    while (a < aEnd && b < bEnd) {
        int la = CharLen(a, aEnd);
        int lb = CharLen(b, bEnd);
        // Only single-byte letters fold; the trail byte of a double-byte character is never a letter.
        unsigned va = la == 2 ? (static_cast<unsigned char>(a[0]) << 8 | static_cast<unsigned char>(a[1]))
                              : static_cast<unsigned char>(AsciiLower(a[0]));
        unsigned vb = lb == 2 ? (static_cast<unsigned char>(b[0]) << 8 | static_cast<unsigned char>(b[1]))
                              : static_cast<unsigned char>(AsciiLower(b[0]));
        if (va != vb) return va < vb ? -1 : 1;
        a += la;
        b += lb;
    }
    // One side ran out with all before it equal, so the longer text is greater: "ab" against "A"
    // gives 1.
    if (a < aEnd) return 1;
    if (b < bEnd) return -1;
    return 0;
}

int CString::Collate(const char* psz) const {
    return std::strcoll(m_pchData, psz != nullptr ? psz : "");
}

int CString::CollateNoCase(const char* psz) const {
    CString a(*this);
    CString b(psz);
    a.MakeLower();
    b.MakeLower();
    return std::strcoll(a.m_pchData, b.m_pchData);
}

// ---- concatenation ----

CString& CString::operator+=(const CString& src) {
    ConcatInPlace(src.GetLength(), src.m_pchData);
    return *this;
}

CString& CString::operator+=(char ch) {
    ConcatInPlace(1, &ch);
    return *this;
}

CString& CString::operator+=(const char* psz) {
    ConcatInPlace(SafeStrlen(psz), psz);
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, b.GetLength(), b.m_pchData);
    return s;
}

CString operator+(const CString& a, const char* b) {
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, CString::SafeStrlen(b), b);
    return s;
}

CString operator+(const char* a, const CString& b) {
    CString s;
    s.ConcatCopy(CString::SafeStrlen(a), a, b.GetLength(), b.m_pchData);
    return s;
}

CString operator+(const CString& a, char b) {
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, 1, &b);
    return s;
}

CString operator+(char a, const CString& b) {
    CString s;
    s.ConcatCopy(1, &a, b.GetLength(), b.m_pchData);
    return s;
}

// ---- extraction ----

CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    int len = GetLength();
    // Compared in 64 bits because first + count may pass the int range. With length 5, Mid(3, 10)
    // gets count 2.
    if (static_cast<int64_t>(first) + count > len) count = len - first;
    // A start past the end made count negative above; it becomes 0 here, before AllocCopy sees it.
    if (first > len) count = 0;
    if (first == 0 && count == len) return *this;
    CString dest;
    AllocCopy(dest, count, first, 0);
    return dest;
}

CString CString::Mid(int first) const {
    if (first < 0) first = 0;
    return Mid(first, GetLength() - first);
}

CString CString::Left(int count) const {
    if (count < 0) count = 0;
    if (count >= GetLength()) return *this;
    CString dest;
    AllocCopy(dest, count, 0, 0);
    return dest;
}

CString CString::Right(int count) const {
    if (count < 0) count = 0;
    int len = GetLength();
    if (count >= len) return *this;
    CString dest;
    AllocCopy(dest, count, len - count, 0);
    return dest;
}

CString CString::SpanIncluding(const char* set) const {
    if (set == nullptr) set = "";
    const char* end = m_pchData + std::strlen(m_pchData);
    const char* p = m_pchData;
    // The walk ends at an embedded zero or the first character outside the set; "12ab" with
    // "0123456789" gives "12".
    while (p < end) {
        int clen = CharLen(p, end);
        if (!InCharSet(set, p, clen)) break;
        p += clen;
    }
    return Left(static_cast<int>(p - m_pchData));
}

CString CString::SpanExcluding(const char* set) const {
    if (set == nullptr) set = "";
    const char* end = m_pchData + std::strlen(m_pchData);
    const char* p = m_pchData;
    while (p < end) {
        int clen = CharLen(p, end);
        if (InCharSet(set, p, clen)) break;
        p += clen;
    }
    return Left(static_cast<int>(p - m_pchData));
}

// ---- search ----

int CString::Find(char ch) const {
    return Find(ch, 0);
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    const char* p = m_pchData + start;
    // start has to lie on a character boundary, because the walk reads characters from there on.
    const char* end = p + std::strlen(p);
    while (p < end) {
        int clen = CharLen(p, end);
        if (clen == 1 && *p == ch) return static_cast<int>(p - m_pchData);
        p += clen;
    }
    return ch == '\0' ? static_cast<int>(end - m_pchData) : -1;
}

int CString::Find(const char* sub) const {
    return Find(sub, 0);
}

int CString::Find(const char* sub, int start) const {
    if (sub == nullptr || start < 0 || start > GetLength()) return -1;
    const char* from = m_pchData + start;
    const char* end = from + std::strlen(from);
    const char* hit = FindOnBoundary(from, end, sub, static_cast<int>(std::strlen(sub)));
    return hit == nullptr ? -1 : static_cast<int>(hit - m_pchData);
}

int CString::ReverseFind(char ch) const {
    const char* end = m_pchData + std::strlen(m_pchData);
    // A walk backwards could not tell a trail byte from a single-byte character, so the last hit
    // is remembered on the way forward.
    int last = -1;
    for (const char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        if (clen == 1 && *p == ch) last = static_cast<int>(p - m_pchData);
        p += clen;
    }
    return last;
}

int CString::FindOneOf(const char* set) const {
    if (set == nullptr) return -1;
    const char* end = m_pchData + std::strlen(m_pchData);
    for (const char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        if (InCharSet(set, p, clen)) return static_cast<int>(p - m_pchData);
        p += clen;
    }
    return -1;
}

// ---- modification ----

int CString::Insert(int index, char ch) {
    CopyBeforeWrite();
    if (index < 0) index = 0;
    int len = GetLength();
    if (index > len) index = len;
    int newLen = AddLengths(len, 1);
    CStringData* d = GetData();
    if (d->allocLength < newLen) {
        AllocBuffer(newLen);
        // len + 1 carries the terminator along, and the old block is released only once it has
        // been read.
        std::memcpy(m_pchData, d->data(), len + 1);
        Release(d);
    }
    // Moves the tail with its terminator: inserting at 1 in "abc" shifts 4 - 1 = 3 bytes.
    std::memmove(m_pchData + index + 1, m_pchData + index, newLen - index);
    m_pchData[index] = ch;
    GetData()->dataLength = newLen;
    return newLen;
}

int CString::Insert(int index, const char* psz) {
    int insertLen = SafeStrlen(psz);
    if (insertLen == 0) return GetLength();
    // Text from this string's own block would move under the copy.
    CString own;
    if (PointsInto(psz, m_pchData, m_pchData + GetData()->allocLength)) {
        own = CString(psz);
        psz = own.m_pchData;
    }
    CopyBeforeWrite();
    if (index < 0) index = 0;
    int len = GetLength();
    if (index > len) index = len;
    int newLen = AddLengths(len, insertLen);
    CStringData* d = GetData();
    if (d->allocLength < newLen) {
        AllocBuffer(newLen);
        std::memcpy(m_pchData, d->data(), len + 1);
        Release(d);
    }
    std::memmove(m_pchData + index + insertLen, m_pchData + index, len - index + 1);
    std::memcpy(m_pchData + index, psz, insertLen);
    GetData()->dataLength = newLen;
    return newLen;
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    int len = GetLength();
    if (count > 0 && index < len) {
        // Cuts count to what is left, so the sums below stay inside the text: "abcdef" with index
        // 2 and count 10 deletes 4 bytes.
        if (count > len - index) count = len - index;
        CopyBeforeWrite();
        std::memmove(m_pchData + index, m_pchData + index + count, len - (index + count) + 1);
        GetData()->dataLength = len - count;
    }
    return len;
}

int CString::Replace(char chOld, char chNew) {
    if (chOld == chNew) return 0;
    CopyBeforeWrite();
    int count = 0;
    char* end = m_pchData + GetLength();
    for (char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        if (*p == chOld) {
            *p = chNew;
            ++count;
        }
        p += clen;
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText) {
    int oldLen = SafeStrlen(oldText);
    if (oldLen == 0) return 0;
    int newLen = SafeStrlen(newText);

    CString oldOwn, newOwn;
    const char* blockEnd = m_pchData + GetData()->allocLength;
    // The edits below rewrite or release this block, so arguments lying in it are copied
    // beforehand.
    if (PointsInto(oldText, m_pchData, blockEnd)) {
        oldOwn = CString(oldText);
        oldText = oldOwn.m_pchData;
    }
    if (newLen > 0 && PointsInto(newText, m_pchData, blockEnd)) {
        newOwn = CString(newText);
        newText = newOwn.m_pchData;
    }

    // An occurrence never spans an embedded zero: the text is scanned segment by segment.
    int len = GetLength();
    int count = 0;
    for (int pos = 0; pos < len;) {
        const char* seg = m_pchData + pos;
        const char* segEnd = seg + std::strlen(seg);
        // Stepping by oldLen keeps matches apart: "aaaa" holds "aa" twice.
        for (const char* q = seg; (q = FindOnBoundary(q, segEnd, oldText, oldLen)) != nullptr; q += oldLen)
            ++count;
        pos = static_cast<int>(segEnd - m_pchData) + 1;
    }
    if (count == 0) return 0;

    CopyBeforeWrite();
    // "a.b.c" with "." replaced by "::" gives 5 + (2 - 1) * 2 = 7.
    int64_t grown = static_cast<int64_t>(len) + static_cast<int64_t>(newLen - oldLen) * count;
    int total = AddLengths(grown, 0);
    CStringData* d = GetData();
    if (d->allocLength < total) {
        AllocBuffer(total);
        std::memcpy(m_pchData, d->data(), len + 1);
        // AllocBuffer recorded the final size as the length, but the text is still the old one.
        GetData()->dataLength = len;
        Release(d);
    }
    char* data = m_pchData;
    int room = GetData()->allocLength;
    int cur = len;
    int done = 0;
    for (int pos = 0; pos < cur && done < count;) {
        int segEnd = pos + static_cast<int>(std::strlen(data + pos));
        int q = pos;
        while (done < count) {
            const char* hit = FindOnBoundary(data + q, data + segEnd, oldText, oldLen);
            if (hit == nullptr) break;
            int at = static_cast<int>(hit - data);
            if (cur + (newLen - oldLen) > room) break;
            // Shifts the rest behind the match to its new place first. In "a.b.c" the match at 1
            // moves 3 bytes from 2 to 3, making cur 6; the next at 4 moves 1 byte, making cur 7.
            std::memmove(data + at + newLen, data + at + oldLen, cur - (at + oldLen));
            if (newLen > 0) std::memcpy(data + at, newText, newLen);
            cur += newLen - oldLen;
            segEnd += newLen - oldLen;
            data[cur] = '\0';
            // Searching resumes behind the inserted text, so a replacement that contains oldText
            // is not replaced again.
            q = at + newLen;
            ++done;
        }
        pos = segEnd + 1;
    }
    SetDataLength(cur);
    return done;
}

int CString::Remove(char ch) {
    int len = GetLength();
    if (len == 0) return 0;
    CopyBeforeWrite();
    char* src = m_pchData;
    char* dest = m_pchData;
    char* end = m_pchData + len;
    while (src < end) {
        int clen = CharLen(src, end);
        if (*src != ch) {
            // Kept characters slide down over removed ones; dest never passes src, so unread text
            // is not overwritten.
            std::memmove(dest, src, clen);
            dest += clen;
        }
        src += clen;
    }
    int removed = static_cast<int>(src - dest);
    SetDataLength(len - removed);
    return removed;
}

void CString::MakeUpper() {
    CopyBeforeWrite();
    char* end = m_pchData + GetLength();
    for (char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        // Double-byte characters are left alone, as changing a letter-like trail byte would make
        // another character.
        if (clen == 1) *p = AsciiUpper(*p);
        p += clen;
    }
}

void CString::MakeLower() {
    CopyBeforeWrite();
    char* end = m_pchData + GetLength();
    for (char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        if (clen == 1) *p = AsciiLower(*p);
        p += clen;
    }
}

void CString::MakeReverse() {
    CopyBeforeWrite();
    int len = static_cast<int>(std::strlen(m_pchData));
    if (len < 2) return;
    std::string reversed(len, '\0');
    const char* end = m_pchData + len;
    // Filled from the back by whole characters, so a lead byte stays before its trail byte. Text
    // behind an embedded zero keeps its place.
    int out = len;
    for (const char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        out -= clen;
        std::memcpy(&reversed[out], p, clen);
        p += clen;
    }
    std::memcpy(m_pchData, reversed.data(), len);
}

void CString::Empty() {
    CStringData* d = GetData();
    if (d->dataLength == 0) return;
    // A counted block is let go; a locked one keeps its address and only gets length 0, as its
    // holder still has the pointer.
    if (LoadRefs(d) >= 0)
        Release();
    else
        AssignCopy(0, "");
}

// The ANSI and the OEM code page are both 949 here, so the conversion keeps every byte.
void CString::CharToOemA() {
    CopyBeforeWrite();
}
void CString::OemToCharA() {
    CopyBeforeWrite();
}

// ---- trimming ----

void CString::TrimLeft() {
    CopyBeforeWrite();
    const char* end = m_pchData + std::strlen(m_pchData);
    const char* p = m_pchData;
    while (p < end && CharLen(p, end) == 1 && IsWhite(static_cast<unsigned char>(*p))) ++p;
    if (p != m_pchData) {
        // The length comes from the header, so text behind an embedded zero moves too. With two
        // blanks before "ab", p is 2 in, newLen is 2 and 3 bytes move.
        int newLen = GetLength() - static_cast<int>(p - m_pchData);
        std::memmove(m_pchData, p, newLen + 1);
        GetData()->dataLength = newLen;
    }
}

void CString::TrimLeft(char ch) {
    CopyBeforeWrite();
    const char* end = m_pchData + std::strlen(m_pchData);
    const char* p = m_pchData;
    while (p < end && CharLen(p, end) == 1 && *p == ch) ++p;
    if (p != m_pchData) {
        int newLen = GetLength() - static_cast<int>(p - m_pchData);
        std::memmove(m_pchData, p, newLen + 1);
        GetData()->dataLength = newLen;
    }
}

void CString::TrimLeft(const char* set) {
    if (set == nullptr || *set == '\0') return;
    CopyBeforeWrite();
    const char* end = m_pchData + std::strlen(m_pchData);
    const char* p = m_pchData;
    while (p < end) {
        int clen = CharLen(p, end);
        if (!InTrimSet(set, p, clen)) break;
        p += clen;
    }
    if (p != m_pchData) {
        int newLen = GetLength() - static_cast<int>(p - m_pchData);
        std::memmove(m_pchData, p, newLen + 1);
        GetData()->dataLength = newLen;
    }
}

void CString::TrimRight() {
    CopyBeforeWrite();
    const char* end = m_pchData + std::strlen(m_pchData);
    // Start of the run of blanks that reaches the current position; other characters reset it. For
    // "a b  " it is 1, then null, then 3, and the text is cut there.
    const char* runStart = nullptr;
    for (const char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        if (clen == 1 && IsWhite(static_cast<unsigned char>(*p))) {
            if (runStart == nullptr) runStart = p;
        } else {
            runStart = nullptr;
        }
        p += clen;
    }
    if (runStart != nullptr) CutAt(static_cast<int>(runStart - m_pchData));
}

void CString::TrimRight(const char* set) {
    if (set == nullptr) return;
    CopyBeforeWrite();
    const char* end = m_pchData + std::strlen(m_pchData);
    const char* runStart = nullptr;
    for (const char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        if (InTrimSet(set, p, clen)) {
            if (runStart == nullptr) runStart = p;
        } else {
            runStart = nullptr;
        }
        p += clen;
    }
    if (runStart != nullptr) CutAt(static_cast<int>(runStart - m_pchData));
}

void CString::TrimRight(char ch) {
    CopyBeforeWrite();
    const char* end = m_pchData + std::strlen(m_pchData);
    for (const char* p = m_pchData; p < end;) {
        int clen = CharLen(p, end);
        if (clen == 1 && *p == ch) {
            CutAt(static_cast<int>(p - m_pchData));
            return;
        }
        p += clen;
    }
}

// ---- formatting ----

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    if (format == nullptr) {
        Empty();
        return;
    }
    // Measure first, then format into room of exactly that size. A fresh block keeps arguments that
    // point into this string valid while formatting.
    va_list measure;
    // vsnprintf uses up the list it is given, so measuring needs its own copy.
    va_copy(measure, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0 || needed > kMaxLength) {
        Empty();
        return;
    }
    CString result;
    char* buffer = result.GetBuffer(needed);
    // With needed 0 the buffer is the shared empty text, which must not be written, hence the
    // test.
    if (needed > 0) std::vsnprintf(buffer, static_cast<size_t>(needed) + 1, format, args);
#pragma GCC diagnostic pop
    result.ReleaseBuffer(-1);
    *this = result;
}

namespace {

// A printf conversion that FormatMessageA accepts between '!' marks: flags, width, precision, a size
// prefix and one conversion letter; no '*' and no %n.
bool SafeInsertSpec(const std::string& spec, char& letter, int& size) {
    if (spec.empty()) return false;
    size_t i = 0;
    while (i < spec.size() && std::strchr("-+ #0", spec[i]) != nullptr) ++i;
    while (i < spec.size() && spec[i] >= '0' && spec[i] <= '9') ++i;
    if (i < spec.size() && spec[i] == '.') {
        ++i;
        while (i < spec.size() && spec[i] >= '0' && spec[i] <= '9') ++i;
    }
    // Width of the argument: 0 for int, 1 for long, 2 for long long. An h prefix stays 0, since a
    // short is passed as int.
    size = 0;
    if (spec.compare(i, 3, "I64") == 0) {
        size = 2;
        i += 3;
    } else if (spec.compare(i, 2, "ll") == 0) {
        size = 2;
        i += 2;
    } else if (i < spec.size() && spec[i] == 'l') {
        size = 1;
        ++i;
    } else if (i < spec.size() && spec[i] == 'h') {
        ++i;
    }
    // Exactly one letter has to remain, so "08I64x" passes with size 2 and "dd" fails.
    if (i + 1 != spec.size()) return false;
    letter = spec[i];
    return std::strchr("sScCdiouxXpeEfgG", letter) != nullptr && letter != 'S' && letter != 'C';
}

}  // namespace

// Works in three passes: collect the conversion of each insert, format the arguments in order,
// then build the text. An early failure returns with the string unchanged.
void CString::FormatMessageA(const char* format, ...) {
    if (format == nullptr) return;
    constexpr int kInserts = 100;
    std::string specs[kInserts];
    int highest = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%' || p[1] < '1' || p[1] > '9') {
            // Skips the character behind the percent sign, so "%%1" is not taken for insert 1.
            if (*p == '%' && p[1] != '\0') ++p;
            continue;
        }
        int n = p[1] - '0';
        p += 1;
        // At most two digits belong to the number: "%123" is insert 12 followed by 3.
        if (p[1] >= '0' && p[1] <= '9') {
            n = n * 10 + (p[1] - '0');
            ++p;
        }
        std::string spec = "s";
        if (p[1] == '!') {
            const char* close = std::strchr(p + 2, '!');
            if (close == nullptr) return;
            spec.assign(p + 2, close);
            p = close;
        }
        // The first conversion given for a number holds for its repeats, because the argument can
        // be read only once.
        if (specs[n].empty()) specs[n] = spec;
        if (n > highest) highest = n;
    }

    std::string texts[kInserts];
    va_list args;
    va_start(args, format);
    bool ok = true;
    for (int n = 1; n <= highest && ok; ++n) {
        // Arguments come strictly in order, so a number the format leaves out is stepped over as
        // one pointer-sized argument.
        if (specs[n].empty()) {
            (void)va_arg(args, void*);
            continue;
        }
        char letter = 0;
        int size = 0;
        // The type of this argument and the place of later ones depend on the conversion, so an
        // unknown one stops the reading.
        if (!SafeInsertSpec(specs[n], letter, size)) {
            ok = false;
            break;
        }
        std::string fmt = "%" + specs[n];
        if (size == 2) {
            size_t at = fmt.find("I64");
            if (at != std::string::npos) fmt.replace(at, 3, "ll");
        }
        char buf[512];
        int written = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        switch (letter) {
            case 's': {
                const char* s = va_arg(args, const char*);
                int need = std::snprintf(nullptr, 0, fmt.c_str(), s != nullptr ? s : "(null)");
                if (need < 0) {
                    ok = false;
                    break;
                }
                texts[n].resize(static_cast<size_t>(need));
                std::snprintf(texts[n].data(), static_cast<size_t>(need) + 1, fmt.c_str(),
                              s != nullptr ? s : "(null)");
                continue;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'g':
            case 'G':
                written = std::snprintf(buf, sizeof buf, fmt.c_str(), va_arg(args, double));
                break;
            case 'p':
                written = std::snprintf(buf, sizeof buf, fmt.c_str(), va_arg(args, void*));
                break;
            default:
                if (size == 2)
                    written = std::snprintf(buf, sizeof buf, fmt.c_str(), va_arg(args, long long));
                else if (size == 1)
                    written = std::snprintf(buf, sizeof buf, fmt.c_str(), va_arg(args, long));
                else
                    written = std::snprintf(buf, sizeof buf, fmt.c_str(), va_arg(args, int));
                break;
        }
#pragma GCC diagnostic pop
        if (!ok || written < 0) {
            ok = false;
            break;
        }
        // snprintf reports the full length even when it cut the text: "600d" gives 600, yet buf
        // holds 511.
        texts[n].assign(buf, std::min<size_t>(static_cast<size_t>(written), sizeof buf - 1));
    }
    va_end(args);
    if (!ok) return;

    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        char c = p[1];
        if (c == '\0') break;
        ++p;
        if (c >= '1' && c <= '9') {
            int n = c - '0';
            if (p[1] >= '0' && p[1] <= '9') {
                n = n * 10 + (p[1] - '0');
                ++p;
            }
            // The first pass returned on a missing second mark, so strchr finds one here.
            if (p[1] == '!') p = std::strchr(p + 2, '!');
            out += texts[n];
        } else if (c == '0') {
            break;
        } else if (c == 'n') {
            out += "\r\n";
        } else if (c == 'r') {
            out += '\r';
        } else if (c == 't') {
            out += '\t';
        } else {
            out += c;
        }
    }
    if (out.size() > static_cast<size_t>(kMaxLength)) return;
    // Built outside this string, so format and the arguments may point into its old text.
    AssignCopy(static_cast<int>(out.size()), out.data());
}

// ---- buffer access ----

char* CString::GetBuffer(int minLength) {
    if (minLength < 0) minLength = 0;
    CStringData* d = GetData();
    if (LoadRefs(d) > 1 || minLength > d->allocLength) {
        int oldLen = d->dataLength;
        if (minLength < oldLen) minLength = oldLen;
        // No text and no room asked for: the string falls back to the shared empty text, which
        // callers must not write.
        if (minLength == 0) {
            Release();
            return m_pchData;
        }
        AllocBuffer(minLength);
        std::memcpy(m_pchData, d->data(), oldLen + 1);
        GetData()->dataLength = oldLen;
        Release(d);
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int newLength) {
    CopyBeforeWrite();
    CStringData* d = GetData();
    if (d == EmptyData()) return;
    // The length never reaches past the block, even when the caller's text is not terminated.
    if (newLength == -1) newLength = static_cast<int>(strnlen(m_pchData, d->allocLength));
    if (newLength < 0) newLength = 0;
    if (newLength > d->allocLength) newLength = d->allocLength;
    SetDataLength(newLength);
}

char* CString::GetBufferSetLength(int newLength) {
    if (newLength < 0) newLength = 0;
    GetBuffer(newLength);
    // Bytes past the former text are uninitialised until the caller fills them.
    SetDataLength(newLength);
    return m_pchData;
}

// Changes only the recorded length, held within the block; the bytes and the terminator are left
// to the caller.
void CString::SetLength(int newLength) {
    CStringData* d = GetData();
    if (d == EmptyData()) return;
    if (newLength < 0) newLength = 0;
    if (newLength > d->allocLength) newLength = d->allocLength;
    d->dataLength = newLength;
}

void CString::FreeExtra() {
    CStringData* d = GetData();
    // Moves to a block of exactly the text's size; length 0 ends on the shared empty block.
    if (d->dataLength != d->allocLength) {
        int len = d->dataLength;
        AllocBuffer(len);
        if (len > 0) std::memcpy(m_pchData, d->data(), len);
        Release(d);
    }
}

char* CString::LockBuffer() {
    char* p = GetBuffer(0);
    // GetBuffer has made the block private, so -1 hides no other owner. From now on copies
    // duplicate the bytes, and the block behind the returned pointer stays with this string alone.
    if (GetData() != EmptyData()) StoreRefs(GetData(), -1);
    return p;
}

void CString::UnlockBuffer() {
    // Nobody could join while the count was -1, so this string is again the sole owner.
    if (GetData() != EmptyData()) StoreRefs(GetData(), 1);
}
