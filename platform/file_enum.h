#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr uint32_t kFileAttrNormal = 0x00;
inline constexpr uint32_t kFileAttrReadOnly = 0x01;
inline constexpr uint32_t kFileAttrSubdir = 0x10;

/// One entry of a directory search, after the C run-time's _finddata64i32_t.
struct FindData {
    uint32_t attrib = kFileAttrNormal;
    int64_t time_write = 0;  ///< seconds since 1970
    uint64_t size = 0;
    std::string name;  ///< the name as stored on disk, without its folder
};

/// A directory search over a pattern such as "Interface\\*.shd": the folder part is resolved like every data
/// name (relative to the game folder, without case), the name part is a Windows wildcard pattern. Entries
/// come in the order of the Windows file system (names compared upper-cased), "." and ".." included where
/// the pattern matches them.
class CFileEnum {
public:
    CFileEnum() = default;
    virtual ~CFileEnum();
    CFileEnum(const CFileEnum&) = delete;
    CFileEnum& operator=(const CFileEnum&) = delete;

    /// Closes a search still open and starts a new one; false when nothing matches (no search stays open).
    /// Without a record it only tells whether anything matches.
    bool FindFirst(std::string_view pattern, FindData* data = nullptr);
    /// The next entry; at the end the search is closed and false returned.
    bool FindNext(FindData* data = nullptr);

private:
    void Close();

    std::vector<FindData> m_entries;
    size_t m_next = 0;
    bool m_open = false;
};

}  // namespace platform
