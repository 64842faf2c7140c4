/*
 * Turns decoded wire values into readable text by appending to one string. Overload resolution on
 * Append picks the rendering: scalars, texts, dates and positions end the walk, while arrays,
 * std::vector and described records print their brackets and call Append again for each element,
 * so nested data unfolds by itself. Text wraps this for a single value, and ArgsText runs it over
 * the arguments of a request. Nothing is shared between calls but the output string passed along.
 */
#pragma once

// Wire values as one line of text for people: the driver prints server messages and request results
// with it, the test server the requests it decodes. Texts are converted from CP949 to UTF-8 and quoted.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "netlib/cs_request_table.h"
#include "platform/cp949.h"

namespace cstext {

// Conversion comes first, so the escapes are applied to UTF-8 bytes; those from 0x80 up pass
// unchanged and a tab becomes \x09.
inline void AppendQuoted(std::string& out, std::string_view cp949) {
    out += '"';
    for (char c : platform::cp949::ToUtf8(cp949)) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}

inline void Append(std::string& out, bool v) {
    out += v ? "true" : "false";
}
// Character-sized integers print as numbers too: a byte of 65 gives 65, not A.
template <class T>
requires(std::is_integral_v<T>) void Append(std::string& out, T v) {
    if constexpr (std::is_signed_v<T>)
        out += std::to_string(static_cast<long long>(v));
    else
        out += std::to_string(static_cast<unsigned long long>(v));
}
// Nine significant digits are enough to tell any two floats apart; 0.1f shows as 0.100000001.
inline void Append(std::string& out, double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    out += text;
}
inline void Append(std::string& out, float v) {
    Append(out, static_cast<double>(v));
}
// The explicit length keeps text behind an embedded zero.
inline void Append(std::string& out, const CString& v) {
    AppendQuoted(out, std::string_view(static_cast<const char*>(v), static_cast<std::size_t>(v.GetLength())));
}
template <std::size_t N>
void Append(std::string& out, const CQuvCharString<N>& v) {
    AppendQuoted(out, v.GetString());
}
inline void Append(std::string& out, const COLEDateTime& v) {
    Append(out, static_cast<double>(v));
}
inline void Append(std::string& out, const CNTVector& v) {
    out += '(';
    Append(out, v.x);
    out += ", ";
    Append(out, v.z);
    out += ')';
}
inline void Append(std::string& out, const CDRVector& v) {
    out += '(';
    Append(out, v.GetPos().x);
    out += ", ";
    Append(out, v.GetPos().z);
    out += ", ay ";
    Append(out, v.GetAY());
    out += ", speed ";
    Append(out, v.GetSpeed());
    out += ')';
}
inline void Append(std::string& out, const CSAttackTime& v) {
    out += "{tick ";
    Append(out, v.tick);
    out += ", ";
    Append(out, v.second);
    out += "s ";
    Append(out, v.millisecond);
    out += "ms}";
}
template <class T>
void Append(std::string& out, const CSSkip<T>& v) {
    Append(out, v.value);
}
// Declared ahead of the bodies because unqualified lookup in a template sees only earlier
// overloads, besides those found through the argument's namespace; a vector of records needs this.
template <class T, std::size_t N>
void Append(std::string& out, const T (&v)[N]);
template <class T, class A>
void Append(std::string& out, const std::vector<T, A>& v);
template <NTDescribedRecord R>
void Append(std::string& out, const R& r);

template <class T, std::size_t N>
void Append(std::string& out, const T (&v)[N]) {
    out += '[';
    for (std::size_t i = 0; i < N; ++i) {
        if (i != 0) out += ", ";
        Append(out, v[i]);
    }
    out += ']';
}
template <class T, class A>
void Append(std::string& out, const std::vector<T, A>& v) {
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i != 0) out += ", ";
        Append(out, v[i]);
    }
    out += ']';
}
/// A record as its wire fields, in wire order.
template <NTDescribedRecord R>
void Append(std::string& out, const R& r) {
    out += '{';
    bool first = true;
    // The fold runs left to right over the member pointers: separator, clear the flag, value. Two
    // fields 1 and 2 give {1, 2}.
    std::apply([&](auto... f) { ((out += first ? "" : ", ", first = false, Append(out, r.*f)), ...); },
               NTWireFields<R>::kFields);
    out += '}';
}

template <class T>
std::string Text(const T& v) {
    std::string out;
    Append(out, v);
    return out;
}

/// "name=value" for each argument the filter accepts, comma-separated; secrets show as "(hidden)".
template <class Request, class Filter>
std::string ArgsText(const Request& request, Filter&& accept) {
    std::string out;
    request.ForEachArg([&](const CSArgInfo& info, const auto& value) {
        if (!accept(info)) return;
        // Testing the output rather than an index means refused arguments leave no stray comma.
        if (!out.empty()) out += ", ";
        out += info.name;
        out += '=';
        if (info.IsSecret())
            out += "(hidden)";
        else
            Append(out, value);
    });
    return out;
}

}  // namespace cstext
