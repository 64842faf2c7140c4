// The held item with the application's wiring: it reads the game data's templates and the game client's
// items, the pick-up confirmations write their lines, and the own weapon wears through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/app/corvane.h"
#include "client/base/rgba.h"
#include "client/gui/info_box.h"
#include "client/session/priv_host.h"
#include "client/session/priv_messages.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/world/avatar_host.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/chat_lines.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/session/stand_in_families.h"

namespace helditemapp {

// Runs item pick-ups, the held item and weapon wear inside the whole application, without a
// display. The fixture enters a playing world and adds one item and one skill template to the game
// data, because the expected names and icon sizes come from them. The tests then call the hosts as
// the lower layers do and read the outcome from the message list, the chat box and the caller's
// own item record.
constexpr int32_t kSword = 110001, kSkill = 1000007;

class HeldItemAppTest : public clienttest::AppTest {
protected:
    HeldItemAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so the tests
        // may use the world without checking it again.
        ASSERT_NE(EnterPlayingWorld(1), nullptr);
        auto sword = std::make_unique<CItemTemplate>();
        sword->m_nItemID = kSword;
        sword->m_strName = "Sword";
        sword->m_nCellWidth = 1;
        sword->m_nCellHeight = 2;
        GetGameData().m_ItemProp.AddItemTemplate(kSword, std::move(sword));
        auto skill = std::make_unique<CSkillTemplate>();
        skill->m_strName = "Whirl";
        GetGameData().m_SkillProp.AddSkillTemplate(kSkill, std::move(skill));
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
};

TEST_F(HeldItemAppTest, PickUpLinesGoToTheirListInGreen) {
    CSimpleEngine& engine = m_app->GameScreen();
    Main().InitWindows();
    CInfoBox& box = engine.GetInfoBox();
    // The chat box may already hold lines from entering the world, so the test compares against
    // this count rather than expecting an exact total.
    const size_t chatBefore = clienttest::ChatMessages(engine.GetChatBox()).size();
    const Rgba green{0, 255, 0, 255};

    TItem item;
    item.SetItemID(kSword);
    item.SetTempUUID(12);
    GetPrivHost().OnPickupItem(kSword, item);
    // This check must be fatal: with no lines, GetLineCount() - 1 would index outside the list.
    ASSERT_GE(box.GetLineCount(), 1u);
    EXPECT_EQ(box.GetLine(box.GetLineCount() - 1).text, privmsg::Text(146, std::string("Sword")));
    EXPECT_EQ(box.GetLine(box.GetLineCount() - 1).color, green);

    GetPrivHost().OnPickupDien(5, 100);
    EXPECT_EQ(box.GetLine(box.GetLineCount() - 1).text, privmsg::Text(163, 5));
    EXPECT_EQ(box.GetLine(box.GetLineCount() - 1).color, green);

    // A learned skill is a type-7 line of the chat box, not of the message list.
    const size_t infoLines = box.GetLineCount();
    TSkill skill;
    skill.SetSkillID(kSkill);
    skill.SetTempUUID(13);
    GetPrivHost().OnPickupSkill(kSkill, skill);
    EXPECT_EQ(box.GetLineCount(), infoLines);
    const std::vector<clienttest::SeenChatLine> chat = clienttest::ChatMessages(engine.GetChatBox());
    ASSERT_EQ(chat.size(), chatBefore + 1);
    EXPECT_EQ(testsupport::Last(chat).type, 7);
    EXPECT_EQ(testsupport::Last(chat).text, privmsg::Text(196, std::string("Whirl")));
    EXPECT_EQ(testsupport::Last(chat).colour, green);
}

TEST_F(HeldItemAppTest, TheHandHoldsTheGameClientsItemsAndWearsTheActiveWeapon) {
    GUIItem& hand = Main().Item();
    TItem record;
    record.SetItemID(kSword);
    ASSERT_TRUE(hand.HoldItem(GUIItem::kFromCarryBox, 0, kSword, &record, nullptr))
        << "the hand reads the template of the game data";
    // One cell by two gives 39 by 79, which fits 40 a cell less one: 1 x 40 - 1 and 2 x 40 - 1.
    EXPECT_EQ(hand.m_Icon.m_nW, 39);
    EXPECT_EQ(hand.m_Icon.m_nH, 79);
    EXPECT_FALSE(hand.HoldItem(GUIItem::kFromCarryBox, 0, 119999, nullptr, nullptr)) << "no such template";
    hand.ResetItem();

    // The avatar's attacks wear the weapon of the active kind through the hand.
    CInventoryWindow& inventory = *Main().WindowOf<CInventoryWindow>();
    TItem weapon;
    weapon.SetItemID(kSword);
    // The cell works on this very record, not on a copy: the loop sets the count on weapon and
    // reads the worn value back from it. The record therefore has to outlive its use in the cell.
    ASSERT_TRUE(inventory.SetEquipCell(inventory.GetActiveWeaponKind(), kSword, &weapon));
    struct Case {
        int32_t before;
        int32_t after;
        bool told;
    };
    CChatBox& chatBox = m_app->GameScreen().GetChatBox();
    // The item count serves as the durability. Going from 41 to 40 writes a warning, going from 55
    // to 54 writes none, and a weapon already at 0 stays at 0 and still warns.
    for (const Case& c : {Case{41, 40, true}, Case{55, 54, false}, Case{0, 0, true}}) {
        weapon.SetItemCount(c.before);
        const size_t lines = clienttest::ChatMessages(chatBox).size();
        GetAvatarCombatHost().DecWeaponDurability();
        EXPECT_EQ(weapon.GetItemCount(), c.after) << c.before;
        const std::vector<clienttest::SeenChatLine> chat = clienttest::ChatMessages(chatBox);
        EXPECT_EQ(chat.size(), lines + (c.told ? 1 : 0)) << c.before;
        if (c.told) {
            EXPECT_EQ(testsupport::Last(chat).type, 7);
            EXPECT_EQ(testsupport::Last(chat).colour, (Rgba{255, 105, 105, 255}));
        }
    }
}

}  // namespace helditemapp
