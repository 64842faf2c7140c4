/*
 * Maps a request's result code to the way the player sees it and to its line in the diagnostics.
 * One constant table answers both: FindResult searches it and makes up a row for a code it lacks,
 * and ResultTraceLine takes the name from that row. Which codes end the session is a separate list
 * in IsSessionEndingResult, because the table has no column for it.
 */
#include "client/session/result_table.h"

#include <algorithm>
#include <array>

#include "platform/string_table.h"

namespace {

// The rows must stay in ascending code order without duplicates, because FindResult does a binary
// search and a misplaced row could hide itself or others. Gaps such as 32, 50, 51 and 68 are fine
// and come out as unknown codes. Texts may repeat: 44 and 45 both show 71, so a text does not lead
// back to one code.
constexpr ResultRow kRows[] = {
    {1, "GS_EXCEPTION", ResultShown::kBox, 49},
    {2, "GS_UNEXPECTED", ResultShown::kBox, 50},
    {3, "GS_FAILURE", ResultShown::kBox, 51},
    {4, "GS_LOGON_NO_USERACCOUNT", ResultShown::kBox, 44},
    {5, "GS_LOGON_NO_MATCH_PASSWORD", ResultShown::kBoxOK, 43},
    {6, "GS_LOGON_ALREADY", ResultShown::kBox, 46},
    {7, "GS_LOGON_CRASH_RECOVERY", ResultShown::kBox, 85},
    {8, "GS_LOGON_UPDATE_CLIENT", ResultShown::kBox, 170},
    {9, nullptr, ResultShown::kBox, 87},
    {10, "GS_NOT_PERMITTED", ResultShown::kBox, 227},
    {11, "GS_NOT_PERMITTED_FOR_LOGON", ResultShown::kBox, 228},
    {12, nullptr, ResultShown::kBox, 229},
    {13, "GS_AVATAR_DELETED", ResultShown::kBox, 266},
    {14, "GS_AVATAR_INDEX_ALREADY_EXIST", ResultShown::kBox, 230},
    {15, "GS_AVATAR_NICKNAME_ALREADY_EXIST", ResultShown::kBox, 52},
    {16, "GS_CANNOT_MAKE_AVATAR_ANYMORE", ResultShown::kBox, 53},
    {17, "GS_INVALIDATE_AVATAR_INDEX", ResultShown::kBox, 233},
    {18, "GS_AVATAR_MUST_CHANGE_NICKNAME", ResultShown::kBox, 234},
    {19, "GS_CANNOT_INSERT_AVATAR_INTO_SESSION", ResultShown::kBox, 235},
    {20, "GS_NOT_FOUND_CLIENT", ResultShown::kBox, 54},
    {21, "GS_NOT_FOUND_AVATAR", ResultShown::kBox, 55},
    {22, "GS_NOT_FOUND_ITEM", ResultShown::kBox, 56},
    {23, "GS_NOT_FOUND_SESSION", ResultShown::kBox, 57},
    {24, "GS_NOT_FOUND_PRIVDATA", ResultShown::kBox, 58},
    {25, "GS_NOT_FOUND_MONSTER", ResultShown::kBox, 59},
    {26, "GS_NOT_FOUND_ITEM_IN_INVENTORY", ResultShown::kBox, 60},
    {27, "GS_NOT_FOUND_ITEM_IN_TEMPLATE", ResultShown::kBox, 61},
    {28, "GS_NOT_FOUNT_INVENTORY_SLOT", ResultShown::kBox, 62},
    {29, "GS_NOT_FOUND_POINT_TYPE", ResultShown::kBox, 63},
    {30, "GS_NOT_FOUND_SKILL", ResultShown::kBox, 236},
    {31, "GS_NOT_FOUND_SKILL_IN_TEMPLATE", ResultShown::kBox, 237},
    {33, nullptr, ResultShown::kBox, 357},
    {34, "GS_NOT_ENOUGH_INVENTORY_SPACE", ResultShown::kChatLine, 64},
    {35, "GS_MISSMATCH_ITEMTYPE_ININVENTORY", ResultShown::kBox, 65},
    {36, "GS_NOT_PROPER_ITEM", ResultShown::kBox, 66},
    {37, "GS_DUPLICATED_ITEM_INDEX", ResultShown::kBox, 238},
    {38, "GS_CANNOT_INSERT_ITEM", ResultShown::kBox, 239},
    {39, "GS_NOT_CONSUMPTION_ITEM", ResultShown::kBox, 240},
    {40, "GS_STILL_IN_SESSION", ResultShown::kBoxOK, 67},
    {41, "GS_NOT_JOINEDSESSION", ResultShown::kBox, 68},
    {42, "GS_NOT_AUTHENTICATED", ResultShown::kBox, 69},
    {43, "GS_NOT_PERMIT_FOR_TRIBE", ResultShown::kBox, 70},
    {44, "GS_NOT_ENOUGH_LEVEL", ResultShown::kBox, 71},
    {45, "GS_NOT_ENOUGH_LEVEL_ITEM", ResultShown::kBox, 71},
    {46, "GS_NOT_ENOUGH_HP", ResultShown::kBox, 241},
    {47, "GS_NOT_ENOUGH_MP", ResultShown::kBox, 242},
    {48, "GS_NOT_ENOUGH_SP", ResultShown::kBox, 243},
    {49, "GS_COM_ERROR", ResultShown::kBox, 72},
    {52, "GS_NETWORK_ERROR_SERVERDOWN", ResultShown::kBoxOK, 94},
    {53, "GS_NETWORK_ERROR_SERVERFULL", ResultShown::kBoxOK, 95},
    {54, "GS_SPEED_INVALID", ResultShown::kBox, 73},
    {55, "GS_NOT_FOUND_GS", ResultShown::kBox, 48},
    {56, "GS_NOT_FOUND_SM", ResultShown::kBox, 250},
    {57, "GS_LOW_STAMINAR", ResultShown::kBox, 142},
    {58, "GS_LOW_KI", ResultShown::kBox, 143},
    {59, "GS_LOW_PLYMETRIC", ResultShown::kBox, 144},
    {60, "GS_LOW_DEX", ResultShown::kBox, 90},
    {61, "GS_LOW_INT", ResultShown::kBox, 91},
    {62, "GS_LOW_POWER", ResultShown::kBox, 92},
    {63, "GS_NO_USE_AVATAR", ResultShown::kBox, 93},
    {64, "GS_NO_USE_ITEM", ResultShown::kBox, 96},
    {65, "GS_NO_USE_SLOT", ResultShown::kBox, 98},
    {66, "GS_FULL_INV", ResultShown::kInfoLine, 145},
    {67, nullptr, ResultShown::kBox, 82},
    {69, "GS_NO_WORLDITEM_PERMITION", ResultShown::kInfoLine, 149},
    {70, "GS_NOT_FOUND_PORTAL", ResultShown::kBox, 148},
    {71, "GS_NOT_ENOUGH_GOLD", ResultShown::kBox, 251},
    {72, "GS_NO_SELL_ITEM", ResultShown::kBox, 164},
    {73, "GS_NO_BUY_ITEM", ResultShown::kBox, 165},
    {74, "GS_ITEM_LOCK_STATE", ResultShown::kBox, 252},
    {75, "GS_INVALIDATE_ITEM_INDEX", ResultShown::kBox, 253},
    {76, "GS_NOT_FOUND_NPC", ResultShown::kBox, 267},
    {77, nullptr, ResultShown::kNothing, 0},
    {80, nullptr, ResultShown::kBox, 352},
    {81, nullptr, ResultShown::kBox, 353},
    {82, nullptr, ResultShown::kBox, 354},
    {83, nullptr, ResultShown::kBox, 355},
    {84, nullptr, ResultShown::kBox, 356},
    {86, "GS_NOT_PREMIUM", ResultShown::kBox, 84},
    {91, nullptr, ResultShown::kBox, 628},
    {100, nullptr, ResultShown::kBox, 254},
    {101, "GS_HE_HAS_ALREADY_PARTY", ResultShown::kBox, 255},
    {102, "GS_HE_REFUSE_MAKE_PARTY", ResultShown::kBox, 256},
    {103, "GS_TOO_MANY_PARTYMEMBERS", ResultShown::kBox, 257},
    {104, nullptr, ResultShown::kBox, 327},
    {105, nullptr, ResultShown::kBox, 341},
    {140, "GS_QUEST_ERROR_01", ResultShown::kBox, 86},
    {150, nullptr, ResultShown::kBox, 100},
    {151, nullptr, ResultShown::kBox, 101},
    {152, nullptr, ResultShown::kBox, 102},
    {1000, nullptr, ResultShown::kBox, 231},
};

// FindResult copies this row and writes the requested code over the 0, so the caller still sees
// which code arrived.
constexpr ResultRow kUnknown{0, nullptr, ResultShown::kBox, 349};

}  // namespace

std::span<const ResultRow> ResultRows() {
    return kRows;
}

// Returned by value because the row for an unknown code is a local. The name pointer in the copy
// stays valid, as it points to a string literal or is null.
ResultRow FindResult(GS_RESULT code) {
    const auto* it = std::lower_bound(std::begin(kRows), std::end(kRows), code,
                                      [](const ResultRow& row, GS_RESULT c) { return row.code < c; });
    // lower_bound gives the first row not below the code, which need not be a match: 32 lands on
    // the row of 33 and so becomes an unknown row with text 349. A code above 1000 lands on the
    // end, which is why that is tested before the row is read.
    if (it != std::end(kRows) && it->code == code) return *it;
    ResultRow row = kUnknown;
    row.code = code;
    return row;
}

// This cannot be read off the shown column: 5 is a kBoxOK row that does not end the session, while
// 1000 ends it and is a plain kBox row.
bool IsSessionEndingResult(GS_RESULT code) {
    return code == 40 || code == 52 || code == 53 || code == kResultConnectionEnded;
}

std::string ResultTraceLine(GS_RESULT code) {
    constexpr size_t kMaxLine = 100;
    std::string line;
    // Code 19 has a name in the table as well, so it has to be caught before the lookup for the
    // string-table text to win.
    if (code == 19) {
        line = LoadTextStringCopy(537);
    } else if (const char* name = FindResult(code).name) {
        // Code 3 gives "GS_FAILURE Error!!". Code 9, whose name is null, and unknown codes skip
        // this branch and leave the line empty.
        line = name;
        if (code != 8) line += " Error!!";
    }
    // Only the loaded text can reach this limit; the longest table name with its suffix stays
    // under 50 bytes.
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    return line;
}
