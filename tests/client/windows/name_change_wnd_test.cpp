#include "client/windows/community/name_change_wnd.h"

#include <gtest/gtest.h>

#include "client/windows/community/chat_box.h"
#include "netlib/world_records.h"
#include "platform/paths.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/client/windows/stand_in_window.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/word_file_writer.h"
#include "tools/testserver/client_requests.h"

namespace communitytest {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

constexpr int16_t kScroll = 12;

/// The name change window of a real window manager, opened for the name-change item 12; the word files
/// forbid "ogre".
class NameChangeTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        words.Write("tdoc.ylt", fixtures::WriteWordFile({"ogre"}));
        words.Write("cdoc.clt", fixtures::WriteWordFile({"flower"}));
        platform::paths::SetDataRoot(words.path());
        rename.Create();
        rename.SetItemIndex(kScroll);
        rename.Open();
        Mark();
    }
    void TearDown() override {
        platform::paths::SetDataRoot(oldRoot);
        CommunityTest::TearDown();
    }
    void Answer(uint32_t status) {
        if (status == kNever) {
            ScriptNoReply(1017);
            return;
        }
        CSRequest<1017> reply;
        reply.status = status;
        ScriptReply(reply);
    }
    void Confirm(const std::string& name) {
        rename.TakeInput(name);
        const GUIPoint p = rename.m_ConfirmButton.GetRectPos();
        EXPECT_TRUE(rename.LButtonUp(p.x + 3, p.y + 3));
    }
    CStandInErrorBox& Box() { return dynamic_cast<CStandInErrorBox&>(main.ErrorBox()); }

    std::filesystem::path oldRoot = platform::paths::DataRoot();
    testsupport::TempDir words;
    CNameChangeWnd& rename = *main.WindowOf<CNameChangeWnd>();
};

TEST_F(NameChangeTest, LocalRefusalsNeverReachTheServer) {
    struct Case {
        std::string name;
        int32_t text;
    };
    const std::vector<Case> cases = {
        {"my ogre", 158}, {"Rowan_1", 158}, {"R\xB0\xA1n", 158}, {"xogrex", 158}, {"abc", 99}, {"", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box().m_Shown.clear();
        rename.FocusEdit();
        Confirm(c.name);
        EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{c.text});
        EXPECT_EQ(rename.Name(), "");
        EXPECT_TRUE(rename.IsShow());
    }
    EXPECT_TRUE(Requests(1017, 1017).empty());
}

TEST_F(NameChangeTest, TheServersResultDecides) {
    struct Case {
        uint32_t status;
        bool open;
        bool renamed;
        Texts info;
    };
    const std::vector<Case> cases = {
        {0, false, true, {"Success! Name changed to Rowan4."}},
        {15, true, false, {"Rowan4 is already taken."}},
        {36, false, false, {"Error! Wrong item."}},
        // A code the window does not know and no reply at all are silent: the name stays typed.
        {7, true, false, {}},
        {kNever, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        OwnRecord().SetNickname("Orla");
        host.info.clear();
        Box().m_Texts.clear();
        if (!rename.IsShow()) {
            rename.SetItemIndex(kScroll);
            rename.Open();
        }
        Mark();
        Answer(c.status);
        Confirm("Rowan4");
        const Texts sent = Requests(1017, 1017, 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find("Rowan4"), std::string::npos);
        EXPECT_NE(sent[0].find("12"), std::string::npos);
        EXPECT_EQ(rename.IsShow(), c.open);
        EXPECT_EQ(Infos(), c.info);
        // The refusals the window names open the error window with the same words.
        EXPECT_EQ(Box().m_Texts, c.renamed ? Texts{} : c.info);
        EXPECT_EQ(std::string(OwnRecord().GetNickname()), c.renamed ? "Rowan4" : "Orla");
        if (c.open) {
            EXPECT_EQ(rename.GetItemIndex(), kScroll);
            EXPECT_EQ(rename.Name(), "Rowan4");
        }
    }
}

// A name is four to twenty bytes: the box takes a typed line up to twenty, and the window asks for one of
// four or more.
TEST_F(NameChangeTest, NamesOfFourToTwentyBytesAreAskedFor) {
    struct Case {
        size_t length;
        bool sent;  // else refused with text 99, the box holding nothing
    };
    const Case cases[] = {{3, false}, {4, true}, {5, true}, {19, true}, {20, true}, {21, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name = "R" + std::string(c.length - 1, 'w');
        if (!rename.IsShow()) {
            rename.SetItemIndex(kScroll);
            rename.Open();
        }
        Box().m_Shown.clear();
        rename.TakeInput("");
        Mark();
        Answer(15);  // taken: the window stays open
        Confirm(name);
        const Texts sent = Requests(1017, 1017);
        if (c.sent) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_NE(sent[0].find("\"" + name + "\""), std::string::npos) << sent[0];
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(Box().m_Shown, std::vector<int32_t>{99});
        }
    }
}

TEST_F(NameChangeTest, TheNameBoxKeepsTheChatInputOff) {
    EXPECT_TRUE(rename.HasFocus());
    EXPECT_TRUE(rename.WaitsForLine());
    main.ChatActions().SetChatInput(true);
    EXPECT_FALSE(main.ChatActions().IsChatInput());
    rename.TakeInput(std::string(21, 'a'));
    EXPECT_EQ(rename.Name(), "");
    rename.TakeInput(std::string(20, 'a'));
    EXPECT_EQ(rename.Name(), std::string(20, 'a'));
    rename.Close(false);
    EXPECT_FALSE(rename.WaitsForLine());
    EXPECT_EQ(rename.GetItemIndex(), 0);
}

TEST_F(NameChangeTest, NothingOpensOverTheExitWindow) {
    rename.Close(false);
    main.OpenWindow(WINDOW_EXIT);
    if (!main.IsShown(WINDOW_EXIT)) GTEST_SKIP() << "no exit window in this manager";
    rename.Open();
    EXPECT_FALSE(rename.IsShow());
}

}  // namespace
}  // namespace communitytest
