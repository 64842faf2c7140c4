#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/item_windows.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;
class TPrivData;
struct CJewelMixtureTemplate;

/// The equipment frame of the inventory (window 8, beside the bag): 23 cells of worn items, the weapon
/// kind shown, the own gold and Lune, and the warehouse button. Moves between equipment cells change the
/// cells at once and tell the server without waiting; its later messages correct what is shown. A cell
/// whose item is freed is emptied.
class CInventoryWindow : public CGameWindowBase,
                         public IInventoryWindow,
                         public IHeldItemReturn,
                         public CItemHolder {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_INVENTORY,
                                                .passes = gui_passes::All.RightHandlerFirst(),
                                                .family = WindowFamily::Inventory,
                                                .heldItemSource = GUIItem::kFromEquipment};
    static constexpr int32_t kCells = 23;
    static constexpr int32_t kBoxID = GUIItem::kFromEquipment;

    explicit CInventoryWindow(GUI_MainGame& main);
    ~CInventoryWindow() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset, true); }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    /// False when neither flag is set and the window is not being dragged.
    bool Layout(bool reset, bool force);
    void Show() override;
    /// True when the click was used.
    bool LButtonUp(int32_t x, int32_t y);

    // IInventoryWindow.
    int32_t GetActiveWeaponItemID() override;
    int32_t GetActiveWeaponKind() override { return m_nWornKind; }
    void SetWeaponKind(int32_t kind) override;
    TItem* GetEquipItem(int32_t cell) override;
    bool ClearEquipCell(int32_t cell) override;
    void UpdateRingParam() override { ApplyRingParam(); }
    void ReloadEquipList() override;
    void DecWeaponDurability() override;
    void PostHiddenItemErrors() override;
    void GetBonusCellItems(int32_t six[6], int32_t two[2]) override;

    // IHeldItemReturn: a cancelled drag of an equipped item; the cursor is already empty.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;

    // Cells.
    const CItemCell* GetEquipCell(int32_t n) const;
    /// -1 for a cell number outside the 23.
    int32_t IsEquipped(int32_t n) const override;
    static bool IsJewelrySlot(int32_t n) { return n >= 15 && n <= 20; }
    static bool IsSlot5Or9(int32_t n) { return n == 5 || n == 9; }
    int32_t GetEquipIndexAt(int32_t x, int32_t y) override;
    bool SetEquipCell(int32_t n, int32_t itemID, TItem* item);
    void ClearEquipList();

    // Item actions.
    bool ChangeItemInInventory(int16_t sindex, int16_t dindex);
    bool ReLocateItemInInventory(int16_t sUID, int16_t dindex);
    void OnEquipCellClick(int32_t n);
    bool EquipHeldItem(int32_t n);
    bool PutHeldItemInCell(int32_t n);
    bool PutHeldJewelInCell(int32_t n);
    bool PickUpEquipItem(int32_t n);
    void RepairEquipItem(int32_t n);
    bool UpdateJewelryCollection(bool announce, bool send) override;
    void ShowJewelryCollection(const CJewelMixtureTemplate& record);
    bool HasJewelryBonus();
    bool ApplyRingParam();

    // Weapon kinds.
    void ChangeWeaponPage(int32_t step);
    void SetClientDefaultWeapon() override;
    int32_t GetShownWeaponKind() const { return m_nShownKind; }
    std::string WeaponLabel() { return m_WeaponLabel.GetText(); }

    void ToggleExpand() override;
    bool IsCarryBoxOpen() const override { return m_bCarryBoxOpen != 0; }
    GUIPoint Origin() const override { return CGameWindowBase::Origin(); }
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    void OpenWarehouse();

    // Drawing (inventory_window_draw.cpp).
    void DrawEquipList();
    void DrawEquipCell(int32_t n);
    void DrawDurabilityWarning();
    void DrawEquipTarget();
    void DrawGold();
    void UpdateTooltip();
    /// The drawer of the cells; tests hand a recording one.
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }
    std::string GoldText() const { return m_Gold.ShownText(); }
    std::string LuneText() const { return m_Lune.ShownText(); }

    /// The hit rectangle of a cell's button, on the screen.
    CLogInButton& CellButton(int32_t n) { return m_CellButtons[static_cast<size_t>(n)]; }
    CLogInButton& CloseButton() { return m_Close; }
    CLogInButton& NextWeaponButton() { return m_Next; }
    CLogInButton& PrevWeaponButton() { return m_Prev; }
    CLogInButton& WarehouseButton() { return m_Warehouse; }

private:
    void Forget(const TItem& item) override;
    bool PutItemInCell(int32_t n, int32_t id, TItem* item);
    bool PutJewelInCell(int32_t n, int32_t id, TItem* item);
    /// The cell a held equipped item goes back to for a negative cell number; -1 when none.
    static int32_t ReturnCell(int32_t n, const TItem* item);
    /// A weapon cell stands for the shown kind's.
    int32_t ShownCell(int32_t n) const { return GUIItem::IsWeaponKind(n) ? m_nShownKind : n; }
    const CItemTemplate* Template(int32_t id) { return m_World.FindItemTemplate(id); }
    TPrivData* OwnPrivData();
    GUIItem& Cursor();
    ICarryBox& Bag();
    void PlaceParts();
    void SetMoveRect();
    void Refuse(int32_t textID);
    void WarehouseRefusal(const char* text);
    void Trace(const std::string& line);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    std::array<int32_t, 12> m_LabelOffsets{};
    CItemBox m_Layout;
    CGUIWindow m_Frame;
    CGUIWindow m_BackFrame;
    std::array<CLogInButton, kCells> m_CellButtons{};
    std::array<CItemCell, kCells> m_Cells{};
    std::array<CGUIWindow, kCells> m_Icons{};
    CLogInButton m_Close;
    CLogInButton m_Next;
    CLogInButton m_Prev;
    CLogInButton m_BagTab;
    CLogInButton m_Warehouse;
    CStaticText m_Title;
    CStaticText m_WeaponLabel;
    CStaticText m_Gold;
    CStaticText m_Lune;
    int32_t m_nWornKind = kFirstWeapon;
    uint8_t m_bCarryBoxOpen = 1;
    float m_fAlpha = 0.7f;
    int32_t m_nShownKind = kFirstWeapon;
    bool m_bLaidOut = false;
    bool m_bClosing = false;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
