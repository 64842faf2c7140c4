#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "netlib/gs_result.h"

/// How the player sees a request's result code.
enum class ResultShown : uint8_t {
    /// In the error window, with the box type the caller asked for.
    kBox,
    /// In the error window as an OK box, whatever the caller asked for.
    kBoxOK,
    /// A red system line of the chat box; no box.
    kChatLine,
    /// A red line of the system message list; no box.
    kInfoLine,
    kNothing,
};

struct ResultRow {
    GS_RESULT code;
    /// The code's name in the diagnostics; null for a code without one.
    const char* name;
    ResultShown shown;
    /// The string-table text; 0 for none.
    int32_t textID;
};

/// The codes the client knows, in code order.
std::span<const ResultRow> ResultRows();
/// The row of a code; a code the client does not know is a box with text 349 and no name.
ResultRow FindResult(GS_RESULT code);
/// No client session: the answer of every handler that needs one.
inline constexpr GS_RESULT GS_NOT_FOUND_SESSION = 23;
/// The client's own code for a connection that has ended.
inline constexpr GS_RESULT kResultConnectionEnded = 1000;
/// The codes whose message ends the session when it is closed.
bool IsSessionEndingResult(GS_RESULT code);
/// The diagnostic line of a report: the name and " Error!!", the name alone for 8, text 537 for 19, and
/// empty for a code without a name; at most 100 bytes.
std::string ResultTraceLine(GS_RESULT code);
