#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/base/request_wait.h"
#include "client/gui/button.h"
#include "client/gui/frame_pair.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/item_windows.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;
class TPrivData;
class CItemTemplate;
class CScrollItemTemplate;
class IUnstackBox;

/// A bag index split into its page (0 to 3) and cell (0 to 59).
struct BagPlace {
    int32_t page = 0;
    int32_t cell = 0;
};

/// The player's bag: four pages of 6 x 10 cells beside the inventory window, mirroring the game client's
/// item entities whose index is a bag index, with an overlap page under each for items the server put on
/// a taken cell. Its requests go out without waiting; what they change is shown at once.
class CCarryBox : public CGameWindowBase,
                  public ICarryBox,
                  public IPendingRequests,
                  public IHiddenItems,
                  public IHeldItemReturn {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_PART_CARRYBOX,
        .passes = gui_passes::All.HoverQuietOutside().RightHandlerFirst(),
        .family = WindowFamily::CarryBox,
        .pending = PendingStep::CarryBox,
        .hiddenItems = HiddenItemBox::CarryBox,
        .heldItemSource = GUIItem::kFromCarryBox,
        .partOf = WINDOW_INVENTORY};
    static constexpr int32_t kPages = 4;
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 10;
    static constexpr int32_t kCellsPerPage = kColumns * kRows;
    static constexpr int32_t kBoxID = GUIItem::kFromCarryBox;
    static constexpr int32_t kStackLimit = 99;

    explicit CCarryBox(GUI_MainGame& main);
    ~CCarryBox() override;

    /// The one checked way from a bag index to its page and cell: nothing for an index outside the four
    /// pages of 60 cells.
    static std::optional<BagPlace> PlaceOfIndex(int32_t index);
    static int32_t CellOfIndex(int32_t index) { return index - (PageOfIndex(index) + 1) * 1000; }
    static int32_t IndexOfCell(int32_t page, int32_t cell) { return (page + 1) * 1000 + cell; }

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override;
    /// The bag hangs beside the inventory window and opens and closes with it.
    bool IsShow() override;
    GUIPoint Origin() const override { return CGameWindowBase::Origin(); }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    bool OnMouseMove(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    void Show() override;
    void SetPos(int32_t x, int32_t y) override;
    /// The bag's grid area, only while the bag is unfolded beside the inventory window.
    bool IsOnGrid(int32_t x, int32_t y);
    /// Unfolded beside the inventory window (the inventory window's expand flag); folded away, the bag is
    /// neither drawn nor clicked, and the inventory window shows its bag tab.
    bool IsExpanded();
    /// Only usable pages are selected.
    void SetPage(int32_t page) override;
    int32_t GetPage() const { return m_nPage; }
    /// 1 when the click was used.
    int32_t LButtonUp(int32_t x, int32_t y);

    // ICarryBox.
    void InsertItem(TItem* item) override { InsertItemChecked(item); }
    /// A potion placed this way counts on the tool bar at once: gifts and prizes come through here.
    void AddItem(int32_t itemID, TItem* item, int32_t x, int32_t y) override {
        if (AddItemAt(itemID, item, x, y)) CountPotions();
    }
    void DeleteItem(int16_t tempUUID, bool quiet) override;
    void DeleteItemByUUID(int16_t itemIndex, int16_t tempUUID) override { DeleteByUUID(itemIndex, tempUUID); }
    int32_t FindEmptySpace(int32_t itemID) override;
    int32_t CanStackItem(int32_t itemID) override;
    void ReturnHeldItem() override;
    void OnUseItem(CItemEntity* entity) override;
    void OnDrawBankItem(struct_SC_BankItemParam& param) override { DrawBankItem(param); }
    void ReloadItemList(int32_t value) override;
    bool IsDropPending() override { return m_DropWait.IsWaiting(); }
    void SetDropPending(bool pending) override {
        if (pending)
            m_DropWait.Start();
        else
            m_DropWait.End();
    }

    // The roles.
    void ClearPendingRequests() override;
    int32_t HiddenItemCount() override { return m_nHidden; }
    void ResetHiddenItemCount() override { m_nHidden = 0; }
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;

    // Contents.
    bool InsertItemChecked(TItem* item) override;
    bool InsertItemAnyPage(TItem* item) override;
    bool PushItemLocked(TItem* item, int32_t owner) override;
    bool AddItemAt(int32_t itemID, TItem* item, int32_t x, int32_t y);
    bool PutItem(int32_t itemID, TItem* item, int32_t x, int32_t y) override;
    bool RemoveItem(TItem* item) override;
    bool DeleteByUUID(int32_t itemIndex, int16_t tempUUID);
    /// Every item lent to the box goes back to the bag.
    void ReleaseItemsOfBox(int32_t boxID) override;
    bool DrawBankItem(const struct_SC_BankItemParam& param);

    // Room.
    int32_t FindSpaceAt(int32_t x, int32_t y, int32_t itemID) override;
    int32_t FindFreeSpace(int32_t itemID) override;
    bool ReserveSpace(int32_t bagIndex, int32_t itemID) override;
    void ClearReservedSpace() override;
    /// The usable pages of the own avatar; -1 without one.
    int32_t UsablePages();

    // Moves.
    int32_t MoveHeldItem(int32_t x, int32_t y);
    int32_t PickUpItemAt(int32_t x, int32_t y, bool keep);
    bool PutBackHeldItem();
    void UnSelectHeldPage() override;
    bool ReLocateItem(int16_t tempUUID, int32_t bagIndex);
    bool ReLocateItemByUUID(int16_t tempUUID, int32_t bagIndex);
    /// The cursor item released on the bag, by the box it came from.
    int32_t OnDropHeldItem(int32_t x, int32_t y);
    int32_t UnequipHeldItem(int32_t x, int32_t y);
    /// Takes the equipped item on the cursor off to the bag index on the server, then works the worn
    /// bonuses, the weapon and the strip out again without it.
    bool TakeoffHeldItem(int32_t bagIndex);
    int32_t MoveFromQuickSlot(int32_t x, int32_t y);
    int32_t WithdrawHeldBankItem(int32_t x, int32_t y) override;
    /// A pick from the NPC store released on the bag: a purchase.
    int32_t OnDropStoreGoods(int32_t x, int32_t y);
    /// Buys the store pick on the cursor (also Ctrl+click in the store); true when the purchase went out.
    bool BuyHeldGoods() override;
    void DropItem();
    /// Ctrl after a lift: the first shown window of the exchange windows takes the item, else the quick
    /// slots; true when Ctrl was down.
    bool QuickMoveItem();
    /// Shift after a lift with a stack on the cursor: the stack goes back and the split box opens.
    bool OpenUnstackBox();
    /// The split box the window manager holds.
    IUnstackBox& UnstackBox();

    // Potions.
    void CountPotions() override;
    int32_t GetHPPotionCount() override;
    int32_t GetMPPotionCount() override;
    TItem* FindPotion(int32_t kind) override;
    /// The hot keys: the first potion of the kind (1 HP, 2 MP) goes to the server.
    bool UseHPPotion() { return UsePotionKey(1); }
    bool UseMPPotion() { return UsePotionKey(2); }
    /// A right click on a potion of the kind; false when it does not act, so the next action is tried.
    bool UsePotionAt(int32_t x, int32_t y, int32_t kind);
    bool UseHPPotionAt(int32_t x, int32_t y) { return UsePotionAt(x, y, 1); }
    bool UseMPPotionAt(int32_t x, int32_t y) { return UsePotionAt(x, y, 2); }
    void UsePotion();
    /// A right click on a scroll: the quick slots use it unless a stronger effect of its buff slot is active.
    bool UseScrollAt(int32_t x, int32_t y);
    /// A click in repair mode: the item under the point goes to the repair tool.
    bool RepairItemAt(int32_t x, int32_t y);
    void OnRButtonUp(int32_t x, int32_t y) override;
    bool IsUsePending() const override { return m_UseWait.IsWaiting(); }
    void SetUsePending(bool pending) {
        if (pending)
            m_UseWait.Start();
        else
            m_UseWait.End();
    }

    CItemBox& Page(int32_t page) { return *m_Pages[static_cast<size_t>(page)]; }
    CItemBox& OverlapPage(int32_t page) { return *m_Overlaps[static_cast<size_t>(page)]; }
    /// The drawer the bag draws its grids with; tests hand a recording one.
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }
    CLogInButton& SideStripButton() { return m_SideStrip; }
    CLogInButton& CloseButton() { return m_CloseButton; }
    /// The frames the last draw drew, by texture.
    FramePairDraw DrawnFrames() const { return m_DrawnFrames; }

private:
    bool UsePotionKey(int32_t kind);
    bool IsDead();
    bool IsFull(int32_t kind);
    bool SendUse(const TItem& item);
    /// The strip's active effect in the scroll's buff slot is at least as strong; known is false when the
    /// active item's templates are missing.
    bool IsStrongerEffectActive(const CScrollItemTemplate& scroll, bool& known);
    static const CScrollItemTemplate* ScrollOf(const CItemTemplate& t);
    void DrawBag();
    /// The cursor item released on the bag, by its source; OnDropHeldItem's checks have passed.
    int32_t PlaceHeldItem(int32_t x, int32_t y);
    /// The inventory window's expand flag goes off.
    void Fold();
    /// The strip beside the toolbar shows the worn buff items and the premium marker.
    void PutOnItemBuffStrip();
    TPrivData* OwnPrivData();
    GUIItem& Cursor();
    /// The page of an index, or null.
    CItemBox* PageOf(int32_t index);
    void PlaceFromEntities();
    void LogUsablePages();
    void NoRoom();
    void SystemLine(int32_t textID, const std::string& arg, const Rgba& rgba);
    void ChatLine(const std::string& text, const Rgba& rgba);
    /// A line of the system message list.
    void ChatLineInfo(const std::string& text, const Rgba& rgba);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    /// A drop or a use whose answer is lost keeps the bag from the next one no longer than a lost reply
    /// would.
    CRequestWait m_DropWait;
    std::array<std::unique_ptr<CItemBox>, kPages> m_Pages;
    std::array<std::unique_ptr<CItemBox>, kPages> m_Overlaps;
    CGUIWindow m_Frame;
    CGUIWindow m_BackFrame;
    CGUIWindow m_PageStrip;
    CLogInButton m_SideStrip;
    CLogInButton m_CloseButton;
    FramePairDraw m_DrawnFrames;
    CRequestWait m_UseWait;
    float m_fAlpha = 0.7f;
    int32_t m_nPage = 0;
    int32_t m_nHidden = 0;
    /// The grids are laid out: the scene has started.
    bool m_bCreated = false;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
