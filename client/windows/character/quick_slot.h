#pragma once

#include <cstdint>

#include "client/base/request_wait.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;
class CItemTemplate;
class CScrollItemTemplate;

/// The six scroll cells on the main tool bar, used with a click or F1 to F6. The server keeps them as the
/// own items at indexes 901 to 906; the tool bar draws the bar and hands it the clicks on its cells.
class CQuickSlot : public CGameWindow, public IQuickSlot, public IPendingRequests, public IHeldItemReturn {
public:
    static constexpr int32_t kBoxID = GUIItem::kFromQuickSlot;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_PART_QUICKSLOT,
                                                .family = WindowFamily::QuickSlot,
                                                .pending = PendingStep::QuickSlots,
                                                .heldItemSource = kBoxID};
    static constexpr int32_t kCellPixels = 32;
    static constexpr int16_t kFirstIndex = 901;
    static constexpr int32_t kScrollKind = 33;
    static constexpr int32_t kNameChangeItem = 331500;
    /// Scroll slot of the movement scrolls.
    static constexpr int16_t kTeleportSlot = 1;

    explicit CQuickSlot(GUI_MainGame& main);
    ~CQuickSlot() override;

    // CGameWindow: the bar is always on the tool bar and never in the z-order.
    void Create() override { CreateAt(m_nX, m_nY); }
    void UpdateLayout(bool) override { SetPosition(m_nX, m_nY); }
    bool IsShow() override { return true; }
    void Open() override {}
    bool Close(bool) override { return true; }
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;

    // IQuickSlot.
    void OnUseQuickSlot(struct_QuickItemParam& param) override;
    bool CanUse() override;
    void UseHeldItem() override { UseHeld(); }
    void AutoPlaceItem() override;
    void SetDataList() override;
    bool ProcessKey() override;

    // IPendingRequests: a lost answer never keeps the bar waiting.
    void ClearPendingRequests() override { m_UseWait.End(); }
    // IHeldItemReturn: a cancelled drag goes back to its own cell or the first free one.
    void ReturnHeldItem(int32_t, TItem*, TSkill*) override { MoveItem(-1); }

    /// Builds the grid at (x + 2, y) in the authored size.
    void CreateAt(int32_t x, int32_t y);
    /// Lays the grid out again for the screen.
    void SetPosition(int32_t x, int32_t y) override;
    void OnClickSlot(int32_t cell) override;
    void DropHeldItem(int32_t cell);
    void PlaceItem(int32_t cell);
    /// Drops an item held from the bar on a cell, -1 its own or the first free one; 1 when it was placed.
    int32_t MoveItem(int32_t target) override;
    void UseSlot(int32_t cell) override;
    /// False when the held item could not be used.
    bool UseHeld();
    /// The item id of a valid, occupied cell, else -1.
    int32_t GetItemID(int32_t cell) const override;

    static int32_t GetIndexFromSlot(int32_t cell) { return cell + kFirstIndex; }
    static int32_t GetSlotFromIndex(int32_t index) { return index - kFirstIndex; }
    /// A use waits for its answer, and when none comes for as long as a synchronous request waits.
    bool IsWaiting() const;
    CItemBox& Grid() { return m_Grid; }
    /// The drawer the bar draws its grid with; tests hand a recording one.
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    const CScrollItemTemplate* ScrollOf(int32_t itemID);
    /// The buff of the scroll's slot on the strip is at least as strong: the use is refused. True too when
    /// the strip's item has no records, which ends the use without a word.
    bool StrongerEffectActive(const CScrollItemTemplate& scroll, bool& known);
    /// Sends the move of the held item to a cell; false when it was not sent.
    bool SendMove(TItem& item, int32_t cell);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    CItemBox m_Grid;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    CRequestWait m_UseWait;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
