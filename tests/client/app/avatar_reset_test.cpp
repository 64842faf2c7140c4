#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/base/client_log.h"
#include "client/base/config_settings.h"
#include "client/session/avatar_select.h"
#include "client/session/logon_avatars.h"
#include "client/windows/character/player_kill.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/community/friend_list.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/party.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/ware_house.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace std::chrono_literals;

constexpr int16_t kSwordUUID = 11;
constexpr int16_t kSkillUUID = 12;

/// The application's own hosts, from a logon through avatar selection into the world and back out through
/// the exit window, over the test server's world script.
class AvatarResetTest : public clienttest::AppTest {
protected:
    AvatarResetTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        platform::InstallEmbeddedStringTable();
        Serve("demo", "demo");
    }
    void TearDown() override {
        GetGameClient().Disconnect();
        m_script.reset();
        m_server.reset();
        clienttest::AppTest::TearDown();
    }

    /// A server of its own for an account: a new channel as server selection would connect to.
    void Serve(const std::string& account, const std::string& password) {
        GetGameClient().SetClientDisconnect(true);
        GetGameClient().Disconnect();
        m_script.reset();
        m_server = std::make_unique<testserver::TestServer>();
        m_script = std::make_unique<testserver::WorldScript>(
            *m_server, testserver::WorldSettings{account, password, 0ms});
        m_server->SetOnMessage([this](const testserver::ClientMessage& m) { m_script->OnRequest(m); });
        CGameClient& client = GetGameClient();
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(m_server->GetPort());
        client.SetClientDisconnect(false);
        ASSERT_TRUE(client.ConnectToServer());
        ASSERT_TRUE(m_server->WaitForClient(testsupport::kPatience));
    }
    /// The board's enter button on a slot of the application's avatar screen.
    void Enter(int16_t slot) {
        CAvatarSelect screen(AppAvatarSelectHost());
        screen.m_nSlot = slot;
        screen.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
        ASSERT_EQ(m_app->m_nAppState, GAME_INIT_STATE);
        ASSERT_EQ(GetGameClient().GetMyAvatarEntity(), GetGameClient().FindMyAvatar(slot));
        m_app->m_nAppState = GAME_PLAY_STATE;
    }
    /// What the avatar carries once the server loaded it.
    void Carry(int16_t tempUUID, int32_t itemID, int16_t skillUUID, int32_t skillID) {
        TItem item;
        item.SetTempUUID(tempUUID);
        item.SetItemID(itemID);
        item.SetItemIndex(40);
        TSkill skill;
        skill.SetTempUUID(skillUUID);
        skill.SetSkillID(skillID);
        skill.SetSkillIndex(100);
        ASSERT_TRUE(GetGameClient().AddItemEntity(new TItem(item)));
        ASSERT_TRUE(GetGameClient().AddSkillEntity(new TSkill(skill)));
    }
    bool Logged(const std::string& call) {
        return std::find(m_standInLog.begin(), m_standInLog.end(), call) != m_standInLog.end();
    }

    StandInLog m_standInLog;
    CStandInFamilies m_standIns{m_standInLog};
    std::unique_ptr<testserver::TestServer> m_server;
    std::unique_ptr<testserver::WorldScript> m_script;
};

TEST_F(AvatarResetTest, TheNextAvatarEntersWithNoneOfThePreviousAvatarsEntitiesOrWindows) {
    CGameClient& client = GetGameClient();
    const std::vector<int16_t> slots = LogOn("demo", "demo");
    ASSERT_EQ(slots.size(), 2u);

    enum class Leave { kSelectAvatar, kSelectServer };
    struct Case {
        const char* what;
        Leave leave;
        int32_t worldSwitch;
    } cases[] = {
        {"back to avatar selection, then the other avatar", Leave::kSelectAvatar, 2},
        {"back to server selection, then another account", Leave::kSelectServer, 1},
    };
    int16_t slot = slots[0];
    GUI_MainGame& main = m_app->GameScreen().GetMainGame();
    // Entering the game makes the portal forget its point: its recording stand-in shows the call.
    main.Families().Install<WindowFamily::CashPortal>(&m_standIns.m_CashPortal);
    CUIItemBuffWnd* strip = main.WindowOf<CUIItemBuffWnd>();
    ASSERT_NE(strip, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(slot);
        Carry(kSwordUUID, 110001, kSkillUUID, 1100001);
        Carry(kSwordUUID + 10, 110002, kSkillUUID + 10, 1100002);
        // The sword worn in the weapon cell, as the inventory shows it once the items are loaded; its
        // template has no option of its own, so the avatar's option sum reads the worn item's.
        if (!GetGameData().m_ItemProp.GetItemTemplate(110001)) {
            auto sword = std::make_unique<CItemTemplate>();
            sword->m_nItemID = 110001;
            sword->m_strName = "Sword";
            sword->m_strIcon = "icon_sword.shd";
            GetGameData().m_ItemProp.AddItemTemplate(110001, std::move(sword));
        }
        CInventoryWindow* inventory = m_app->GameScreen().GetMainGame().WindowOf<CInventoryWindow>();
        ASSERT_NE(inventory, nullptr);
        ASSERT_TRUE(inventory->SetEquipCell(11, 110001, client.FindItemEntity(kSwordUUID)->GetItem()));

        // A party, a friend and a guild of this avatar, which the next one must not inherit.
        GUI_MainGame& windows = m_app->GameScreen().GetMainGame();
        CPartyMember ara;
        ara.m_nID = 77;
        ara.m_strName = "Ara";
        windows.WindowOf<CParty>()->AddMember(ara);
        windows.WindowOf<CFriendlist>()->AddName("Ara", 5, 0);
        std::vector<struct_Guild_Member> members(1);
        members[0].m_strName = "Ara";
        struct_Guild_Info info;
        info.m_strMasterName = "Ara";
        windows.WindowOf<CGuild>()->SetGuildInfo(members, info);
        strip->SetBuffItem(5, 25, 330001, TItem{});
        m_app->m_nWorldSwitch = 0;
        m_standInLog.clear();
        m_app->m_ExitWnd.Choose(c.leave == Leave::kSelectAvatar ? CExitWnd::kSelectAvatar
                                                                : CExitWnd::kSelectServer);
        ASSERT_EQ(m_app->m_nWorldSwitch, c.worldSwitch);
        // The exit window's steps reach the windows' families.
        EXPECT_FALSE(windows.WindowOf<CParty>()->IsInParty());
        EXPECT_EQ(strip->GetBuffItem(25) == nullptr, c.leave == Leave::kSelectAvatar);
        strip->Clear();
        m_app->m_nWorldSwitch = 0;
        if (c.leave == Leave::kSelectServer) {
            EXPECT_EQ(client.GetMyAvatarCount(), 0);
            Serve("second", "secret");
            const std::vector<int16_t> second = LogOn("second", "secret");
            ASSERT_FALSE(second.empty());
            slot = second[0];
        } else {
            slot = slots[1];
        }
        // Goods of the previous avatar's stand.
        TGoods goods;
        goods.SetTempUUID(81);
        goods.SetGoodsID(210001);
        goods.SetGoodsIndex(5001);
        windows.WindowOf<CPrivateStore>()->AddGoods(goods);
        m_standInLog.clear();
        CPlayerKill* pvp = m_app->GameScreen().GetMainGame().WindowOf<CPlayerKill>();
        ASSERT_NE(pvp, nullptr);
        pvp->SetPPK(1);
        Enter(slot);
        EXPECT_FALSE(pvp->GetPPK()) << "the flag stays on in the next avatar";
        EXPECT_EQ(windows.WindowOf<CPrivateStore>()->Data().GetCount(), 0);

        EXPECT_EQ(client.GetItemEntityCount(), 0u);
        EXPECT_EQ(client.GetSkillEntityCount(), 0u);
        for (const char* reset : {"CCashPortal::ResetReturnPoint"}) EXPECT_TRUE(Logged(reset)) << reset;
        EXPECT_FALSE(windows.WindowOf<CGuild>()->IsKnown());
        EXPECT_EQ(windows.WindowOf<CFriendlist>()->FindFriend("Ara", 0), nullptr);
        // The skill book let go of the freed skills and shows none of the previous avatar's.
        // Nor does the inventory keep the freed sword in its weapon cell.
        EXPECT_EQ(inventory->GetEquipItem(11), nullptr);
        SkillInventory* book = m_app->GameScreen().GetMainGame().WindowOf<SkillInventory>();
        ASSERT_NE(book, nullptr);
        for (int32_t page = 0; page < SkillInventory::kPages; ++page)
            EXPECT_EQ(book->Page(page).GetItemCount(), 0);
        // The server names the new avatar's item by the TempUUID the old one had: it is the new item.
        Carry(kSwordUUID, 120001, kSkillUUID, 1200001);
        EXPECT_EQ(client.FindItemEntity(kSwordUUID)->GetItem()->GetItemID(), 120001);
        EXPECT_EQ(client.FindSkillEntity(kSkillUUID)->GetSkill()->GetSkillID(), 1200001);
        client.ClearItemEntities();
        client.ClearSkillEntities();
    }
    // The bank is asked for again after the new logon.
    EXPECT_EQ(m_server->CountReceived(1019), 1u);
    EXPECT_TRUE(m_app->GameScreen().GetMainGame().WindowOf<CWareHouse>()->Bank().Items().empty());
}

TEST_F(AvatarResetTest, TheBankAnswerFillsTheWarehouseAndItsPasswordIsWrittenNowhere) {
    constexpr const char* kSecret = "k7Q2";
    CSRequest<1019> answer;
    answer.balance.m_nBankGold = -16;  // the reply's 32 bits of gold, read unsigned
    TItem stored;
    stored.SetTempUUID(70);
    stored.SetItemID(110001);
    stored.SetItemIndex(105);
    answer.balance.m_vecItem.push_back(stored);
    answer.bankPassword = kSecret;
    answer.status = 0;
    testserver::ScriptRequestReply<1019>(*m_server, answer);
    GetClientProfile().SetEnabled(true);
    const std::vector<int16_t> slots = LogOn("demo", "demo");
    ASSERT_FALSE(slots.empty());
    Enter(slots[0]);

    CWareHouse* wareHouse = m_app->GameScreen().GetMainGame().WindowOf<CWareHouse>();
    ASSERT_NE(wareHouse, nullptr);
    EXPECT_TRUE(wareHouse->PasswordBox().Matches(kSecret));
    EXPECT_EQ(wareHouse->Bank().GetGold(), 4294967280u);
    ASSERT_NE(wareHouse->Bank().FindItemEntity(70), nullptr);
    EXPECT_EQ(wareHouse->Bank().FindItemEntity(70)->GetItem()->GetItemIndex(), 105);
    // The configuration is written as the program ends; every file the run wrote is read back.
    WriteConfigFile(GetConfigSettings(), m_folders->ConfigFile());
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folders->root())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(kSecret), std::string::npos) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 2u) << "the ring log and the configuration at least";
}

}  // namespace
