#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/nt_packet.h"
#include "netlib/ole_variant.h"

/// The error the compiler-support wrappers throw: a failed copy or conversion, with its result code.
class _com_error {
public:
    explicit _com_error(HRESULT hr) : m_hr(hr) {}
    HRESULT Error() const { return m_hr; }

private:
    HRESULT m_hr;
};

/// The compiler-support owner of a variant; a failed copy throws _com_error.
class _variant_t : public tagVARIANT {
public:
    _variant_t() { VariantInit(this); }
    _variant_t(const tagVARIANT& src);
    _variant_t(const _variant_t& src) : _variant_t(static_cast<const tagVARIANT&>(src)) {}
    _variant_t(_variant_t&& src) noexcept;
    _variant_t(std::int16_t value, VARTYPE vt = VT_I2);
    _variant_t(std::int32_t value, VARTYPE vt = VT_I4);
    _variant_t(float value);
    _variant_t(double value, VARTYPE vt = VT_R8);
    _variant_t(bool value);
    _variant_t(std::uint8_t value);
    /// A string, converted from the code page to wide characters.
    _variant_t(const char* text);
    _variant_t(const wchar_t* text);
    ~_variant_t() { VariantClear(this); }

    _variant_t& operator=(const tagVARIANT& src);
    _variant_t& operator=(const _variant_t& src) { return *this = static_cast<const tagVARIANT&>(src); }
    _variant_t& operator=(_variant_t&& src) noexcept;

    void Clear() { VariantClear(this); }
};

/// The value as code-page text: a string variant's characters; empty for any other type.
CString VariantText(const tagVARIANT& v);

/// A CString ordered by case-insensitive comparison.
class CCaseInsensitiveString : public CString {
public:
    using CString::CString;
    CCaseInsensitiveString(const CString& s) : CString(s) {}
    bool operator<(const CCaseInsensitiveString& other) const { return CompareNoCase(other) < 0; }
};

/// A named property bag: case-insensitive unique names, in name order, with variant values.
class CPropCollection {
public:
    CPropCollection() = default;
    CPropCollection(const CPropCollection& other) = default;
    CPropCollection(CPropCollection&& other) noexcept : m_mapProps(std::move(other.m_mapProps)) {
        other.m_mapProps.clear();
    }
    explicit CPropCollection(const _variant_t& value) { CopyFrom(value); }

    CPropCollection& operator=(const CPropCollection& other);
    CPropCollection& operator=(CPropCollection&& other) noexcept;
    CPropCollection& operator=(const std::vector<std::uint8_t>& block) {
        CopyFrom(block);
        return *this;
    }
    CPropCollection& operator=(const _variant_t& value) {
        CopyFrom(value);
        return *this;
    }

    /// Replaces the value of the property of that name (its stored name keeps its letters), or adds it.
    void SetProperty(const char* name, const _variant_t& value);
    /// A copy of the value; empty when there is no such property.
    _variant_t GetProperty(const char* name) const;
    void EraseProperty(const char* name);
    std::size_t GetCount() const { return m_mapProps.size(); }

    /// The collection in its wire form, as a fresh message buffer holds it from its first byte.
    operator std::vector<std::uint8_t>() const;
    /// Empties the collection, then reads the properties from a block made by the conversion above.
    void CopyFrom(const std::vector<std::uint8_t>& block);
    /// Empties the collection; no properties are taken from a variant.
    void CopyFrom(const _variant_t& value);
    /// Always an empty variant.
    operator _variant_t() const { return _variant_t(); }

    const std::map<CCaseInsensitiveString, _variant_t>& GetMap() const { return m_mapProps; }

private:
    friend CNTPacket& operator>>(CNTPacket& p, CPropCollection& c);

    std::map<CCaseInsensitiveString, _variant_t> m_mapProps;
};

/// i32 count, then each property in name order: its name as a text, then its value.
CNTPacket& operator<<(CNTPacket& p, const CPropCollection& c);
/// Empties the collection and reads the properties. A negative count reads none, and reading stops where
/// the message ends; a name already present keeps its first value.
CNTPacket& operator>>(CNTPacket& p, CPropCollection& c);
/// u16 type (the reference flag removed), then the value in its own form; a type without one is the
/// type alone.
CNTPacket& operator<<(CNTPacket& p, const tagVARIANT& v);
/// Clears the target, then reads a value; a type without a wire form leaves the target empty.
CNTPacket& operator>>(CNTPacket& p, _variant_t& v);
