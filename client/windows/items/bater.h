#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/quest_dlg_box.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/item_windows.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"
#include "client/windows/items/offer_grids.h"
#include "netlib/gs_result.h"

class GUI_MainGame;
class ISkillInventory;
class TPrivData;

/// The barter window (6): the own offer (a 6 x 4 grid of lent bag items and skills, a gold and a Lune box)
/// above the partner's last offer. Ready sends the own offer, Agree signs; the server completes or cancels
/// the exchange. The own grid points at the own entities' records; the partner grid shows copies this
/// window owns. It also answers the question box's barter purposes, through its family.
class Cbater : public CGameWindowBase,
               public IBarter,
               public IEnterConsumer,
               public IHeldItemReturn,
               public IBagQuickMove,
               public IAvatarStart {
public:
    static constexpr int32_t kBoxID = GUIItem::kFromBarter;
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_BARTER,
        .passes = gui_passes::All,
        .family = WindowFamily::Barter,
        .enter = EnterStep::BarterGold,
        .heldItemSource = kBoxID,
        .worldClick = {.rightClick = WorldRightClick::CloseBeforeBarter},
        .avatarStart = true};
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 4;
    static constexpr int32_t kWidth = 223;
    static constexpr int32_t kHeight = 501;
    static constexpr int32_t kGoldDigits = 13;
    /// Every value of ten digits is checked against the i32 range and the balance; an eleventh could
    /// wrap before the check.
    static constexpr int32_t kLuneDigits = 10;
    static constexpr int16_t kQuestionAnswer = CQuestDlgBox::kBarterRequest;
    static constexpr int16_t kQuestionWaiting = CQuestDlgBox::kBarterWaiting;

    explicit Cbater(GUI_MainGame& main);
    ~Cbater() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    void Open() override { Show(); }
    /// The manager's close: the window's own (it cancels a running barter).
    bool Close(bool) override { return CloseWindow(); }
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;

    // IAvatarStart: the barter ended with the previous avatar's session; the greeting names the new one.
    void StartFromAvatar() override;

    bool Layout(bool reset);
    void Show();
    /// False only while something is held on the cursor.
    bool CloseWindow();
    /// From the avatar menu and the trade command: false for id 0.
    bool RequestBarter(uint32_t avatarID) override;
    GS_RESULT Respond(int16_t answer);

    // IBarter.
    void OnEndBarter(int32_t partnerID, std::vector<TItem> items, std::vector<TSkill> skills,
                     uint64_t gold) override;
    void ShowBarterResult(int32_t avatarID, int16_t reason) override;
    void OnRequestBarter(int32_t avatarID) override;
    void OnResponseBarter(int32_t avatarID, int16_t answer) override;
    void OnDealing(int32_t partnerID, std::vector<TItem>& items, std::vector<TSkill>& skills, uint64_t gold,
                   int32_t lune) override;
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    GUIPoint Origin() const override { return CGameWindowBase::Origin(); }
    void Close() override { CloseWindow(); }
    /// Also the question box's answer to purpose 176.
    void ResponseBarter(bool accept) override { Respond(accept ? 1 : 0); }
    /// Also the question box's cancel of purpose 192.
    void CancelBarter() override;
    bool IsBarterActive() override { return m_bBarterActive != 0; }
    bool IsOfferAccepted() override { return m_bOfferSent != 0; }

    // The roles.
    bool WaitsForLine() override { return m_bShow && m_Gold.HasFocus(); }
    bool TakeLine(const std::string&) override { return CheckGoldInput(); }
    /// A cancelled drag from the own grid goes back to the first free place.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    /// An item lifted from the bag with Ctrl held: offered in the first free place.
    void TakeQuickMovedItem() override { OnDropHeldItem(-1, -1); }

    // Offers.
    void OnDropHeldItem(int32_t x, int32_t y);
    bool MoveHeldInOwnGrid(int32_t x, int32_t y);
    bool PickUpItemAt(int32_t x, int32_t y);
    void OnReady() { SendDealing(); }
    void DealSign();
    bool CheckGoldInput();
    bool CheckLuneInput();
    void FocusGoldBox();
    void FocusLuneBox();
    /// The typing of the focused box, once a frame.
    void TypeIntoFocusedBox();

    bool IsOnOwnGrid(int32_t x, int32_t y) const;
    bool IsOnPartnerGrid(int32_t x, int32_t y) const;
    uint32_t GetPartnerID() const { return m_nPartnerID; }
    uint64_t GetPartnerGold() const { return m_nPartnerGold; }
    bool IsOfferReceived() const { return m_bOfferReceived != 0; }
    bool IsSigned() const { return m_bSigned != 0; }
    CItemBox& OwnGrid() { return m_Grids.Own(); }
    CItemBox& PartnerGrid() { return m_Grids.Other(); }
    GUIEditBox& GoldBox() override { return m_Gold; }
    GUIEditBox& LuneBox() override { return m_Lune; }
    CLogInButton& CloseButton() { return m_CloseButton; }
    CLogInButton& ReadyButton() { return m_Ready; }
    CLogInButton& AgreeButton() { return m_Agree; }
    std::string PartnerGoldText() const { return m_PartnerGold.ShownText(); }
    std::string PartnerLuneText() const { return m_PartnerLune.ShownText(); }
    std::string StatusText() const { return m_Status.ShownText(); }
    std::string PartnerNameText() const { return m_PartnerName.ShownText(); }
    std::string OwnNameText() const { return m_OwnName.ShownText(); }
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    TPrivData* OwnPrivData();
    std::string OwnNickname();
    GUIItem& Cursor();
    ISkillInventory& SkillBook();
    void SetPartner(uint32_t avatarID);
    void OpenTradeWindows();
    void SendDealing();
    void ResetBarter();
    void ReleaseOffer();
    void RemoveGivenItems();
    void ApplyReceivedItems(const std::vector<TItem>& items, const std::vector<TSkill>& skills,
                            uint64_t gold);
    void ShowAvatarText(int32_t textID);
    void OnCloseButton();
    void OnOwnGridClick(int32_t x, int32_t y);
    void ClearBox(GUIEditBox& box, int32_t& lastLength, int32_t textID);
    void UpdateTooltip();

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    COfferGrids m_Grids;
    CGUIWindow m_BackFrame;
    CGUIWindow m_Frame;
    CLogInButton m_CloseButton;
    CLogInButton m_Agree;
    CLogInButton m_Ready;
    CStaticText m_Title;
    CStaticText m_OwnName;
    CStaticText m_PartnerName;
    CStaticText m_Status;
    CStaticText m_PartnerGold;
    CStaticText m_PartnerLune;
    GUIEditBox m_Gold{kGoldDigits};
    int32_t m_nGoldLength = 0;
    GUIEditBox m_Lune{kLuneDigits};
    int32_t m_nLuneLength = 0;
    uint32_t m_nPartnerID = 0;
    uint64_t m_nPartnerGold = 0;
    uint8_t m_bOfferSent = 0;
    uint8_t m_bOfferReceived = 0;
    uint8_t m_bSigned = 0;
    float m_fAlpha = 0.7f;
    uint8_t m_bBarterActive = 0;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
