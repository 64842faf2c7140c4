/*
 * Draws the barter window into a real GL context and reads the pixels back to check which grid
 * looks locked at each step of a trade. The fixture puts a tradable ring in the bag and a partner
 * in view, and Screen then makes the GL window and fills the texture bank with solid colours. Each
 * Draw renders the window alone, and Look turns one pixel of a grid's first cell into a word the
 * test can compare. Screen has to succeed before Draw or Look is used, since both work from the
 * size it stores.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/session/client_session.h"
#include "client/windows/items/bater.h"
#include "client/world/avatar_entity.h"
#include "netlib/world_records.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/gl_readback.h"

namespace invtest {
namespace {

constexpr uint32_t kTrader = 9;

/// The barter window drawn into a real GL context and read back: blue frames, red item icons. A partner
/// (9) is in view and a tradable ring sits in the bag.
class BarterGL : public InventoryTest {
protected:
    void SetUp() override {
        m_bank = std::make_unique<CTextureBank>();
        InventoryTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this stops the
        // rest from running on a half-built fixture.
        if (HasFatalFailure()) return;
        for (int32_t id : {kRing, kRing2}) {
            auto* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(id));
            t->m_nTrade[0] = t->m_nTrade[2] = t->m_nTrade[4] = 1;
        }
        ASSERT_TRUE(Client().AddItemEntity(new TItem(MakeItem(10, kRing, 1000))));
        carry.ReloadItemList(0);
        auto* partner = new CAvatarEntity();
        auto* record = new TAvatar();
        record->SetID(kTrader);
        record->SetNickname("Brin");
        partner->SetTAvatar(record);
        // The partner has to be in view before the test starts, because a request from an unknown
        // avatar is refused without a question.
        Client().GetClientSession()->AddAvatarEntity(partner);
    }
    void TearDown() override {
        // The cursor is emptied first because the barter window refuses to close while an item is
        // held.
        main.Item().ResetItem();
        barter.CloseWindow();
        // The gui holds a plain pointer to the bank, so it is cleared before the bank is destroyed
        // below.
        gui.gameBank = nullptr;
        InventoryTest::TearDown();
        m_bank.reset();
    }
    // Returns false before any GL call when no window can be made, which lets the test skip itself
    // on a machine without a display.
    bool Screen(int w, int h) {
        m_window = texturetest::MakeGLWindow(w, h);
        if (!m_window) return false;
        m_w = w;
        m_h = h;
        glViewport(0, 0, w, h);
        text.Init(TextScale{});
        gui.gameBank = m_bank.get();
        for (const char* name : {"trade.shd", "trade2.shd"})
            m_bank->m_Textures[name] = texturetest::MakeSolidTexture4x4(30, 40, 200);
        m_bank->m_Textures["icon.shd"] = texturetest::MakeSolidTexture4x4(230, 30, 30);
        gui.SetScreen(w, h);
        barter.Create();
        return true;
    }
    std::vector<uint8_t> Draw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        barter.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(m_w, m_h);
    }
    /// How the middle of a grid's first cell looks: "plain" (the icon as it is), "locked" (the icon at
    /// half strength over the frame), "frame" (no icon) or the colour read.
    std::string Look(const std::vector<uint8_t>& px, CItemBox& grid) const {
        // Samples 16 pixels in from the cell's corner. Rows come top first with four bytes a
        // pixel, so on a 1360 wide screen a cell at (100, 50) is read at (66 * 1360 + 116) * 4 =
        // 359504.
        const GUIPoint p = grid.GetCellPos(0);
        const uint8_t* c =
            &px[(static_cast<size_t>(p.y + 16) * static_cast<size_t>(m_w) + static_cast<size_t>(p.x + 16)) *
                4];
        if (c[0] > 200 && c[1] < 60 && c[2] < 60) return "plain";
        // Half of the icon's (230, 30, 30) over the frame's (30, 40, 200) gives about (130, 35,
        // 115), which falls between the other two ranges.
        if (c[0] > 90 && c[0] < 180 && c[1] < 80 && c[2] > 60 && c[2] < 170) return "locked";
        if (c[0] < 80 && c[1] < 80 && c[2] > 150) return "frame";
        // An unmatched colour is returned as numbers, so a failed comparison prints what was
        // really drawn.
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    }

    std::unique_ptr<CTextureBank> m_bank;
    texturetest::GLWindow m_window;
    int m_w = 0, m_h = 0;
    Cbater& barter = *main.WindowOf<Cbater>();
};

TEST_F(BarterGL, TheOwnGridLooksLockedAfterReadyAndThePartnersUntilAgree) {
    if (!Screen(1360, 768)) GTEST_SKIP() << "no display for a GL context";
    barter.OnRequestBarter(kTrader);
    barter.ResponseBarter(true);
    ASSERT_TRUE(barter.IsShow());
    main.QuestDlgBox().Close();
    // The ring offered from the bag, the partner's ring received.
    const GUIPoint from = BagPoint(0);
    ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
    // A drop at (-1, -1) names no cell, and the ring goes into the first free one, the cell Look
    // samples.
    barter.OnDropHeldItem(-1, -1);
    ASSERT_EQ(barter.OwnGrid().GetCellID(0), kRing);
    std::vector<TItem> offer{MakeItem(50, kRing2, 1000)};
    std::vector<TSkill> none;
    barter.OnDealing(kTrader, offer, none, 0, 0);
    ASSERT_EQ(barter.PartnerGrid().GetCellID(0), kRing2);

    std::vector<uint8_t> px = Draw();
    EXPECT_EQ(Look(px, barter.OwnGrid()), "plain") << "before Ready";
    EXPECT_EQ(Look(px, barter.PartnerGrid()), "locked") << "before Agree";
    barter.OnReady();
    px = Draw();
    EXPECT_EQ(Look(px, barter.OwnGrid()), "locked") << "after Ready";
    EXPECT_EQ(Look(px, barter.PartnerGrid()), "locked") << "after Ready";
    barter.DealSign();
    px = Draw();
    EXPECT_EQ(Look(px, barter.OwnGrid()), "locked") << "after Agree";
    EXPECT_EQ(Look(px, barter.PartnerGrid()), "plain") << "after Agree";
    // A new offer from the partner after the signature keeps the partner's side plain.
    std::vector<TItem> second{MakeItem(51, kRing2, 1000)};
    barter.OnDealing(kTrader, second, none, 0, 0);
    px = Draw();
    EXPECT_EQ(Look(px, barter.PartnerGrid()), "plain") << "a later offer";
}

}  // namespace
}  // namespace invtest
