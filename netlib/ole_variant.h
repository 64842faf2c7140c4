#pragma once

#include <cstdint>

#include "netlib/ole_date_time.h"

// The tagged value of the automation platform, ours: the same 16-byte layout and type codes, strings as
// length-prefixed wide strings, objects with a reference count, arrays of plain elements.

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using HRESULT = std::int32_t;
using BSTR = wchar_t*;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0fff,
};

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000D);

/// A reference-counted object a variant can hold (types 9 and 13).
struct IUnknown {
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
struct IDispatch : IUnknown {};

struct SAFEARRAYBOUND {
    std::uint32_t cElements;
    std::int32_t lLbound;
};

/// An array of plain elements with up to 8 dimensions.
struct SAFEARRAY {
    static constexpr std::uint16_t kMaxDims = 8;
    std::uint16_t cDims = 0;
    std::uint16_t fFeatures = 0;
    std::uint32_t cbElements = 0;
    std::uint32_t cLocks = 0;
    void* pvData = nullptr;
    SAFEARRAYBOUND rgsabound[kMaxDims] = {};
};

/// A 96-bit scaled integer; it overlays a whole variant, its first two bytes being the type code.
struct DECIMAL {
    std::uint16_t wReserved;
    std::uint8_t scale;
    std::uint8_t sign;
    std::uint32_t Hi32;
    std::uint64_t Lo64;
};
static_assert(sizeof(DECIMAL) == 16);

struct tagVARIANT {
    VARTYPE vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        std::int64_t llVal;
        std::uint64_t ullVal;
        std::int32_t lVal;
        std::uint8_t bVal;
        std::int16_t iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        std::int64_t cyVal;
        double date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        std::int8_t cVal;
        std::uint16_t uiVal;
        std::uint32_t ulVal;
        std::int32_t intVal;
        std::uint32_t uintVal;
        void* byref;
    };
};
static_assert(sizeof(tagVARIANT) == 16);
using VARIANT = tagVARIANT;

// The platform's variant and string functions.
void VariantInit(VARIANT* v);
/// Releases what the variant owns (string, array, object reference) and makes it empty.
HRESULT VariantClear(VARIANT* v);
/// Strings and arrays are duplicated, objects referenced; a reference is copied as the reference.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
/// Converts src into dest (which may be src itself) as the type; dest is untouched on failure.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t flags, VARTYPE vt);
BSTR SysAllocString(const wchar_t* text);
BSTR SysAllocStringLen(const wchar_t* text, std::uint32_t length);
void SysFreeString(BSTR text);
std::uint32_t SysStringLen(BSTR text);
std::uint32_t SysStringByteLen(BSTR text);

SAFEARRAY* SafeArrayCreate(VARTYPE vt, std::uint16_t dims, const SAFEARRAYBOUND* bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(const SAFEARRAY* array, SAFEARRAY** out);
std::uint32_t SafeArrayGetDim(const SAFEARRAY* array);
std::uint32_t SafeArrayGetElemsize(const SAFEARRAY* array);
/// Bounds of dimension dim, counted from 1.
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, std::uint32_t dim, std::int32_t* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, std::uint32_t dim, std::int32_t* bound);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

/// A thin owner of a variant, exactly its 16 bytes.
class COLEVariant : public tagVARIANT {
public:
    COLEVariant();
    COLEVariant(const tagVARIANT& src);
    COLEVariant(const COLEVariant& src);
    /// Type 7; the date's status is not kept.
    COLEVariant(const COLEDateTime& date);
    /// Type 17.
    COLEVariant(unsigned char value);
    /// Type 11 (-1 or 0) when vt is 11, else type 2.
    COLEVariant(short value, VARTYPE vt = VT_I2);
    /// Type 10 when vt is 10, type 11 (-1 or 0) when vt is 11, else type 3.
    COLEVariant(long value, VARTYPE vt = VT_I4);
    COLEVariant(float value);
    COLEVariant(double value);
    ~COLEVariant();

    COLEVariant& operator=(const tagVARIANT& src);
    COLEVariant& operator=(const COLEVariant& src);
    COLEVariant& operator=(const COLEDateTime& date);
    COLEVariant& operator=(unsigned char value);
    /// Keeps a boolean a boolean (-1 or 0) and a 16-bit integer as it is; anything else becomes type 2.
    COLEVariant& operator=(short value);
    /// Keeps a boolean (-1 or 0), a 32-bit integer or an error code; anything else becomes type 3.
    COLEVariant& operator=(long value);
    COLEVariant& operator=(float value);
    COLEVariant& operator=(double value);

    /// 1 when equal, else 0 (see the type rules in the source).
    int operator==(const tagVARIANT& other) const;
    /// Two variants of this class compare as above; without it C++20 finds the comparison both ways round.
    int operator==(const COLEVariant& other) const { return *this == static_cast<const tagVARIANT&>(other); }

    /// Takes the other variant's bytes as they are; the other becomes empty.
    void Attach(tagVARIANT& src);
    /// Hands over this variant's bytes; this one becomes empty.
    tagVARIANT Detach();
    /// Converts source (this variant when null) to the type, into this variant.
    void ChangeType(VARTYPE vt, tagVARIANT* source = nullptr);

private:
    void Clear();
    void Copy(const tagVARIANT& src);
};
