#pragma once

#include <cstdarg>
#include <cstdint>

/// Header of a character block; the characters follow it directly. The layout is shared by every module
/// that holds a CString, so it must not change.
struct CStringData {
    int32_t refCount;     // -1: locked block or the shared empty block
    int32_t dataLength;   // bytes in use, without the terminator
    int32_t allocLength;  // room for characters, without the terminator

    char* data() { return reinterpret_cast<char*>(this + 1); }
};

/// Reference-counted, copy-on-write byte string in code page 949. Lengths and indices are in bytes; a
/// double-byte character counts 2. The object is exactly one pointer to the first character.
class CString {
public:
    CString();
    CString(const CString& src);
    CString(char ch, int repeat = 1);
    CString(const char* psz);
    CString(const wchar_t* psz);
    CString(const wchar_t* pch, int count);
    ~CString();

    CString& operator=(const CString& src);
    CString& operator=(char ch);
    CString& operator=(const char* psz);
    CString& operator=(const unsigned char* psz);
    CString& operator=(const wchar_t* psz);

    int GetLength() const { return GetData()->dataLength; }
    int IsEmpty() const { return GetData()->dataLength == 0; }
    /// The byte at the index; 0 for an index outside the text.
    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    /// Overwrites the byte at the index; an index outside the text changes nothing.
    void SetAt(int index, char ch);
    operator const char*() const { return m_pchData; }
    int GetAllocLength() const { return GetData()->allocLength; }

    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;
    int Collate(const char* psz) const;
    int CollateNoCase(const char* psz) const;

    CString& operator+=(const CString& src);
    CString& operator+=(char ch);
    CString& operator+=(const char* psz);

    CString Mid(int first, int count) const;
    CString Mid(int first) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    int Find(char ch) const;
    int Find(char ch, int start) const;
    int Find(const char* sub) const;
    int Find(const char* sub, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    int Insert(int index, char ch);
    int Insert(int index, const char* psz);
    /// Removes up to `count` bytes from `index`; returns the length before the call.
    int Delete(int index, int count = 1);
    int Replace(char chOld, char chNew);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void Empty();
    void CharToOemA();
    void OemToCharA();

    void TrimLeft();
    void TrimLeft(char ch);
    void TrimLeft(const char* set);
    void TrimRight();
    void TrimRight(const char* set);
    /// Cuts the string at the first occurrence of `ch`, wherever it stands.
    void TrimRight(char ch);

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    /// Numbered inserts %1..%99 (optionally %n!printf-spec!, default !s!) taken from the arguments in
    /// order; %0 ends the text, %n is a line break, %% %. %! and %space stand for themselves.
    void FormatMessageA(const char* format, ...);

    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);
    char* GetBufferSetLength(int newLength);
    /// Sets the length only; it is kept within the block's room.
    void SetLength(int newLength);
    void FreeExtra();
    char* LockBuffer();
    void UnlockBuffer();

protected:
    void Init();
    void AllocBuffer(int len);
    void AllocBeforeWrite(int len);
    void AllocCopy(CString& dest, int copyLen, int copyIndex, int extraLen) const;
    void AssignCopy(int srcLen, const char* src);
    void ConcatCopy(int len1, const char* data1, int len2, const char* data2);
    void ConcatInPlace(int srcLen, const char* src);
    void CopyBeforeWrite();
    void Release();
    static void Release(CStringData* data);
    static void FreeData(CStringData* data);
    static int SafeStrlen(const char* psz);

    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }

    friend CString operator+(const CString&, const CString&);
    friend CString operator+(const CString&, const char*);
    friend CString operator+(const char*, const CString&);
    friend CString operator+(const CString&, char);
    friend CString operator+(char, const CString&);

private:
    void SetDataLength(int len);
    void CutAt(int index);

    char* m_pchData;
};

static_assert(sizeof(CString) == sizeof(char*), "CString is one pointer");

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) {
    return a.Compare(b) == 0;
}
inline bool operator==(const CString& a, const char* b) {
    return a.Compare(b) == 0;
}
inline bool operator==(const char* a, const CString& b) {
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b) {
    return a.Compare(b) != 0;
}
inline bool operator!=(const CString& a, const char* b) {
    return a.Compare(b) != 0;
}
inline bool operator!=(const char* a, const CString& b) {
    return b.Compare(a) != 0;
}
inline bool operator<(const CString& a, const CString& b) {
    return a.Compare(b) < 0;
}
inline bool operator<(const CString& a, const char* b) {
    return a.Compare(b) < 0;
}
inline bool operator<(const char* a, const CString& b) {
    return b.Compare(a) > 0;
}
inline bool operator<=(const CString& a, const CString& b) {
    return a.Compare(b) <= 0;
}
inline bool operator<=(const CString& a, const char* b) {
    return a.Compare(b) <= 0;
}
inline bool operator<=(const char* a, const CString& b) {
    return b.Compare(a) >= 0;
}
inline bool operator>(const CString& a, const CString& b) {
    return a.Compare(b) > 0;
}
inline bool operator>(const CString& a, const char* b) {
    return a.Compare(b) > 0;
}
inline bool operator>(const char* a, const CString& b) {
    return b.Compare(a) < 0;
}
inline bool operator>=(const CString& a, const CString& b) {
    return a.Compare(b) >= 0;
}
inline bool operator>=(const CString& a, const char* b) {
    return a.Compare(b) >= 0;
}
inline bool operator>=(const char* a, const CString& b) {
    return b.Compare(a) <= 0;
}
