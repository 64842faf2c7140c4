/*
 * Checks the reader of the server list in two ways: as a parser of text held in memory and as a
 * loader of a file on disk. The parser test runs a table of texts, flattens the resulting groups
 * to strings and compares them along with the report, then tries the group limit from both sides.
 * The loader test keeps rewriting one file in a temporary folder, going from absent to valid to
 * too large, and reads it again after each change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "client/session/server_list.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/server_list_writer.h"

namespace {

using fixtures::SlstChannel;
using fixtures::SlstGroup;

/// The groups as "name:id@address/name,..." per group, for comparing whole lists at a glance.
std::vector<std::string> ListShape(const ServerGroupList& groups) {
    // A group without channels still gives an entry, its name and a colon, so "G:" in an expected
    // shape differs from an empty list, where no group was made.
    std::vector<std::string> shape;
    for (const auto& g : groups) {
        std::string line = std::string(static_cast<const char*>(g->m_strName)) + ":";
        for (const auto& c : g->m_vecChannel)
            line += std::to_string(c->m_nID) + "@" + c->m_strAddress + "/" +
                    static_cast<const char*>(c->m_strName) + ",";
        shape.push_back(line);
    }
    return shape;
}

// The braces in the table fill a channel in the order id, address, name; the id is text, so a
// malformed one could be written too.
SlstGroup Group(const std::string& name, std::vector<SlstChannel> channels, const std::string& count = "") {
    SlstGroup g;
    g.name = name;
    g.channels = std::move(channels);
    g.count = count;
    return g;
}

// What was finished before the reader stops stays in the list. With the channel id 1x1 the group G
// remains without channels, whereas a malformed channel count, as when Big Name puts Name in its
// place, leaves no group at all.
TEST(ServerListParse, ReadsTheFileAndStopsSafelyOnHostileInput) {
    const std::string longAddress(30, '1');  // one byte more than the library's field takes
    const std::string fitAddress(29, '1');
    // A refused address is counted but leaves complete true, because reading goes on behind it; a
    // capped count makes complete false.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> shape;
        bool complete;
        int refused;
        bool capped;
    } cases[] = {
        {"two groups",
         fixtures::WriteServerList(fixtures::ConventionalServerGroups(2, 2)),
         {"Group1:101@127.0.0.1/G1-1,102@127.0.0.1/G1-2,", "Group2:201@127.0.0.1/G2-1,202@127.0.0.1/G2-2,"},
         true,
         0,
         false},
        {"line structure has no meaning",
         "1 7 North 2 101 - a.b One\t102\n-\nc.d\nTwo",
         {"North:101@a.b/One,102@c.d/Two,"},
         true,
         0,
         false},
        {"an address of 30 characters is left out, the rest read",
         fixtures::WriteServerList({Group("G", {{"101", longAddress, "Long"}, {"102", fitAddress, "Fits"}})}),
         {"G:102@" + fitAddress + "/Fits,"},
         true,
         1,
         false},
        {"the file ends inside a channel: that channel is not made",
         "1 1 G 3 101 - 10.0.0.1 A 102 - 10.0.0.2",
         {"G:101@10.0.0.1/A,"},
         false,
         0,
         false},
        {"the file ends before a group's count: no group",
         "2 1 G 1 101 - h A 2 H",
         {"G:101@h/A,"},
         false,
         0,
         false},
        {"a count larger than the data makes nothing more",
         "5 1 G 1 101 - h A",
         {"G:101@h/A,"},
         false,
         0,
         false},
        {"an empty file", "", {}, false, 0, false},
        {"a malformed number stops the reader", "2 1 G 1 1x1 - h A 2 H 0", {"G:"}, false, 0, false},
        {"a server id beyond 16 bits stops the reader",
         "1 1 G 2 101 - h A 40000 - h B",
         {"G:101@h/A,"},
         false,
         0,
         false},
        {"a negative count is none", "1 1 G -5", {"G:"}, true, 0, false},
        {"a negative group count is none", "-1 1 G 0", {}, true, 0, false},
        {"a group count past the limit reads the limit",
         fixtures::WriteServerList(fixtures::ConventionalServerGroups(100, 0)),
         {},
         false,
         0,
         true},
        {"a channel count past the limit stops after that group",
         "2 1 G 1000000 101 - h A 102 - h B 1 H 0",
         {},
         false,
         0,
         true},
        {"a word of more than 255 bytes stops the reader",
         "1 1 " + std::string(300, 'n') + " 0",
         {},
         false,
         0,
         false},
        {"a word of 255 bytes is read",
         "1 1 " + std::string(255, 'n') + " 0",
         {std::string(255, 'n') + ":"},
         true,
         0,
         false},
        {"a word of 256 bytes stops the reader", "1 1 " + std::string(256, 'n') + " 0", {}, false, 0, false},
        {"a two-word name shifts the tokens into a malformed count",
         "1 1 Big Name 1 101 - h A",
         {},
         false,
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerGroupList groups;
        const ServerListReport report = ParseServerList(c.text, groups);
        // The two limit cases are recognised by words in their description, and their shape is
        // left empty. Rewording either description sends it to the shape comparison, which then
        // fails.
        if (std::string(c.what).find("group count past") != std::string::npos) {
            EXPECT_EQ(groups.size(), static_cast<size_t>(ServerListLimits::kMaxGroups));
        } else if (std::string(c.what).find("channel count past") != std::string::npos) {
            // The huge count makes the reader take the second group's tokens for a channel: after
            // 101 and 102 come id 1, the word H and address 0, but no name, so only two channels
            // are made.
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(groups[0]->m_vecChannel.size(), 2u);  // the data ends before the limit
        } else {
            EXPECT_EQ(ListShape(groups), c.shape);
        }
        EXPECT_EQ(report.complete, c.complete);
        EXPECT_EQ(report.refusedAddresses, c.refused);
        EXPECT_EQ(report.capped, c.capped);
        for (const auto& g : groups)
            for (const auto& ch : g->m_vecChannel) {
                EXPECT_LE(ch->m_strAddress.size(), ServerListLimits::kMaxAddress);
                // The text carries neither state nor load, so a parsed channel has to start closed
                // and with load 0.
                EXPECT_EQ(ch->m_bAvailable, 0);
                EXPECT_EQ(ch->m_nLoad, 0);
            }
    }
    // One below, at and one above the group limit: only a count above it is cut.
    for (const int32_t count :
         {ServerListLimits::kMaxGroups - 1, ServerListLimits::kMaxGroups, ServerListLimits::kMaxGroups + 1}) {
        SCOPED_TRACE(count);
        ServerGroupList groups;
        const ServerListReport report =
            ParseServerList(fixtures::WriteServerList(fixtures::ConventionalServerGroups(count, 0)), groups);
        // Groups without channels keep the text small. At the limit itself the list is whole and
        // capped stays false; one more gives the same number of groups with capped true.
        EXPECT_EQ(groups.size(), static_cast<size_t>(std::min(count, ServerListLimits::kMaxGroups)));
        EXPECT_EQ(report.capped, count > ServerListLimits::kMaxGroups);
    }
}

TEST(ServerListParse, ReadsTheFileFromDiskAndRefusesAMissingOrHugeOne) {
    testsupport::TempDir dir;
    ServerGroupList groups;
    EXPECT_FALSE(ReadServerListFile(dir.path() / "slst", groups).complete);
    EXPECT_TRUE(groups.empty());

    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the read below.
        std::ofstream(dir.path() / "slst")
            << fixtures::WriteServerList(fixtures::ConventionalServerGroups(1, 3));
    }
    EXPECT_TRUE(ReadServerListFile(dir.path() / "slst", groups).complete);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->m_vecChannel.size(), 3u);

    {
        std::ofstream huge(dir.path() / "slst", std::ios::trunc);
        // A valid list of 18 bytes stands before the padding, putting the file 18 bytes over the
        // cap. That no group comes out of it shows the size alone refuses the file, before its
        // start is used.
        huge << "1 1 G 1 101 - h A ";
        huge << std::string(ServerListLimits::kMaxFileBytes, ' ');
    }
    // The group from the earlier read would otherwise still be here and hide whether this read
    // added anything.
    groups.clear();
    EXPECT_FALSE(ReadServerListFile(dir.path() / "slst", groups).complete);
    EXPECT_TRUE(groups.empty());
    // A list padded to one byte below, exactly and one byte above the file cap.
    for (const size_t bytes : {ServerListLimits::kMaxFileBytes - 1, ServerListLimits::kMaxFileBytes,
                               ServerListLimits::kMaxFileBytes + 1}) {
        SCOPED_TRACE(bytes);
        std::string text = fixtures::WriteServerList(fixtures::ConventionalServerGroups(1, 3));
        // The list must be shorter than the cap, as the unsigned difference would wrap round
        // otherwise. Trailing spaces add no tokens, so only the size varies between the three
        // rounds.
        text.append(bytes - text.size(), ' ');
        // Binary mode keeps line ends from growing on platforms that translate them, which would
        // push the file past the intended size.
        std::ofstream(dir.path() / "slst", std::ios::trunc | std::ios::binary) << text;
        groups.clear();
        const bool fits = bytes <= ServerListLimits::kMaxFileBytes;
        EXPECT_EQ(ReadServerListFile(dir.path() / "slst", groups).complete, fits);
        EXPECT_EQ(groups.size(), fits ? 1u : 0u);
    }
}

}  // namespace
