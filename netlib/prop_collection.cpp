/*
 * Keeps named variant values and moves them to and from packets, byte blocks and the code page 949
 * strings used by the rest of the program. A collection is written as a count followed by name and
 * value pairs, and each value as a type code followed by its bytes, if that type has a wire form.
 * The vector conversion and CopyFrom reuse these packet operators, so a change of format must be
 * made in the writer and the reader together. Variants own their strings, so moves hand over the
 * raw bytes and empty the source.
 */
#include "netlib/prop_collection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/cp949.h"

namespace {

// Encodes n wide characters one by one, taking the count from the caller and not from a
// terminator. Surrogates and values above 0x10FFFF become U+FFFD. As an example, U+AC00 takes the
// three-byte branch and gives EA B0 80.
std::string Utf8FromWide(const wchar_t* text, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<std::uint32_t>(text[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring WideFromUtf8(const std::string& s) {
    std::wstring out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead.
        const int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // Only one byte is skipped, so decoding resumes at the next one: a text ending in EA B0
        // yields two U+FFFD.
        if (n == 0 || i + n > s.size()) {
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte, 0x0F for three bytes, so EA B0 80
        // becomes 0xAC00. A single byte is taken whole, since 0x7F >> 1 would turn 0x41 into 0x01.
        std::uint32_t c = n == 1 ? b : (b & (0x7F >> n));
        for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += static_cast<wchar_t>(c);
        i += n;
    }
    return out;
}

// Goes from code page 949 through UTF-8 to wide characters. The caller owns the string and must
// check for null, which means the allocation failed.
BSTR AllocFromAnsi(const char* text, std::size_t n) {
    const std::wstring wide = WideFromUtf8(platform::cp949::ToUtf8(std::string_view(text, n)));
    return SysAllocStringLen(wide.data(), static_cast<std::uint32_t>(wide.size()));
}

void ThrowIfFailed(HRESULT hr) {
    // Any code other than S_OK throws, not just negative ones.
    if (hr != S_OK) throw _com_error(hr);
}

// The value bytes a reference points at, for the types that have a wire form.
const void* ValueAddress(const tagVARIANT& v) {
    return (v.vt & VT_BYREF) ? v.byref : static_cast<const void*>(&v.llVal);
}

}  // namespace

_variant_t::_variant_t(const tagVARIANT& src) {
    // VariantCopy releases what its destination holds, so the raw memory must be marked empty
    // first.
    VariantInit(this);
    ThrowIfFailed(VariantCopy(this, &src));
}

_variant_t::_variant_t(_variant_t&& src) noexcept {
    std::memcpy(static_cast<tagVARIANT*>(this), static_cast<tagVARIANT*>(&src), sizeof(tagVARIANT));
    // VariantInit marks the source empty without freeing; VariantClear here would free the string
    // or object that this variant has just taken over.
    VariantInit(&src);
}

_variant_t::_variant_t(std::int16_t value, VARTYPE vt) {
    VariantInit(this);
    if (vt == VT_BOOL) {
        this->vt = VT_BOOL;
        // A boolean is stored as -1 or 0, so 5 becomes -1.
        boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        this->vt = VT_I2;
        iVal = value;
    }
}

_variant_t::_variant_t(std::int32_t value, VARTYPE vt) {
    VariantInit(this);
    if (vt == VT_BOOL) {
        this->vt = VT_BOOL;
        boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        // Types other than boolean and error fall back to VT_I4; an error code can go through lVal
        // because it shares its bytes with scode.
        this->vt = vt == VT_ERROR ? VT_ERROR : VT_I4;
        lVal = value;
    }
}

_variant_t::_variant_t(float value) {
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

_variant_t::_variant_t(double value, VARTYPE vt) {
    VariantInit(this);
    // A date is a double too and shares the same bytes; just the type code differs.
    this->vt = vt == VT_DATE ? VT_DATE : VT_R8;
    dblVal = value;
}

_variant_t::_variant_t(bool value) {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(std::uint8_t value) {
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

_variant_t::_variant_t(const char* text) {
    VariantInit(this);
    const char* t = text ? text : "";
    bstrVal = AllocFromAnsi(t, std::strlen(t));
    if (!bstrVal) throw _com_error(E_OUTOFMEMORY);
    // The type is set last, once there is a string to own.
    vt = VT_BSTR;
}

_variant_t::_variant_t(const wchar_t* text) {
    VariantInit(this);
    bstrVal = SysAllocString(text ? text : L"");
    if (!bstrVal) throw _com_error(E_OUTOFMEMORY);
    vt = VT_BSTR;
}

_variant_t& _variant_t::operator=(const tagVARIANT& src) {
    if (&src != this) ThrowIfFailed(VariantCopy(this, &src));
    return *this;
}

_variant_t& _variant_t::operator=(_variant_t&& src) noexcept {
    // Without this check a self-move would free the value and then copy the emptied variant.
    if (&src != this) {
        // The old value is released before its bytes are overwritten, or its string or reference
        // would leak.
        VariantClear(this);
        std::memcpy(static_cast<tagVARIANT*>(this), static_cast<tagVARIANT*>(&src), sizeof(tagVARIANT));
        VariantInit(&src);
    }
    return *this;
}

CString VariantText(const tagVARIANT& v) {
    if ((v.vt & ~VT_BYREF) != VT_BSTR) return CString();
    // A reference holds the address of a BSTR, so it takes one more step to reach the text.
    const BSTR text = (v.vt & VT_BYREF) ? *static_cast<const BSTR*>(v.byref) : v.bstrVal;
    if (!text) return CString();
    return CString(platform::cp949::FromUtf8(Utf8FromWide(text, SysStringLen(text))).c_str());
}

CPropCollection& CPropCollection::operator=(const CPropCollection& other) {
    // Clearing comes before copying, so self-assignment would otherwise lose all properties.
    if (&other != this) {
        m_mapProps.clear();
        m_mapProps = other.m_mapProps;
    }
    return *this;
}

CPropCollection& CPropCollection::operator=(CPropCollection&& other) noexcept {
    if (&other != this) {
        m_mapProps.clear();
        // The map was just cleared, so the swap leaves the other collection empty.
        m_mapProps.swap(other.m_mapProps);
    }
    return *this;
}

// An existing entry gets the new value but keeps the spelling of its first name. A null name
// counts as the empty name.
void CPropCollection::SetProperty(const char* name, const _variant_t& value) {
    const CCaseInsensitiveString key(name ? name : "");
    auto it = m_mapProps.find(key);
    if (it != m_mapProps.end())
        it->second = value;
    else
        m_mapProps.emplace(key, value);
}

_variant_t CPropCollection::GetProperty(const char* name) const {
    const auto it = m_mapProps.find(CCaseInsensitiveString(name ? name : ""));
    // A missing name gives an empty variant, the same as a property stored empty.
    return it != m_mapProps.end() ? it->second : _variant_t();
}

void CPropCollection::EraseProperty(const char* name) {
    m_mapProps.erase(CCaseInsensitiveString(name ? name : ""));
}

// Serialises into a packet and copies its bytes; CopyFrom reads the same layout back.
CPropCollection::operator std::vector<std::uint8_t>() const {
    CNTPacket packet;
    packet << *this;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(packet.GetBuf());
    return std::vector<std::uint8_t>(bytes, bytes + packet.GetBufSize());
}

void CPropCollection::CopyFrom(const std::vector<std::uint8_t>& block) {
    m_mapProps.clear();
    if (block.empty()) return;
    // A block longer than one message buffer is cut to it.
    const std::size_t n = std::min<std::size_t>(block.size(), kNTPacketBufSize);
    CNTPacket packet;
    std::memcpy(packet.GetBuf(), block.data(), n);
    packet.SetBufSize(static_cast<std::uint16_t>(n));
    // Reading has to start at the first byte copied in, where the count is.
    packet.SetBufPoint(0);
    packet >> *this;
}

void CPropCollection::CopyFrom(const _variant_t&) {
    m_mapProps.clear();
}

CNTPacket& operator<<(CNTPacket& p, const tagVARIANT& v) {
    // The reference flag is dropped because an address means nothing to the receiver; the value it
    // points at is sent instead.
    const VARTYPE type = static_cast<VARTYPE>(v.vt & ~VT_BYREF);
    p << type;
    if ((v.vt & VT_BYREF) && !v.byref) return p;
    const void* value = ValueAddress(v);
    switch (type) {
        case VT_I2:
        case VT_UI2:
            // Signed and unsigned types share a case because only the bits travel: -1 goes out as
            // 0xFFFF and reads back as -1 under VT_I2.
            p << *static_cast<const std::uint16_t*>(value);
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
            p << *static_cast<const std::uint32_t*>(value);
            break;
        case VT_R4:
            p << *static_cast<const float*>(value);
            break;
        case VT_R8:
        case VT_DATE:
            p << *static_cast<const double*>(value);
            break;
        case VT_BSTR:
            p << VariantText(v);
            break;
        case VT_BOOL:
            // A boolean takes one byte on the wire instead of its two in memory, and the reader
            // turns 1 back into -1.
            p << static_cast<std::uint8_t>(*static_cast<const VARIANT_BOOL*>(value) != 0 ? 1 : 0);
            break;
        case VT_DECIMAL: {
            // A decimal held directly overlays the whole variant.
            const void* bytes = (v.vt & VT_BYREF) ? v.byref : static_cast<const void*>(&v);
            p.Write(bytes, sizeof(DECIMAL));
            break;
        }
        case VT_I1:
        case VT_UI1:
            p << *static_cast<const std::uint8_t*>(value);
            break;
        // Types without a wire form, such as VT_I8, send just their code; the reader consumes
        // nothing more for them and leaves the value empty, so the next property still lines up.
        default:
            break;
    }
    return p;
}

CNTPacket& operator>>(CNTPacket& p, _variant_t& v) {
    // Releases the old value first, since the reads below overwrite the union.
    v.Clear();
    VARTYPE type = 0;
    p >> type;
    switch (type) {
        case VT_NULL:
            v.vt = VT_NULL;
            break;
        case VT_I2:
        case VT_UI2:
            p >> v.uiVal;
            v.vt = type;
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
            p >> v.ulVal;
            v.vt = type;
            break;
        case VT_R4:
            p >> v.fltVal;
            v.vt = type;
            break;
        case VT_R8:
        case VT_DATE:
            p >> v.dblVal;
            v.vt = type;
            break;
        case VT_BSTR:
        case VT_BSTR | VT_BYREF: {
            CString text;
            p >> text;
            v.bstrVal = AllocFromAnsi(text, static_cast<std::size_t>(text.GetLength()));
            // If the allocation fails the type is not set, so the variant does not claim a string
            // it lacks.
            if (v.bstrVal) v.vt = VT_BSTR;
            break;
        }
        case VT_BOOL: {
            std::uint8_t b = 0;
            p >> b;
            v.boolVal = b != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            v.vt = VT_BOOL;
            break;
        }
        case VT_DECIMAL: {
            DECIMAL d{};
            p.Read(&d, sizeof d);
            std::memcpy(static_cast<tagVARIANT*>(&v), &d, sizeof d);
            // The copy covers all 16 bytes, including the type code in the first two, so the type
            // must be set after it.
            v.vt = VT_DECIMAL;
            break;
        }
        case VT_I1:
        case VT_UI1:
            p >> v.bVal;
            v.vt = type;
            break;
        default:
            break;
    }
    return p;
}

CNTPacket& operator<<(CNTPacket& p, const CPropCollection& c) {
    p << static_cast<std::int32_t>(c.GetMap().size());
    // The cast picks the packet's string operator for the name.
    for (const auto& [name, value] : c.GetMap()) p << static_cast<const CString&>(name) << value;
    return p;
}

CNTPacket& operator>>(CNTPacket& p, CPropCollection& c) {
    c.m_mapProps.clear();
    std::int32_t count = 0;
    p >> count;
    // Each property is at least its name's length and its type, four bytes: a count the message cannot
    // hold, or a negative one, never makes the reader loop on empty values.
    for (std::int32_t i = 0; i < count && p.GetBytesLeft() >= 4; ++i) {
        CString name;
        _variant_t value;
        p >> name >> value;
        // Unlike SetProperty, emplace does not overwrite an entry already there.
        c.m_mapProps.emplace(CCaseInsensitiveString(name), std::move(value));
    }
    return p;
}
