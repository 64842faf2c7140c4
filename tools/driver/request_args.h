#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "netlib/cs_request_table.h"
#include "netlib/nt_proxy.h"
#include "platform/cp949.h"

namespace driver {

/// Splits at commas; an empty text is no element.
std::vector<std::string> SplitList(std::string_view text);

/// One argument of a request from its command-line text. Texts are UTF-8 and become CP949; a position is
/// "x,z"; a movement "x,z,ay,speed"; a list "1,2,3" (empty for none); a plain record its fields
/// "a,b,c" in wire order, a list of them "a,b,c;d,e,f". False, with the reason, for a text that does not fit
/// the type.
bool ParseValue(std::string_view text, bool& out, std::string& error);
template <class T>
requires(std::is_integral_v<T>) bool ParseValue(std::string_view text, T& out, std::string& error) {
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_signed_v<T>) {
        const long long v = std::strtoll(s.c_str(), &end, 0);
        if (errno == 0 && !s.empty() && *end == '\0' && v >= std::numeric_limits<T>::min() &&
            v <= std::numeric_limits<T>::max()) {
            out = static_cast<T>(v);
            return true;
        }
    } else {
        const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
        if (errno == 0 && !s.empty() && s[0] != '-' && *end == '\0' && v <= std::numeric_limits<T>::max()) {
            out = static_cast<T>(v);
            return true;
        }
    }
    error = "\"" + s + "\" is not a number of the argument's range";
    return false;
}
bool ParseValue(std::string_view text, float& out, std::string& error);
bool ParseValue(std::string_view text, double& out, std::string& error);
bool ParseValue(std::string_view text, CString& out, std::string& error);
template <std::size_t N>
bool ParseValue(std::string_view text, CQuvCharString<N>& out, std::string& error) {
    const std::string cp949 = platform::cp949::FromUtf8(text);
    if (cp949.size() > N) {
        error = "the text is longer than " + std::to_string(N) + " bytes";
        return false;
    }
    out = cp949.c_str();
    return true;
}
bool ParseValue(std::string_view text, CNTVector& out, std::string& error);
bool ParseValue(std::string_view text, CDRVector& out, std::string& error);
/// A quick-slot use: "TempUUID,world,x,z" (its position is a pair, so the plain record form does not fit).
bool ParseValue(std::string_view text, struct_QuickItemParam& out, std::string& error);
template <class T>
bool ParseValue(std::string_view, T&, std::string& error) {
    error = "an argument of this type cannot be given on the command line";
    return false;
}
template <class T>
requires(std::is_integral_v<T>) bool ParseValue(std::string_view text, std::vector<T>& out,
                                                std::string& error) {
    out.clear();
    for (const std::string& part : SplitList(text)) {
        T v{};
        if (!ParseValue(part, v, error)) return false;
        out.push_back(v);
    }
    return true;
}
template <NTDescribedRecord R>
bool ParseValue(std::string_view text, R& out, std::string& error) {
    const std::vector<std::string> parts = SplitList(text);
    constexpr std::size_t kCount = std::tuple_size_v<decltype(NTWireFields<R>::kFields)>;
    if (parts.size() != kCount) {
        error = "the record takes " + std::to_string(kCount) + " comma-separated fields";
        return false;
    }
    std::size_t i = 0;
    bool ok = true;
    std::apply([&](auto... f) { ((ok = ok && ParseValue(parts[i++], out.*f, error)), ...); },
               NTWireFields<R>::kFields);
    return ok;
}

/// A list of records: each record's fields as above, the records separated by ";" (empty for none).
template <NTDescribedRecord R>
bool ParseValue(std::string_view text, std::vector<R>& out, std::string& error) {
    out.clear();
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        R record{};
        if (!ParseValue(text.substr(start, end - start), record, error)) return false;
        out.push_back(record);
        start = end + 1;
    }
    return true;
}

/// What a request sent by name gave.
struct RequestOutcome {
    bool sent = false;  ///< false: the name or the arguments were refused, nothing was sent
    GS_RESULT result = GS_FAILURE;
    std::string text;  ///< the result and the outputs, or why nothing was sent
};

/// Sends any request of the table by its name, its inputs given in argument order.
RequestOutcome SendRequestByName(CNTProxy_CLToGS& proxy, const std::string& name,
                                 const std::vector<std::string>& args);

/// "CS_Name input1 input2 ..." for a request's usage line; empty for an unknown name.
std::string RequestUsage(const std::string& name);

}  // namespace driver
