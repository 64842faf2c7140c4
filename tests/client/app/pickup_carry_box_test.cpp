// A pick-up confirmed by the server, with the application's hosts and the window manager's own bag: the
// record becomes an item of the game client, the bag shows it in its cell and recounts the potions its
// buttons show, the player is told in green, and the thing leaves the ground.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/rgba.h"
#include "client/gui/info_box.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/priv_messages.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/world_item_entity.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace pickupcarrybox {

constexpr int32_t kHPPotion = 310101, kMPPotion = 310201, kSword = 110001, kNoTemplate = 310102;

class PickupCarryBoxTest : public clienttest::AppTest {
protected:
    PickupCarryBoxTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        platform::InstallEmbeddedStringTable();
        CAvatarEntity* me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        me->GetTPrivData()->SetMaxInventorySlot(2);
        struct Template {
            int32_t id;
            const char* name;
            int32_t size;
        };
        for (const Template& t : {Template{kHPPotion, "Red Potion", 1}, Template{kMPPotion, "Blue Potion", 1},
                                  Template{kSword, "Sword", 6}}) {
            auto record = std::make_unique<CItemTemplate>();
            record->m_nItemID = t.id;
            record->m_strName = t.name;
            record->m_nSize = t.size;
            GetGameData().m_ItemProp.AddItemTemplate(t.id, std::move(record));
        }
        Main().InitWindows();
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    /// A thing on the ground with that object id, as the server's scope put it there.
    void Drop(uint32_t objectID, int32_t itemID) {
        auto* thing = new CWorldItemEntity(GetGameData().m_ItemProp, GetGameData().m_SkillProp);
        auto* record = new TWorldItem();
        record->SetID(objectID);
        record->SetWorldItemID(itemID);
        thing->SetWorldItem(record);
        GetGameClient().GetClientSession()->AddWorldItemEntity(thing);
    }
};

TEST_F(PickupCarryBoxTest, APickedUpItemShowsInItsBagCellAndThePotionsAreRecounted) {
    CCarryBox* bag = Main().WindowOf<CCarryBox>();
    ASSERT_NE(bag, nullptr) << "the bag is a built window";
    CInfoBox& lines = m_app->GameScreen().GetInfoBox();
    const Rgba green{0, 255, 0, 255};
    ASSERT_EQ(bag->GetHPPotionCount(), 0);

    // In order, each on the bag as the rows before left it.
    struct Case {
        const char* what;
        int16_t tempUUID;
        int32_t itemID;
        int16_t index;
        int32_t count;
        std::optional<std::string> line;  // the pick-up line, none without a template
        int32_t hp, mp;                   // the potion counts afterwards
        bool shown;                       // in its cell of the bag
    } cases[] = {
        {"an HP potion", 21, kHPPotion, 1005, 3, privmsg::Text(146, std::string("Red Potion")), 3, 0, true},
        {"an MP potion", 22, kMPPotion, 1006, 4, privmsg::Text(146, std::string("Blue Potion")), 3, 4, true},
        {"an HP potion on the second page", 23, kHPPotion, 2000, 2,
         privmsg::Text(146, std::string("Red Potion")), 5, 4, true},
        {"a sword", 24, kSword, 1010, 1, privmsg::Text(146, std::string("Sword")), 5, 4, true},
        // The server's record for a TempUUID the client has: the first stays, shown once, counted once.
        {"a taken TempUUID", 21, kHPPotion, 1005, 7, privmsg::Text(146, std::string("Red Potion")), 5, 4,
         true},
        // Without its template nothing is told and the bag cannot size it; the client keeps the item.
        {"an item without a template", 25, kNoTemplate, 1020, 1, std::nullopt, 5, 4, false},
    };
    uint32_t objectID = 9000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drop(++objectID, c.itemID);
        TItem record;
        record.SetTempUUID(c.tempUUID);
        record.SetItemID(c.itemID);
        record.SetItemIndex(c.index);
        record.SetItemCount(c.count);
        const size_t linesBefore = lines.GetLineCount();
        int32_t worldItemID = static_cast<int32_t>(objectID);
        ASSERT_EQ(GetGameClient().SC_PickupItem(worldItemID, record), GS_SUCCESS);

        EXPECT_EQ(GetGameClient().GetClientSession()->FindWorldItemEntity(objectID), nullptr)
            << "off the ground";
        CItemEntity* entity = GetGameClient().FindItemEntity(c.tempUUID);
        ASSERT_NE(entity, nullptr);
        const std::optional<BagPlace> place = CCarryBox::PlaceOfIndex(c.index);
        ASSERT_TRUE(place);
        if (c.shown) {
            EXPECT_EQ(bag->Page(place->page).GetItem(place->cell), entity->GetItem())
                << "the client's own record";
        }
        EXPECT_EQ(bag->GetHPPotionCount(), c.hp);
        EXPECT_EQ(bag->GetMPPotionCount(), c.mp);
        if (c.line) {
            ASSERT_EQ(lines.GetLineCount(), linesBefore + 1);
            EXPECT_EQ(lines.GetLine(lines.GetLineCount() - 1).text, *c.line);
            EXPECT_EQ(lines.GetLine(lines.GetLineCount() - 1).color, green);
        } else {
            EXPECT_EQ(lines.GetLineCount(), linesBefore);
        }
    }
}

}  // namespace pickupcarrybox
