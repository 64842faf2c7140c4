#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// printf-style formatting of the string table's texts, in the dialect those texts are written in (MSVC:
// %I64d, %I64u and %I64x for 64-bit numbers, %ld being 32-bit). The arguments travel with their types, so
// each conversion is checked against the argument it takes: an argument of another kind is converted
// (a number for %s is written in decimal, text for %d is written as text, a float for %d is truncated),
// a missing argument writes nothing, and nothing is ever read that was not passed. Text that comes from
// the server or from data files belongs in an argument, never in the format.
namespace platform {

class FormatArg {
public:
    enum class Kind : unsigned char { kInt32, kUInt32, kInt64, kUInt64, kDouble, kText };

    template <std::integral T>
    FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            m_kind = sizeof(T) <= 4 ? Kind::kInt32 : Kind::kInt64;
            m_signed = static_cast<int64_t>(value);
        } else {
            m_kind = sizeof(T) <= 4 ? Kind::kUInt32 : Kind::kUInt64;
            m_unsigned = static_cast<uint64_t>(value);
        }
    }
    template <std::floating_point T>
    FormatArg(T value) : m_kind(Kind::kDouble), m_double(static_cast<double>(value)) {}
    FormatArg(const char* text) : m_kind(Kind::kText), m_text(text ? text : ""), m_null(text == nullptr) {}
    FormatArg(std::nullptr_t) : m_kind(Kind::kText), m_null(true) {}
    FormatArg(std::string_view text) : m_kind(Kind::kText), m_text(text) {}
    FormatArg(const std::string& text) : m_kind(Kind::kText), m_text(text) {}
    /// Other pointers are refused at compile time: %p and %n are not part of the dialect.
    template <class T>
    FormatArg(const T*) = delete;

    Kind kind() const { return m_kind; }
    int64_t AsSigned() const;
    uint64_t AsUnsigned() const;
    double AsDouble() const;
    /// The text of a kText argument ("(null)" for a null pointer).
    std::string_view Text() const { return m_null ? std::string_view("(null)") : m_text; }

private:
    Kind m_kind;
    union {
        int64_t m_signed;
        uint64_t m_unsigned;
        double m_double = 0;
    };
    std::string_view m_text;
    bool m_null = false;
};

std::string FormatTextArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string FormatText(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatTextArgs(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatTextArgs(format, list);
    }
}

/// The number with thousands separators, negative numbers in parentheses: 1,234,567 and (1,234).
std::string FormatNumber(int32_t value);

}  // namespace platform
