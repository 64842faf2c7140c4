/*
 * Implements an OLE-style tagged value together with the length-prefixed strings and arrays it can
 * own. COLEVariant extends the plain record and leaves release, copying and conversion to
 * VariantClear, VariantCopy and VariantChangeType, which choose their work by the vt tag. Those
 * rely on the string and array functions, so an owned payload must come from these allocators and
 * be freed through them. A record has to be initialised before it is cleared or copied into,
 * because clearing reads the tag and may free the payload. Failures travel up as HRESULTs to the
 * class, which traces them and does not throw.
 */
#include "netlib/ole_variant.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <new>

#include "netlib/debug.h"

namespace {

// A string is its length in bytes (u32), then the characters and a terminating NUL.
struct BstrHeader {
    // Counts the characters only, without header or NUL: with a 4-byte wchar_t, three characters
    // give 12 while the block takes 8 + 16 = 24 bytes.
    std::uint32_t byteLength;
    // Widens the header to eight bytes, so the characters start at offset 8 and the length lies
    // eight bytes before them.
    std::uint32_t pad;
};

// Admits only element types that own nothing. SafeArrayDestroy and SafeArrayCopy depend on this:
// they free or copy the data as raw bytes, which would leak or share strings and interface
// pointers.
bool IsPlainElement(VARTYPE vt) {
    switch (vt) {
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_ERROR:
        case VT_BOOL:
        case VT_DECIMAL:
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
            return true;
        default:
            return false;
    }
}

// Has to cover the same types as IsPlainElement; a type added only there would get size 0 and an
// array with no room for its elements.
std::uint32_t ElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_R4:
        case VT_ERROR:
        case VT_INT:
        case VT_UINT:
            return 4;
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_I8:
        case VT_UI8:
            return 8;
        case VT_DECIMAL:
            return 16;
        default:
            return 0;
    }
}

// Multiplies in 64 bits, since two dimensions of 65536 already make 2^32, which would wrap to 0 in
// 32 bits. One empty dimension makes the whole count 0.
std::uint64_t ElementCount(const SAFEARRAY* a) {
    std::uint64_t n = 1;
    for (std::uint16_t d = 0; d < a->cDims; ++d) n *= a->rgsabound[d].cElements;
    return n;
}

// The line comes from the caller's __LINE__, so the trace points at the failing member and not at
// this helper.
void ReportFailure(HRESULT hr, int line) {
    if (hr == S_OK) return;
    if (hr == E_OUTOFMEMORY)
        TRACE("Memory Exception at %s : %d\n", __FILE__, line);
    else
        TRACE("OLE Exception at %s : %d\n", __FILE__, line);
}

// Numeric value of a plain scalar variant, as a double; false for any other type.
bool AsDouble(const VARIANT& v, double& out) {
    switch (v.vt) {
        case VT_I2:
            out = v.iVal;
            return true;
        case VT_I4:
        case VT_INT:
            out = v.lVal;
            return true;
        case VT_R4:
            out = v.fltVal;
            return true;
        case VT_R8:
        case VT_DATE:
            out = v.dblVal;
            return true;
        case VT_CY:
            // Currency is an integer in ten-thousandths: a stored 12345 reads as 1.2345.
            out = static_cast<double>(v.cyVal) / 10000.0;
            return true;
        case VT_BOOL:
            // The platform's VARIANT_TRUE is -1, so true converts to the number -1, not 1.
            out = v.boolVal;
            return true;
        case VT_I1:
            out = v.cVal;
            return true;
        case VT_UI1:
            out = v.bVal;
            return true;
        case VT_UI2:
            out = v.uiVal;
            return true;
        case VT_UI4:
        case VT_UINT:
            out = v.ulVal;
            return true;
        case VT_I8:
            out = static_cast<double>(v.llVal);
            return true;
        case VT_UI8:
            out = static_cast<double>(v.ullVal);
            return true;
        case VT_EMPTY:
            // An empty variant counts as zero, whereas VT_NULL falls to the default case and has
            // no numeric value.
            out = 0;
            return true;
        default:
            return false;
    }
}

// Rounds half to even, as the platform's conversions do, and checks the range.
template <class T>
bool ToInteger(double d, T& out) {
    // NaN has to be refused first, because both range comparisons below are false for it and the
    // cast would then be undefined.
    if (std::isnan(d)) return false;
    // Rounding comes before the range check: for a 16-bit target 32767.4 becomes 32767 and fits,
    // while 32767.5 becomes 32768 and is refused. Under the default rounding mode 2.5 gives 2 and
    // 3.5 gives 4.
    const double r = std::nearbyint(d);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        return false;
    out = static_cast<T>(r);
    return true;
}

}  // namespace

// Zeroes the whole record, which makes it VT_EMPTY with null pointers. It releases nothing, so a
// payload still held here would be lost.
void VariantInit(VARIANT* v) {
    std::memset(v, 0, sizeof *v);
}

// Returns a pointer to the characters, not to the start of the block, so the result must go to
// SysFreeString and never to free. The explicit length lets the text hold embedded NULs; a null
// text with a length gives that many zero characters.
BSTR SysAllocStringLen(const wchar_t* text, std::uint32_t length) {
    // Keeps the whole block size, and so byteLength, within 32 bits. With a 4-byte wchar_t the
    // longest accepted length is 1073741820, which needs 4294967292 bytes.
    if (length > (std::numeric_limits<std::uint32_t>::max() - sizeof(BstrHeader)) / sizeof(wchar_t) - 1)
        return nullptr;
    const std::size_t bytes = sizeof(BstrHeader) + (std::size_t{length} + 1) * sizeof(wchar_t);
    auto* block = static_cast<unsigned char*>(std::malloc(bytes));
    if (!block) return nullptr;
    auto* header = reinterpret_cast<BstrHeader*>(block);
    header->byteLength = static_cast<std::uint32_t>(length * sizeof(wchar_t));
    header->pad = 0;
    auto* chars = reinterpret_cast<wchar_t*>(block + sizeof(BstrHeader));
    if (text && length != 0)
        std::wmemcpy(chars, text, length);
    else if (length != 0)
        std::wmemset(chars, 0, length);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const wchar_t* text) {
    if (!text) return nullptr;
    return SysAllocStringLen(text, static_cast<std::uint32_t>(std::wcslen(text)));
}

// Steps back over the header to the address malloc returned. Null is accepted.
void SysFreeString(BSTR text) {
    if (text) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(BstrHeader));
}

std::uint32_t SysStringByteLen(BSTR text) {
    if (!text) return 0;
    return reinterpret_cast<const BstrHeader*>(reinterpret_cast<unsigned char*>(text) - sizeof(BstrHeader))
        ->byteLength;
}

std::uint32_t SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(wchar_t);
}

// Returns null for an element type that is not plain, a bad dimension count, null bounds, a size
// above 2 GiB or a failed allocation. The elements start out zeroed.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, std::uint16_t dims, const SAFEARRAYBOUND* bounds) {
    if (!IsPlainElement(vt) || dims == 0 || dims > SAFEARRAY::kMaxDims || !bounds) return nullptr;
    auto* a = new (std::nothrow) SAFEARRAY;
    if (!a) return nullptr;
    a->cDims = dims;
    a->cbElements = ElementSize(vt);
    // Dimensions are stored last to first, as the platform does.
    for (std::uint16_t d = 0; d < dims; ++d) a->rgsabound[d] = bounds[dims - 1 - d];
    const std::uint64_t bytes = ElementCount(a) * a->cbElements;
    if (bytes > (std::uint64_t{1} << 31)) {
        delete a;
        return nullptr;
    }
    // An empty array still gets one byte, so a null pvData can only mean that the allocation
    // failed.
    a->pvData = std::calloc(bytes == 0 ? 1 : static_cast<std::size_t>(bytes), 1);
    if (!a->pvData) {
        delete a;
        return nullptr;
    }
    return a;
}

HRESULT SafeArrayDestroy(SAFEARRAY* a) {
    if (!a) return S_OK;
    // A locked array is left whole, since someone may still hold the data pointer from
    // SafeArrayAccessData.
    if (a->cLocks != 0) return DISP_E_ARRAYISLOCKED;
    std::free(a->pvData);
    delete a;
    return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* a, SAFEARRAY** out) {
    *out = nullptr;
    if (!a) return S_OK;
    auto* copy = new (std::nothrow) SAFEARRAY(*a);
    if (!copy) return E_OUTOFMEMORY;
    // Locks belong to users of the source's data; a copied count would make the new array
    // impossible to destroy.
    copy->cLocks = 0;
    const std::size_t bytes = static_cast<std::size_t>(ElementCount(a) * a->cbElements);
    copy->pvData = std::malloc(bytes == 0 ? 1 : bytes);
    if (!copy->pvData) {
        delete copy;
        return E_OUTOFMEMORY;
    }
    if (bytes != 0) std::memcpy(copy->pvData, a->pvData, bytes);
    *out = copy;
    return S_OK;
}

std::uint32_t SafeArrayGetDim(const SAFEARRAY* a) {
    return a ? a->cDims : 0;
}

std::uint32_t SafeArrayGetElemsize(const SAFEARRAY* a) {
    return a ? a->cbElements : 0;
}

// Dimensions count from 1 in the order given to SafeArrayCreate, and the subtraction undoes the
// reversed storage: with two dimensions, dimension 1 reads rgsabound[1], which was filled from
// bounds[0].
HRESULT SafeArrayGetLBound(const SAFEARRAY* a, std::uint32_t dim, std::int32_t* bound) {
    if (!a || dim == 0 || dim > a->cDims) return E_INVALIDARG;
    *bound = a->rgsabound[a->cDims - dim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* a, std::uint32_t dim, std::int32_t* bound) {
    if (!a || dim == 0 || dim > a->cDims) return E_INVALIDARG;
    // The upper bound is inclusive: lower bound 0 with 5 elements gives 4. An empty dimension
    // gives one less than its lower bound, here -1.
    const SAFEARRAYBOUND& b = a->rgsabound[a->cDims - dim];
    *bound = static_cast<std::int32_t>(b.lLbound + static_cast<std::int64_t>(b.cElements) - 1);
    return S_OK;
}

// Each successful call needs a matching SafeArrayUnaccessData, or the array stays locked and
// SafeArrayDestroy refuses it.
HRESULT SafeArrayAccessData(SAFEARRAY* a, void** data) {
    if (!a) return E_INVALIDARG;
    ++a->cLocks;
    *data = a->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* a) {
    if (!a || a->cLocks == 0) return E_INVALIDARG;
    --a->cLocks;
    return S_OK;
}

// A VT_BYREF payload belongs to someone else, so the record is only zeroed. If the array is
// locked, the function returns before the reset and the variant keeps its tag and array.
HRESULT VariantClear(VARIANT* v) {
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(v->parray);
            if (hr != S_OK) return hr;
        } else if (v->vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) {
            v->punkVal->Release();
        }
    }
    VariantInit(v);
    return S_OK;
}

// Builds the full duplicate before touching dest, so a failed allocation leaves dest as it was.
// Strings and arrays are duplicated, interface pointers gain a reference, and by-reference
// payloads copy just the pointer.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
    if (dest == src) return S_OK;
    VARIANT copy = *src;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
            if (hr != S_OK) return hr;
        } else if (src->vt == VT_BSTR && src->bstrVal) {
            copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
            src->punkVal->AddRef();
        }
    }
    // Must follow the AddRef above: if both variants hold the same object, releasing first could
    // drop its last reference.
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

// Works on a private copy of src and builds the result in a second local, so dest may be the same
// record as src and stays unchanged on failure. The unnamed flags parameter has no effect.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, std::uint16_t, VARTYPE vt) {
    VARIANT from;
    VariantInit(&from);
    HRESULT hr = VariantCopy(&from, src);
    if (hr != S_OK) return hr;
    VARIANT to;
    VariantInit(&to);
    to.vt = vt;
    // An equal tag takes a plain copy, which keeps 64-bit integers exact and also serves types
    // that have no numeric value.
    if (from.vt == vt) {
        hr = VariantCopy(&to, &from);
    } else if (vt == VT_BSTR) {
        double d = 0;
        if (from.vt == VT_BOOL) {
            to.bstrVal = SysAllocString(from.boolVal ? L"True" : L"False");
        } else if (AsDouble(from, d)) {
            wchar_t text[64];
            std::swprintf(text, 64, L"%.15g", d);
            to.bstrVal = SysAllocString(text);
        } else {
            hr = DISP_E_TYPEMISMATCH;
        }
        if (hr == S_OK && !to.bstrVal) hr = E_OUTOFMEMORY;
    } else {
        double d = 0;
        bool ok = AsDouble(from, d);
        if (!ok && from.vt == VT_BSTR && from.bstrVal) {
            wchar_t* end = nullptr;
            // wcstod sets errno on a range error but does not reset it, so an old value would look
            // like a failure.
            errno = 0;
            d = std::wcstod(from.bstrVal, &end);
            // The entire text must be one number: leading blanks are skipped by wcstod, but "12x"
            // or "12 " leaves end before the terminator and is refused.
            ok = end != from.bstrVal && *end == 0 && errno == 0;
        }
        if (!ok) {
            hr = from.vt == VT_NULL ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
        } else {
            switch (vt) {
                case VT_EMPTY:
                    break;
                case VT_I2:
                    ok = ToInteger(d, to.iVal);
                    break;
                case VT_I4:
                case VT_INT:
                    ok = ToInteger(d, to.lVal);
                    break;
                case VT_ERROR:
                    ok = ToInteger(d, to.scode);
                    break;
                case VT_I1:
                    ok = ToInteger(d, to.cVal);
                    break;
                case VT_UI1:
                    ok = ToInteger(d, to.bVal);
                    break;
                case VT_UI2:
                    ok = ToInteger(d, to.uiVal);
                    break;
                case VT_UI4:
                case VT_UINT:
                    ok = ToInteger(d, to.ulVal);
                    break;
                case VT_I8:
                    ok = ToInteger(d, to.llVal);
                    break;
                case VT_UI8:
                    ok = ToInteger(d, to.ullVal);
                    break;
                case VT_CY:
                    // Scales to ten-thousandths and then rounds: 1.23456 becomes 12345.6 and is
                    // stored as 12346.
                    ok = ToInteger(d * 10000.0, to.cyVal);
                    break;
                case VT_R4:
                    // NaN passes through, while infinity or a magnitude beyond the float range
                    // ends as DISP_E_OVERFLOW.
                    ok = std::isnan(d) || std::fabs(d) <= std::numeric_limits<float>::max();
                    to.fltVal = static_cast<float>(d);
                    break;
                case VT_R8:
                case VT_DATE:
                    to.dblVal = d;
                    break;
                case VT_BOOL:
                    to.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
                    break;
                default:
                    hr = DISP_E_BADVARTYPE;
                    break;
            }
            if (hr == S_OK && !ok) hr = DISP_E_OVERFLOW;
        }
    }
    VariantClear(&from);
    if (hr != S_OK) {
        // The payload was zeroed before the tag was set, so even an array or interface tag finds a
        // null pointer here and frees nothing.
        VariantClear(&to);
        return hr;
    }
    VariantClear(dest);
    *dest = to;
    return S_OK;
}

COLEVariant::COLEVariant() {
    VariantInit(this);
}

COLEVariant::COLEVariant(const tagVARIANT& src) {
    // Copy clears its destination first, so the raw storage needs a valid empty tag beforehand.
    VariantInit(this);
    Copy(src);
}

COLEVariant::COLEVariant(const COLEVariant& src) : tagVARIANT() {
    VariantInit(this);
    Copy(src);
}

COLEVariant::COLEVariant(const COLEDateTime& date) {
    VariantInit(this);
    vt = VT_DATE;
    // Stores the day count alone; the date's status is not carried over.
    this->date = static_cast<double>(date);
}

COLEVariant::COLEVariant(unsigned char value) {
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

// Only VT_BOOL changes the outcome; any other type stores a VT_I2.
COLEVariant::COLEVariant(short value, VARTYPE type) {
    VariantInit(this);
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = value;
    }
}

// VT_ERROR and VT_BOOL select those tags; any other type stores a VT_I4.
COLEVariant::COLEVariant(long value, VARTYPE type) {
    VariantInit(this);
    if (type == VT_ERROR) {
        vt = VT_ERROR;
        scode = static_cast<HRESULT>(value);
    } else if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I4;
        lVal = static_cast<std::int32_t>(value);
    }
}

COLEVariant::COLEVariant(float value) {
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

COLEVariant::COLEVariant(double value) {
    VariantInit(this);
    vt = VT_R8;
    dblVal = value;
}

COLEVariant::~COLEVariant() {
    Clear();
}

void COLEVariant::Clear() {
    ReportFailure(VariantClear(this), __LINE__);
}

void COLEVariant::Copy(const tagVARIANT& src) {
    ReportFailure(VariantCopy(this, &src), __LINE__);
}

COLEVariant& COLEVariant::operator=(const tagVARIANT& src) {
    if (&src != this) Copy(src);
    return *this;
}

COLEVariant& COLEVariant::operator=(const COLEVariant& src) {
    return *this = static_cast<const tagVARIANT&>(src);
}

COLEVariant& COLEVariant::operator=(const COLEDateTime& value) {
    Clear();
    vt = VT_DATE;
    date = static_cast<double>(value);
    return *this;
}

COLEVariant& COLEVariant::operator=(unsigned char value) {
    // A matching scalar tag owns nothing, so the value can be overwritten without clearing. The
    // other numeric assignments use the same shortcut.
    if (vt != VT_UI1) {
        Clear();
        vt = VT_UI1;
    }
    bVal = value;
    return *this;
}

COLEVariant& COLEVariant::operator=(short value) {
    // A boolean variant stays boolean and takes the truth of the number: assigning 5 stores
    // VARIANT_TRUE and does not turn it into a VT_I2.
    if (vt == VT_BOOL) {
        boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        if (vt != VT_I2) {
            Clear();
            vt = VT_I2;
        }
        iVal = value;
    }
    return *this;
}

COLEVariant& COLEVariant::operator=(long value) {
    if (vt == VT_BOOL) {
        boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vt == VT_I4 || vt == VT_ERROR) {
        lVal = static_cast<std::int32_t>(value);
    } else {
        Clear();
        vt = VT_I4;
        lVal = static_cast<std::int32_t>(value);
    }
    return *this;
}

COLEVariant& COLEVariant::operator=(float value) {
    if (vt != VT_R4) {
        Clear();
        vt = VT_R4;
    }
    fltVal = value;
    return *this;
}

COLEVariant& COLEVariant::operator=(double value) {
    if (vt != VT_R8) {
        Clear();
        vt = VT_R8;
    }
    dblVal = value;
    return *this;
}

// Tags must match before values are compared, so a VT_I2 of 1 differs from a VT_I4 of 1. Scalar
// tags without a case below give 0, unless both sides are the same object.
int COLEVariant::operator==(const tagVARIANT& other) const {
    if (&other == this) return 1;
    if (vt != other.vt) return 0;
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
            return 1;
        case VT_I2:
        case VT_BOOL:
            return iVal == other.iVal;
        case VT_I4:
        case VT_DISPATCH:
        case VT_ERROR:
        case VT_UNKNOWN:
            // Compares the low 32 bits, as the platform's 32-bit layout held them.
            return lVal == other.lVal;
        case VT_R4:
            return fltVal == other.fltVal;
        case VT_R8:
        case VT_DATE:
            return dblVal == other.dblVal;
        case VT_CY:
            return cyVal == other.cyVal;
        case VT_BSTR: {
            // Compares lengths and then raw bytes, so embedded NULs count and no locale or case
            // rule applies. A null string equals an empty one, as both have length 0.
            const std::uint32_t n = SysStringByteLen(bstrVal);
            if (n != SysStringByteLen(other.bstrVal)) return 0;
            return n == 0 || std::memcmp(bstrVal, other.bstrVal, n) == 0;
        }
        case VT_UI1:
            return bVal == other.bVal;
        default:
            break;
    }
    if ((vt & VT_ARRAY) && !(vt & VT_BYREF)) {
        const SAFEARRAY* a = parray;
        const SAFEARRAY* b = other.parray;
        if (!a || !b) return !a && !b;
        // Element counts must agree per dimension, but lower bounds are not compared: arrays
        // indexed 0 to 4 and 1 to 5 with the same bytes are equal.
        if (a->cDims != b->cDims || a->cbElements != b->cbElements) return 0;
        for (std::uint16_t d = 0; d < a->cDims; ++d)
            if (a->rgsabound[d].cElements != b->rgsabound[d].cElements) return 0;
        const std::size_t bytes = static_cast<std::size_t>(ElementCount(a) * a->cbElements);
        return bytes == 0 || std::memcmp(a->pvData, b->pvData, bytes) == 0;
    }
    return 0;
}

// Moves the payload without duplicating it or adding a reference; marking src empty leaves this
// object as the sole owner.
void COLEVariant::Attach(tagVARIANT& src) {
    Clear();
    std::memcpy(static_cast<tagVARIANT*>(this), &src, sizeof(tagVARIANT));
    src.vt = VT_EMPTY;
}

// Hands the payload to the caller, who must now release it with VariantClear. Resetting the tag is
// enough to keep the destructor from freeing it too.
tagVARIANT COLEVariant::Detach() {
    tagVARIANT out;
    std::memcpy(&out, static_cast<tagVARIANT*>(this), sizeof out);
    vt = VT_EMPTY;
    return out;
}

// With no source it converts in place. A failed conversion is only traced and the old value and
// tag remain, so a caller has to look at vt to learn whether it worked.
void COLEVariant::ChangeType(VARTYPE type, tagVARIANT* source) {
    if (!source) source = this;
    if (source == this && vt == type) return;
    ReportFailure(VariantChangeType(this, source, 0, type), __LINE__);
}
