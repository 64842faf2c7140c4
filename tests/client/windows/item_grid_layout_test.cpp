// The exchange windows' grids on small and large screens: each cell is as large as the cell painted on the
// window's frame, so a point inside a painted cell is that cell, and it lies in the window's click area.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/gui/gui_host.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/treasure.h"
#include "tests/client/windows/inventory_fixture.h"

namespace itemgridlayout {
namespace {

struct Screen {
    int32_t w, h;
};

/// A grid as the frame paints it: its corner at authored offsets from the window's corner, and its cells,
/// rounded up (barter, refine) or kept whole (treasure) when the screen is larger.
struct PaintedGrid {
    std::string name;
    CItemBox* grid;
    GUIPoint origin;
    int32_t left, top, columns, rows;
    bool exactCells;
    std::function<bool(int32_t, int32_t)> inArea;
};

class ItemGridLayoutTest : public invtest::InventoryTest {
protected:
    std::vector<PaintedGrid> Grids() {
        const GUIPoint b = barter.Origin();
        const GUIPoint r{refine.X(), refine.Y()};
        const GUIPoint t = treasure.Origin();
        return {
            {"barter own", &barter.OwnGrid(), b, 14, 63, 6, 4, false,
             [this](int32_t x, int32_t y) { return barter.IsOnOwnGrid(x, y); }},
            {"barter partner", &barter.PartnerGrid(), b, 14, 314, 6, 4, false,
             [this](int32_t x, int32_t y) { return barter.IsOnPartnerGrid(x, y); }},
            {"refine target", &refine.Target(), r, 29, 175, 2, 3, false,
             [this](int32_t x, int32_t y) { return refine.IsOnTargetArea(x, y); }},
            {"refine materials", &refine.Materials(1), r, 29, 291, 6, 4, false,
             [this](int32_t x, int32_t y) { return refine.IsOnMaterialArea(x, y); }},
            {"treasure offer", &treasure.Offer(2), t, 30, 291, 6, 4, true,
             [this](int32_t x, int32_t y) { return treasure.IsOnOfferArea(x, y); }},
        };
    }

    Cbater& barter = *main.WindowOf<Cbater>();
    CItemUpgrade& refine = *main.WindowOf<CItemUpgrade>();
    CTreasure& treasure = *main.WindowOf<CTreasure>();
};

TEST_F(ItemGridLayoutTest, APointInsideEachPaintedCellIsThatCellAndInTheClickArea) {
    for (const Screen screen : {Screen{1024, 768}, Screen{1920, 1080}}) {
        gui.SetScreen(screen.w, screen.h);
        const float sx = screen.w > 1360 ? gui.m_State.scaleX : 1.0f;
        const float sy = screen.h > 768 ? gui.m_State.scaleY : 1.0f;
        for (CGameWindow* w : std::initializer_list<CGameWindow*>{&barter, &refine, &treasure}) {
            w->Create();
            w->UpdateLayout(true);
        }
        for (const PaintedGrid& g : Grids()) {
            const int32_t x0 = g.origin.x + ScaleX(static_cast<float>(g.left));
            const int32_t y0 = g.origin.y + ScaleY(static_cast<float>(g.top));
            const float cw = g.exactCells ? 33.0f * sx : static_cast<float>(ScaleX(33));
            const float ch = g.exactCells ? 33.0f * sy : static_cast<float>(ScaleY(33));
            for (int32_t n = 0; n < g.columns * g.rows; ++n) {
                const float left = static_cast<float>(x0) + static_cast<float>(n % g.columns) * cw;
                const float top = static_cast<float>(y0) + static_cast<float>(n / g.columns) * ch;
                const auto px = static_cast<int32_t>(left + cw / 2);
                const auto py = static_cast<int32_t>(top + ch / 2);
                EXPECT_EQ(g.grid->GetIndexFromPos(px, py), n)
                    << g.name << " at " << screen.w << " cell " << n;
                EXPECT_TRUE(g.inArea(px, py)) << g.name << " at " << screen.w << " cell " << n;
            }
        }
    }
}

}  // namespace
}  // namespace itemgridlayout
