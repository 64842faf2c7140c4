/*
 * Draws the stand and barter windows into a GL context and judges them by the colours read back.
 * Screen opens the context and fills the texture bank with solid colours, Draw renders one window
 * into a pixel buffer, and Bounds or CellMiddle pick out what the colour predicates then classify.
 * Screen has to succeed before anything is drawn; without a display the tests skip. BarterGL adds
 * a trading partner and a ring to the same setup.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/session/client_session.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/private_store.h"
#include "client/world/avatar_entity.h"
#include "netlib/world_records.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/gl_readback.h"

namespace invtest {
namespace {

/// The own stand and the barter window drawn into a real GL context of the screen's size and read back:
/// blue frames, red item icons.
class PrivateStoreGL : public InventoryTest {
protected:
    // The bank starts with null entries because real textures need a GL context, which exists only
    // once a test calls Screen.
    void SetUp() override {
        m_bank = std::make_unique<CTextureBank>();
        for (const char* name : {"private_store1.shd", "private_store2.shd", "icon.shd"})
            m_bank->m_Textures[name] = nullptr;
        InventoryTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested for here before the fixture is used.
        if (HasFatalFailure()) return;
        main.Item().ResetItem();
    }
    // The gui's pointer is cleared before the bank it points to is freed. The bank is reset by
    // hand because m_window, declared after it, would otherwise be destroyed first, taking the
    // context away ahead of the textures.
    void TearDown() override {
        stand.Close(false);
        stand.Clear();
        gui.gameBank = nullptr;
        InventoryTest::TearDown();
        m_bank.reset();
    }
    // Returns false when no window can be made. The context comes first since the viewport and
    // textures depend on it, and the screen size is set before Create because the stand's position
    // follows from it. A repeated call replaces the bank's textures.
    bool Screen(int w, int h) {
        m_window = texturetest::MakeGLWindow(w, h);
        if (!m_window) return false;
        m_w = w;
        m_h = h;
        glViewport(0, 0, w, h);
        text.Init(TextScale{});
        gui.gameBank = m_bank.get();
        m_bank->m_Textures.clear();
        for (const char* name : {"private_store1.shd", "private_store2.shd", "trade.shd", "trade2.shd"})
            m_bank->m_Textures[name] = texturetest::MakeSolidTexture4x4(30, 40, 200);
        m_bank->m_Textures["icon.shd"] = texturetest::MakeSolidTexture4x4(230, 30, 30);
        gui.SetScreen(w, h);
        stand.Create();
        return true;
    }
    std::vector<uint8_t> Draw() { return Draw(stand); }
    // The black clear matches none of the colour predicates, so whatever they find was drawn by
    // the window. The buffer holds four bytes a pixel, top row first, which lets screen
    // coordinates index it directly.
    std::vector<uint8_t> Draw(CGameWindow& window) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        window.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(m_w, m_h);
    }
    /// The pixel in the middle of a grid cell.
    const uint8_t* CellMiddle(const std::vector<uint8_t>& px, CItemBox& grid, int32_t cell) const {
        // The 16 pixel step is not scaled, so this suits the 1360x768 screen its callers use. A
        // cell at (100, 50) is read at (116, 66), byte (66 * 1360 + 116) * 4 = 359504. The pointer
        // is valid only as long as px.
        const GUIPoint p = grid.GetCellPos(cell);
        return &px[(static_cast<size_t>(p.y + 16) * static_cast<size_t>(m_w) +
                    static_cast<size_t>(p.x + 16)) *
                   4];
    }
    // Smallest box around the matching pixels, as left, top, right, bottom with the last two
    // exclusive: a single match at (5, 9) gives {5, 9, 6, 10}. The search area is clipped to the
    // screen. With no match the start values remain, so the width is negative and a minimum width
    // check fails.
    template <typename Pred>
    std::array<int, 4> Bounds(const std::vector<uint8_t>& px, Pred pred, int left = 0, int top = 0,
                              int right = 1 << 20, int bottom = 1 << 20) const {
        std::array<int, 4> box{1 << 20, 1 << 20, -1, -1};
        for (int y = std::max(0, top); y < std::min(m_h, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(m_w, right); ++x)
                if (pred(&px[(static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)) *
                             4])) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x + 1);
                    box[3] = std::max(box[3], y + 1);
                }
        return box;
    }

    std::unique_ptr<CTextureBank> m_bank;
    texturetest::GLWindow m_window;
    int m_w = 0, m_h = 0;
    CPrivateStore& stand = *main.WindowOf<CPrivateStore>();
};

// The frame texture (30, 40, 200) passes here and the icon texture (230, 30, 30) passes IsIcon; no
// colour can pass both.
bool IsFrame(const uint8_t* c) {
    return c[2] > 150 && c[0] < 80 && c[1] < 80;
}
bool IsIcon(const uint8_t* c) {
    return c[0] > 200 && c[1] < 60 && c[2] < 60;
}
bool IsText(const uint8_t* c) {
    return c[0] > 180 && c[1] > 180 && c[2] > 180;
}
/// The icon at half strength over the frame: the greyed (locked) look.
bool IsGreyed(const uint8_t* c) {
    // Half of (230, 30, 30) over (30, 40, 200) is about (130, 35, 115): too little red for IsIcon
    // and too little blue for IsFrame, so the three looks stay apart.
    return c[0] > 90 && c[0] < 180 && c[1] < 80 && c[2] > 60 && c[2] < 170;
}
std::string Colour(const uint8_t* c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

TEST_F(PrivateStoreGL, TheStandShowsItsFrameItsGoodsInTheirCellsAndTheShopName) {
    // The second pass doubles the screen, and the expected sizes and offsets double with it.
    for (int s : {1, 2}) {
        SCOPED_TRACE(s);
        if (!Screen(1360 * s, 768 * s)) GTEST_SKIP() << "no display for a GL context";
        me->GetTAvatar()->SetShopName("Wares");
        TGoods goods;
        goods.SetTempUUID(70);
        goods.SetGoodsID(kRing);
        // Index 5007 puts the goods in cell 7 of the stand.
        goods.SetGoodsIndex(5007);
        goods.SetPrice(90);
        stand.AddGoods(goods);
        stand.Show();
        ASSERT_TRUE(stand.IsShow());
        const std::vector<uint8_t> px = Draw();
        const GUIPoint o = stand.Origin();
        // The stand's left edge is 253 + 221 + 225 = 699 pixels from the right of the screen, the
        // last 225 being its own width: 661 at scale 1, 1322 at scale 2.
        EXPECT_EQ(o.x, m_w - (253 + 221 + 225) * s);
        EXPECT_EQ(Bounds(px, IsFrame), (std::array<int, 4>{o.x, o.y, o.x + 225 * s, o.y + 215 * s}));
        const GUIPoint cell = stand.StandBox().GetCellPos(7);
        const std::array<int, 4> icon = Bounds(px, IsIcon);
        EXPECT_EQ(icon[0], cell.x);
        EXPECT_EQ(icon[1], cell.y);
        EXPECT_GE(icon[2] - icon[0], 30 * s);
        // The shop name in its label under the title.
        const std::array<int, 4> name =
            Bounds(px, IsText, o.x + 16 * s, o.y + 36 * s, o.x + 176 * s, o.y + 58 * s);
        EXPECT_GE(name[2] - name[0], 10 * s) << "no shop name";
        // Emptying the stand lets the next pass add temp id 70 afresh, and the old window is given
        // up before Screen makes a larger one.
        stand.Close(false);
        stand.Clear();
        m_window = {};
    }
}

TEST_F(PrivateStoreGL, OverflowGoodsShowGreyedBesideTheGoodsThatTookTheirCellUntilTheCellIsFree) {
    if (!Screen(1360, 768)) GTEST_SKIP() << "no display for a GL context";
    // A ring holds cell 7; a sword (2 x 3) placed there too lands in the overflow grid and shows greyed
    // where the ring does not cover it.
    TGoods ring;
    ring.SetTempUUID(70);
    ring.SetGoodsID(kRing);
    ring.SetGoodsIndex(5007);
    ring.SetPrice(90);
    // The copy keeps index 5007, so both goods ask for cell 7; only the temp id and goods id
    // differ.
    TGoods sword = ring;
    sword.SetTempUUID(71);
    sword.SetGoodsID(kSword);
    stand.AddGoods(ring);
    stand.AddGoods(sword);
    stand.Show();
    ASSERT_EQ(stand.StandBox().GetCellID(7), kRing);
    ASSERT_EQ(stand.OverflowBox().GetCellID(7), kSword);
    auto centre = [&](const std::vector<uint8_t>& px, int32_t cell) {
        return CellMiddle(px, stand.StandBox(), cell);
    };
    std::vector<uint8_t> px = Draw();
    EXPECT_TRUE(IsIcon(centre(px, 7))) << Colour(centre(px, 7));
    // The grid is six cells wide, so a 2 x 3 sword at 7 covers 7, 8, 13, 14, 19 and 20. Cell 7 is
    // left out because the ring's icon is drawn there.
    for (int32_t cell : {8, 13, 14, 19, 20}) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(IsGreyed(centre(px, cell))) << Colour(centre(px, cell));
    }
    EXPECT_TRUE(IsFrame(centre(px, 9))) << "no goods beyond the sword: " << Colour(centre(px, 9));

    // The ring sold, the stand reopened: the sword takes its cell and shows plainly.
    struct_SC_SellOut_Goods sold{70, 1000, 0};
    // The 70 is the ring's temp id. The sword's new place is checked only after the stand is
    // closed and shown again.
    stand.OnSellOutGoods(sold);
    stand.Close(false);
    stand.Show();
    ASSERT_EQ(stand.StandBox().GetCellID(7), kSword);
    px = Draw();
    for (int32_t cell : {7, 8, 13, 14, 19, 20}) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(IsIcon(centre(px, cell))) << Colour(centre(px, cell));
    }
}

constexpr uint32_t kTrader = 9;

/// The barter window over the same screen: a partner (9) in view and a tradable ring in the bag.
class BarterGL : public PrivateStoreGL {
protected:
    void SetUp() override {
        PrivateStoreGL::SetUp();
        if (HasFatalFailure()) return;
        for (int32_t id : {kRing, kRing2}) {
            // The template is reached through a const pointer, so the cast is needed to mark both
            // rings tradable in the game data itself.
            auto* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(id));
            t->m_nTrade[0] = t->m_nTrade[2] = t->m_nTrade[4] = 1;
        }
        ASSERT_TRUE(Client().AddItemEntity(new TItem(MakeItem(10, kRing, 1000))));
        // The bag is reloaded after the ring is added so that the test can pick it up from there.
        carry.ReloadItemList(0);
        auto* partner = new CAvatarEntity();
        auto* record = new TAvatar();
        // The record carries the id before the entity joins the session, and the barter request
        // names the partner by that same id.
        record->SetID(kTrader);
        record->SetNickname("Brin");
        partner->SetTAvatar(record);
        Client().GetClientSession()->AddAvatarEntity(partner);
    }
    void TearDown() override {
        // The held item and the barter window are dealt with while the base fixture is still up.
        main.Item().ResetItem();
        barter.CloseWindow();
        PrivateStoreGL::TearDown();
    }
    /// How the middle of a grid's first cell looks: "plain" (the icon as it is), "locked" (the icon at
    /// half strength over the frame), "frame" (no icon) or the colour read.
    std::string Look(const std::vector<uint8_t>& px, CItemBox& grid) const {
        // Only cell 0 is sampled, so the item under test has to lie there. An unexpected colour is
        // returned as numbers, which the failed comparison then prints.
        const uint8_t* c = CellMiddle(px, grid, 0);
        if (IsIcon(c)) return "plain";
        if (IsGreyed(c)) return "locked";
        if (IsFrame(c)) return "frame";
        return Colour(c);
    }

    Cbater& barter = *main.WindowOf<Cbater>();
};

TEST_F(BarterGL, TheOwnGridLooksLockedAfterReadyAndThePartnersUntilAgree) {
    if (!Screen(1360, 768)) GTEST_SKIP() << "no display for a GL context";
    barter.Create();
    barter.OnRequestBarter(kTrader);
    barter.ResponseBarter(true);
    ASSERT_TRUE(barter.IsShow());
    // The test accepts through ResponseBarter directly, so it closes this box itself.
    main.QuestDlgBox().Close();
    // The ring offered from the bag, the partner's ring received.
    const GUIPoint from = BagPoint(0);
    ASSERT_EQ(carry.PickUpItemAt(from.x, from.y, false), 1);
    // The drop point (-1, -1) names no cell, yet the ring lands in the first one.
    barter.OnDropHeldItem(-1, -1);
    ASSERT_EQ(barter.OwnGrid().GetCellID(0), kRing);
    std::vector<TItem> offer{MakeItem(50, kRing2, 1000)};
    std::vector<TSkill> none;
    barter.OnDealing(kTrader, offer, none, 0, 0);
    ASSERT_EQ(barter.PartnerGrid().GetCellID(0), kRing2);

    std::vector<uint8_t> px = Draw(barter);
    EXPECT_EQ(Look(px, barter.OwnGrid()), "plain") << "before Ready";
    EXPECT_EQ(Look(px, barter.PartnerGrid()), "locked") << "before Agree";
    // Ready locks only the own side; the partner's grid stays locked until DealSign, and the own
    // grid remains locked after it.
    barter.OnReady();
    px = Draw(barter);
    EXPECT_EQ(Look(px, barter.OwnGrid()), "locked") << "after Ready";
    EXPECT_EQ(Look(px, barter.PartnerGrid()), "locked") << "after Ready";
    barter.DealSign();
    px = Draw(barter);
    EXPECT_EQ(Look(px, barter.OwnGrid()), "locked") << "after Agree";
    EXPECT_EQ(Look(px, barter.PartnerGrid()), "plain") << "after Agree";
    // A new offer from the partner after the signature keeps the partner's side plain.
    std::vector<TItem> second{MakeItem(51, kRing2, 1000)};
    barter.OnDealing(kTrader, second, none, 0, 0);
    px = Draw(barter);
    EXPECT_EQ(Look(px, barter.PartnerGrid()), "plain") << "a later offer";
}

}  // namespace
}  // namespace invtest
