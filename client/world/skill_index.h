#pragma once

#include <cstdint>
#include <optional>

/// The arithmetic of skill ids, skill indexes and skill-book pages. A skill id is
/// class x 1,000,000 + weapon digit x 100,000 + n; a skill index is (page + 1) x 100 + cell. Pure functions
/// of their arguments: the own class (1, 2 or 3; anything else is none) is handed in.
namespace skill_index {

inline constexpr int32_t kPages = 6;
inline constexpr int32_t kCellsPerPage = 6;
/// Pages 0 to 3 belong to the weapon types 11 to 14.
inline constexpr int32_t kWeaponPages = 4;
/// Another class's skills and the own general skills of digit 5.
inline constexpr int32_t kSharedPage = 4;
inline constexpr int32_t kFirstWeaponType = 11;
inline constexpr int32_t kClassStep = 1000000;
inline constexpr int32_t kDigitStep = 100000;

constexpr bool IsSkillID(int32_t id) {
    return id > 999999;
}
constexpr bool IsOwnClass(int32_t ownClass) {
    return ownClass >= 1 && ownClass <= 3;
}
/// n = 0 and no lower digits.
constexpr bool IsBasicAttack(int32_t id) {
    return id % kDigitStep == 0;
}
constexpr int32_t GetPageBaseIndex(int32_t page) {
    return (page + 1) * 100;
}
constexpr int32_t GetIndexOfCell(int32_t page, int32_t cell) {
    return (page + 1) * 100 + cell;
}
constexpr int32_t GetPageOfIndex(int32_t index) {
    return index / 100 - 1;
}
constexpr int32_t GetAbs_Index(int32_t page, int32_t index) {
    return index - (page + 1) * 100;
}
/// The weapon digit minus 1 for an id of the own class, 4 for any other id, -1 without an own class.
/// Digit 0 gives -1, digits 7 to 9 give pages past the book: callers check.
constexpr int32_t GetSkillPage(int32_t ownClass, int32_t id) {
    if (!IsOwnClass(ownClass)) return -1;
    const int32_t first = ownClass * kClassStep;
    if (id >= first && id <= first + kClassStep - 1) return id / kDigitStep - (ownClass * 10 + 1);
    return kSharedPage;
}
/// The basic attack of a weapon type 11 to 14; 0 for other types or without an own class.
constexpr int32_t GetDefaultSkill(int32_t ownClass, int32_t weaponType) {
    if (!IsOwnClass(ownClass) || weaponType < 11 || weaponType > 14) return 0;
    return ownClass * kClassStep + (weaponType - 10) * kDigitStep;
}

/// A page and a cell of the book, both checked.
struct SkillPlace {
    int32_t page = 0;
    int32_t cell = 0;
    constexpr bool operator==(const SkillPlace&) const = default;
};

/// The place an index names: nothing for 99 and below and for pages or cells past the book.
constexpr std::optional<SkillPlace> PlaceOfIndex(int32_t index) {
    if (index <= 99) return std::nullopt;
    const int32_t page = GetPageOfIndex(index);
    const int32_t cell = GetAbs_Index(page, index);
    if (page < 0 || page >= kPages || cell < 0 || cell >= kCellsPerPage) return std::nullopt;
    return SkillPlace{page, cell};
}

/// Where a learned skill rests: the page of its id (the page of its index when that is the shared page)
/// and the cell of its index on that page. Nothing for a non-skill id, an index of 99 or below, a page
/// outside the book or an index whose cell is not on the page.
constexpr std::optional<SkillPlace> PlaceOfSkill(int32_t ownClass, int32_t id, int32_t index) {
    if (!IsSkillID(id) || index <= 99) return std::nullopt;
    int32_t page = GetSkillPage(ownClass, id);
    if (page == kSharedPage) page = GetPageOfIndex(index);
    if (page < 0 || page >= kPages) return std::nullopt;
    const int32_t cell = GetAbs_Index(page, index);
    if (cell < 0 || cell >= kCellsPerPage) return std::nullopt;
    return SkillPlace{page, cell};
}

/// Moves within one page, and between pages 4 and 5 either way.
constexpr bool IsAllowedMove(SkillPlace from, SkillPlace to) {
    if (from == to) return false;
    if (from.page == to.page) return true;
    return from.page >= kSharedPage && to.page >= kSharedPage;
}

}  // namespace skill_index
