#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/gui/button.h"
#include "netlib/cstring.h"

/// One channel of a server group: a game server the player can log on to.
struct sServerChannel {
    int16_t m_nID = 0;
    std::string m_strAddress = "NULL";
    /// 30000 while every channel is simply marked open; otherwise the server's load figure.
    int16_t m_nLoad = 0;
    uint8_t m_bAvailable = 0;
    CString m_strName = "NULL";
    CLogInButton m_btnChannel;
};

/// A server group with its channels in file order.
struct sServerGroup {
    int32_t m_nID = 0;
    CString m_strName = "NULL";
    CLogInButton m_btnGroup;
    std::vector<std::unique_ptr<sServerChannel>> m_vecChannel;
};

using ServerGroupList = std::vector<std::unique_ptr<sServerGroup>>;

/// The text file "slst": a group count, then per group its number, a one-word name and a channel count,
/// then per channel its server id, an unused word, the address and a one-word name; tokens are separated
/// by any white space.
struct ServerListLimits {
    /// The network library keeps an address in 30 bytes with its terminating zero.
    static constexpr size_t kMaxAddress = 29;
    /// A server id names its group as id / 100 - 1 and its channel as id % 100 - 1.
    static constexpr int32_t kMaxGroups = 99;
    static constexpr int32_t kMaxChannels = 99;
    static constexpr size_t kMaxWord = 255;
    static constexpr size_t kMaxFileBytes = 1 << 20;
};

/// What reading the list met besides the groups it produced.
struct ServerListReport {
    /// Every token the file promised was read.
    bool complete = false;
    /// Channels left out because their address does not fit the library's address field.
    int32_t refusedAddresses = 0;
    /// A count above its limit, cut to the limit; the reader stopped after that block.
    bool capped = false;
};

/// Reads the list from its text. The file ending early, a malformed or out-of-range number or a word
/// longer than kMaxWord stops the reader: a group or channel whose tokens are not all there is not added,
/// and nothing after it is read. A channel whose address is longer than kMaxAddress is left out and the
/// reading goes on. A negative count counts as 0.
ServerListReport ParseServerList(std::string_view text, ServerGroupList& groups);
/// The same from a file; a missing or oversized file gives no groups.
ServerListReport ReadServerListFile(const std::filesystem::path& path, ServerGroupList& groups);
