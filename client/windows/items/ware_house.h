#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/item_windows.h"
#include "client/windows/items/bank_data.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/input_dien_box.h"
#include "client/windows/items/item_box.h"
#include "client/windows/window_roles.h"

class GUI_MainGame;
class TPrivData;

/// A warehouse index split into its tab (0 to 14) and cell (0 to 47).
struct BankPlace {
    int32_t tab = 0;
    int32_t cell = 0;
};

/// The warehouse window (19, with 20 leaving the z-order beside it): 15 tabs of 6 x 8 cells over the bank
/// data it keeps, the stored gold and the money box. Deposits show only when the server's answer comes;
/// one deposit, gold request or withdrawal is in flight at a time.
class CWareHouse : public CGameWindowBase,
                   public IWareHouse,
                   public IBankData,
                   public IPendingRequests,
                   public IHiddenItems,
                   public IHeldItemReturn,
                   public IBagQuickMove,
                   public ITextFieldOwner,
                   public IAvatarStart {
public:
    static constexpr int32_t kBoxID = 15;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_WAREHOUSE,
                                                .passes = gui_passes::All.HitTestBeforeClick(),
                                                .family = WindowFamily::WareHouse,
                                                .dataFamily = WindowFamily::BankData,
                                                .pending = PendingStep::WareHouse,
                                                .hiddenItems = HiddenItemBox::WareHouse,
                                                .heldItemSource = kBoxID,
                                                .avatarStart = true};
    static constexpr int32_t kTabs = 15;
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 8;
    static constexpr int32_t kCellsPerTab = kColumns * kRows;
    static constexpr int32_t kVisibleTabs = 10;
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 368;

    explicit CWareHouse(GUI_MainGame& main);
    ~CWareHouse() override;

    // IAvatarStart: the window and its boxes close; the bank is the account's and stays.
    void StartFromAvatar() override;

    // ITextFieldOwner: the money box.
    bool HasKeyboard() override { return IsShow() && m_MoneyBox.IsShow() && m_MoneyBox.EditBox().HasFocus(); }
    GUIEditBox* KeyboardBox() override { return &m_MoneyBox.EditBox(); }

    /// The one checked way from a warehouse index to its tab and cell: nothing outside the 15 grids.
    static std::optional<BankPlace> PlaceOfIndex(int32_t index);
    static int32_t IndexOfCell(int32_t tab, int32_t cell) { return 100 * tab + cell + 100; }
    static int32_t CellOfIndex(int32_t tab, int32_t index) { return index - 100 * tab - 100; }

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    void Open() override { Show(); }
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    bool Close(bool keepInventory) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    bool Layout(bool reset);
    void Show() override;
    void SetNpcID(int16_t npc) override { m_nNpcID = npc; }
    void SetPassword(const std::string& password) override { m_Password.SetPassword(password); }
    void SetPage(int32_t tab);
    int32_t GetPage() const { return m_nTab; }
    int32_t FirstVisibleTab() const { return m_nFirstTab; }
    void ScrollTabs(int32_t step);
    bool IsOnGrid(int32_t x, int32_t y);
    /// True when the click was used.
    bool LButtonUp(int32_t x, int32_t y);

    // IWareHouse.
    void OnDepositItem(struct_SC_DepositItemParam& param) override { DepositAnswer(param); }
    void OnDepositGold(struct_SC_DepositBankParam& param) override { DepositGoldAnswer(param); }
    void OnDrawBankGold(struct_SC_BankParam& param) override { DrawGoldAnswer(param); }
    void ReloadList() override { ReloadItemList(); }
    int32_t GetNpcID() override { return m_nNpcID; }
    bool IsDrawPending() override { return m_bPending != 0; }
    void SetDrawPending(bool pending) override { m_bPending = pending ? 1 : 0; }
    void PutBackHeldItem() override;

    // IBankData: the bank's copy this window shows.
    /// The grids let go of the records first: they point into the entities that go.
    void Clear() override;
    void AddItem(const TItem& item) override { m_Bank.AddItem(item); }
    bool HoldsItem(int16_t tempUUID) override { return m_Bank.Holds(tempUUID); }
    void SetGold(uint64_t gold) override { m_Bank.SetGold(gold); }
    int32_t GetLune() override { return m_Bank.GetLune(); }
    void SetLune(int32_t lune) override { m_Bank.SetLune(lune); }

    // The roles.
    void ClearPendingRequests() override { m_bPending = 0; }
    int32_t HiddenItemCount() override { return m_nHidden; }
    void ResetHiddenItemCount() override { m_nHidden = 0; }
    void SetHiddenItemCount(int32_t count) override { m_nHidden = count; }
    /// A cancelled drag of a stored item: back to its own cell, else the first free place.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    /// An item lifted from the bag with Ctrl held: deposited into the shown tab's first free cell.
    void TakeQuickMovedItem() override { DepositHeldItem(-1, -1); }

    // Items.
    int32_t PickUpItemAt(int32_t x, int32_t y);
    int32_t OnDropHeldItem(int32_t x, int32_t y);
    int32_t DepositHeldItem(int32_t x, int32_t y);
    int32_t MoveHeldItem(int32_t x, int32_t y);
    int32_t RelocateItem(int16_t uuid, int32_t index);
    int32_t DepositAnswer(const struct_SC_DepositItemParam& param);
    /// The server gave a stored item out to the bag: it leaves the grids and the bank.
    void OnItemWithdrawn(int16_t uuid) override;
    void ReloadItemList();
    void DumpToProfile();

    // Gold.
    void OpenMoneyInput();
    void OnMoneyInput();
    bool DepositGold();
    bool DrawBankGold();
    int32_t DepositGoldAnswer(const struct_SC_DepositBankParam& param);
    int32_t DrawGoldAnswer(const struct_SC_BankParam& param);

    CBankData& Bank() { return m_Bank; }
    CInputDienBox& MoneyBox() { return m_MoneyBox; }
    CInputPasswordBox& PasswordBox() { return m_Password; }
    CItemBox& Grid(int32_t tab) { return *m_Grids[static_cast<size_t>(tab)]; }
    CItemBox& OverlapGrid(int32_t tab) { return *m_Overlaps[static_cast<size_t>(tab)]; }
    bool IsRequestPending() const { return m_bPending != 0; }
    int16_t MoneyMode() const { return m_nMoneyMode; }
    uint64_t MoneyAmount() const { return m_nMoneyAmount; }
    std::string GoldText() const { return m_Gold.ShownText(); }
    CLogInButton& CloseButton() { return m_Close; }
    CLogInButton& MoneyButton() { return m_MoneyButton; }
    CLogInButton& TabButton(int32_t tab) { return m_TabButtons[static_cast<size_t>(tab)]; }
    CLogInButton& ScrollLeftButton() { return m_ScrollLeft; }
    CLogInButton& ScrollRightButton() { return m_ScrollRight; }
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    TPrivData* OwnPrivData();
    GUIItem& Cursor();
    bool CheckTabPermission();
    void RefuseTab(const std::string& text);
    /// Places a stored entity: its tab grid, else its tab's overlap grid, else false.
    bool Place(CItemEntity& entity);
    /// An item that fits nowhere it says: moved to the first free place or reported.
    void RepairOverlap(CItemEntity& entity);
    void PlaceTabButtons();
    void InfoLine(const std::string& text, const Rgba& rgba);
    void Profile(const std::string& line);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    int16_t m_nNpcID = 0;
    float m_fAlpha = 0.7f;
    int32_t m_nTab = 0;
    int32_t m_nTabCount = kTabs;
    int32_t m_nFirstTab = 0;
    CGUIWindow m_Frame;
    CGUIWindow m_BackFrame;
    CStaticText m_Title;
    CStaticText m_Gold;
    std::array<std::unique_ptr<CItemBox>, kTabs> m_Grids;
    std::array<std::unique_ptr<CItemBox>, kTabs> m_Overlaps;
    CLogInButton m_Close;
    CLogInButton m_MoneyButton;
    std::array<CLogInButton, kTabs> m_TabButtons{};
    CLogInButton m_ScrollRight;
    CLogInButton m_ScrollLeft;
    int16_t m_nMoneyMode = -1;
    uint64_t m_nMoneyAmount = 0;
    CInputDienBox m_MoneyBox;
    int32_t m_nHidden = 0;
    uint8_t m_bPending = 0;
    bool m_bLaidOut = false;
    CBankData m_Bank;
    CInputPasswordBox m_Password;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
