#pragma once

#include <cstdint>
#include <string>

#include "client/base/client_log.h"
#include "client/base/single_object.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

// What the private-data, item and game-master handlers share: their trace lines and the string-table
// texts they fill.
namespace privmsg {

/// Box type of the system message box: an OK box.
inline constexpr int32_t kBoxOK = 1;

inline void Trace(const char* text) {
    GetClientProfile().WriteLine(text);
}

inline void TraceValue(const char* text, int value) {
    GetClientProfile().WriteValue(text, value);
}

inline void TraceValues(const char* text, int a, int b) {
    GetClientProfile().WriteValues3(text, a, b);
}

/// A string-table text filled with its values; every value goes through the type-checked formatter, so
/// names from data files and 64-bit amounts never act as a format.
template <class... Args>
std::string Text(int32_t id, const Args&... args) {
    return platform::FormatText(LoadTextStringCopy(id), args...);
}

}  // namespace privmsg
