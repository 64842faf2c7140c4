/*
 * Turns the white-space separated server list into groups that own their channels.
 * ReadServerListFile loads the bytes within a size limit and passes them to ParseServerList, which
 * pulls tokens in file order from one TokenStream. A token that is too long or a bad number moves
 * the stream to its end, so later reads fail too and the parser returns with what it has. New
 * groups are appended to the caller's list, which is not cleared first.
 */
#include "client/session/server_list.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "client/base/client_log.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// The tokens of the text, one at a time; a token longer than the word limit ends the stream.
class TokenStream {
public:
    explicit TokenStream(std::string_view text) : m_text(text) {}

    bool Word(std::string& out) {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
        if (m_pos >= m_text.size()) return false;
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !IsBlank(m_text[m_pos])) ++m_pos;
        // A word of 255 bytes is accepted and one of 256 is not; out is left unchanged on failure.
        if (m_pos - start > ServerListLimits::kMaxWord) {
            WriteTraceLine("slst: a word of more than 255 bytes; the rest of the list is not read");
            m_pos = m_text.size();
            return false;
        }
        out.assign(m_text.substr(start, m_pos - start));
        return true;
    }

    bool Number(long minimum, long maximum, long& value) {
        std::string word;
        if (!Word(word)) return false;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it. Where long has 32 bits, 99999999999
        // comes back as 2147483647, inside the range Count allows, so errno alone reveals it. The
        // test on end rejects words such as "12a".
        errno = 0;
        const long v = std::strtol(word.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || v < minimum || v > maximum) {
            WriteTraceLine("slst: a number that cannot be read; the rest of the list is not read");
            m_pos = m_text.size();
            return false;
        }
        value = v;
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

/// A count, negative taken as 0, above the limit cut to it (and reported).
bool Count(TokenStream& in, int32_t limit, int32_t& count, bool& capped) {
    long v = 0;
    if (!in.Number(-0x7fffffffL - 1, 0x7fffffffL, v)) return false;
    if (v < 0) v = 0;
    // With a limit of 99, a count of 120 becomes 99 and sets capped; a count within the limit
    // leaves the flag as it was.
    if (v > limit) {
        v = limit;
        capped = true;
    }
    count = static_cast<int32_t>(v);
    return true;
}

}  // namespace

ServerListReport ParseServerList(std::string_view text, ServerGroupList& groups) {
    ServerListReport report;
    TokenStream in(text);
    int32_t groupCount = 0;
    if (!Count(in, ServerListLimits::kMaxGroups, groupCount, report.capped)) return report;
    for (int32_t g = 0; g < groupCount; ++g) {
        auto group = std::make_unique<sServerGroup>();
        long number = 0;
        std::string name;
        int32_t channelCount = 0;
        // Kept apart from report.capped, which a cut group count may already have set; that must
        // not stop the reading after the first group.
        bool channelsCapped = false;
        if (!in.Number(-0x7fffffffL - 1, 0x7fffffffL, number) || !in.Word(name) ||
            !Count(in, ServerListLimits::kMaxChannels, channelCount, channelsCapped))
            return report;
        if (channelsCapped) report.capped = true;
        group->m_nID = static_cast<int32_t>(number);
        group->m_strName = name.c_str();
        for (int32_t c = 0; c < channelCount; ++c) {
            long id = 0;
            std::string unused, address, channelName;
            if (!in.Number(-32768, 32767, id) || !in.Word(unused) || !in.Word(address) ||
                !in.Word(channelName)) {
                // The group's own header was complete, so it is kept with the channels read so
                // far; the unfinished channel is dropped.
                groups.push_back(std::move(group));
                return report;
            }
            if (address.size() > ServerListLimits::kMaxAddress) {
                WriteTraceLine(("slst: channel " + std::to_string(id) +
                                " left out, its address is longer than 29 characters")
                                   .c_str());
                ++report.refusedAddresses;
                // All four tokens of this channel are consumed, so the stream already stands at
                // the next one. A refusal does not clear report.complete.
                continue;
            }
            auto channel = std::make_unique<sServerChannel>();
            channel->m_nID = static_cast<int16_t>(id);
            channel->m_strAddress = address;
            channel->m_strName = channelName.c_str();
            group->m_vecChannel.push_back(std::move(channel));
        }
        groups.push_back(std::move(group));
        // The tokens of the channels beyond the limit would be read as the next group's.
        if (channelsCapped) {
            WriteTraceLine("slst: more than 99 channels in one group; the rest of the list is not read");
            return report;
        }
    }
    report.complete = !report.capped;
    return report;
}

ServerListReport ReadServerListFile(const std::filesystem::path& path, ServerGroupList& groups) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string text;
    // The extra byte tells a full file from an oversized one: 1048576 bytes pass, and reading
    // 1048577 means refusal.
    text.resize(ServerListLimits::kMaxFileBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    const size_t got = static_cast<size_t>(file.gcount());
    if (got > ServerListLimits::kMaxFileBytes) {
        WriteTraceLine("slst: the file is larger than 1 MiB; no server list");
        return {};
    }
    // Cuts off the unread zero bytes, which IsBlank would not skip and Word would take as part of
    // a token.
    text.resize(got);
    return ParseServerList(text, groups);
}
