/*
 * Runs a trade between the player's avatar and one partner, from the request to the exchange. The
 * state moves forward through a stored partner id, the active flag and the shown window, then an
 * offer sent, an offer received and a signature. Offered items and skills are only lent to the own
 * grid; the bag and the skill book lose them when the server reports the end of the barter.
 * CloseWindow is the common way out: it cancels a barter still active, returns the loans and
 * resets the state, so code that ends a barter clears the active flag before calling it.
 */
#include "client/windows/items/bater.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "client/base/client_log.h"
#include "client/base/config_settings.h"
#include "client/base/text_ids.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/item_entity.h"
#include "client/world/skill_entity.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// The second argument of SetFocus for the amount boxes: the first value goes with taking the
// focus, the second with giving it up.
constexpr int32_t kFocusDigitsBt = 100;
constexpr int32_t kFocusTextBt = 101;
constexpr int32_t kCellBt = 33;
// The mouse record's type that drops the pending left click.
constexpr int32_t kClearClickBt = 7;

// The text of each cancel reason 0 to 21; 0 shows none, -1 is the exception of reasons 11 and 20.
constexpr int32_t kReasonTextsBt[22] = {0,  179, 180, 181, 185, 186, 165, 894, 64,  191, 222,
                                        -1, 180, 182, 185, 186, 165, 894, 64,  223, -1,  627};

// The one text-input line that the amount boxes read their digits from. It can be null, so each
// use tests it first.
CConsoleInput* LineBt() {
    return GetGUIHost().GetConsoleInput();
}

}  // namespace

// Members are initialised in the order of their declaration, not of this list; m_World has to stay
// declared before m_Grids, which is built from it.
Cbater::Cbater(GUI_MainGame& main)
    : CGameWindowBase({.width = kWidth, .height = kHeight}),
      m_Main(main),
      m_World(main),
      m_Grids(m_World, main.Item(), kBoxID) {}

Cbater::~Cbater() = default;

// Null without an own avatar, so the callers test the result before they read or set the gold.
TPrivData* Cbater::OwnPrivData() {
    CAvatarEntity* avatar = GetGameClient().GetMyAvatarEntity();
    return avatar ? GetSessionHost().GetAvatarPrivData(avatar) : nullptr;
}

// Empty without an avatar or its record; the greeting is then formatted with an empty name.
std::string Cbater::OwnNickname() {
    CAvatarEntity* avatar = GetGameClient().GetMyAvatarEntity();
    const TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    return record ? std::string(static_cast<const char*>(record->GetNickname())) : std::string();
}

GUIItem& Cbater::Cursor() {
    return m_Main.Item();
}

ISkillInventory& Cbater::SkillBook() {
    return m_Main.Families().SkillInventory();
}

// Window and layout.

void Cbater::Create() {
    // The grids are created at position 0, 0; the Layout call at the end gives them and the other
    // elements their real places.
    for (CItemBox* grid : {&m_Grids.Own(), &m_Grids.Other()})
        grid->Create(ScaleX(kCellBt), kColumns, kRows, static_cast<float>(ScaleX(kCellBt)),
                     static_cast<float>(ScaleY(kCellBt)), 0, 0, 0, kBoxID);
    m_BackFrame.SetTexID("trade.shd");
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Frame.SetTexID("trade2.shd");
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    for (CLogInButton* b : {&m_Agree, &m_Ready}) {
        b->SetTexID("vs.shd");
        b->SetButtonRect(0, 1648, 156, 1648, 312, 1648, 156, 80);
    }
    for (CLogInButton* b : {&m_CloseButton, &m_Agree, &m_Ready}) b->SetOwnerID(WINDOW_BARTER);
    m_Agree.m_Label.SetTextID(kTextAgree);
    m_Ready.m_Label.SetTextID(kTextReady);
    m_Title.SetTextID(kTextTrade);
    m_PartnerGold.SetNumberFormat(true);
    m_PartnerLune.SetNumberFormat(true);
    m_PartnerGold.SetText("0");
    m_PartnerLune.SetText("0");
    for (GUIEditBox* box : {&m_Gold, &m_Lune}) {
        box->SetNumberOnly(true);
        box->SetNumberFormat(true);
        box->SetFocus(false, kFocusTextBt);
    }
    Layout(true);
}

// Places each element relative to the window's origin. With reset the window docks beside the
// inventory; without it the work is done only when FollowDrag reports a move, and false means that
// nothing was touched.
bool Cbater::Layout(bool reset) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        const int32_t height = ScaleY(kHeight);
        const GUIPoint inventory = m_Main.Families().Inventory().Origin();
        m_nY = inventory.y;
        // A window reaching below the screen is moved up to stand on the main tool bar. With a
        // screen height of 768, a tool bar of 60 and a window of 500, y = 300 ends at 800 and
        // becomes 208.
        if (m_nY + height > state.height) m_nY = state.height - state.mainToolBarHeight - height;
        m_nX = inventory.x - ScaleX(kWidth);
        // No room on the left: with the inventory at x = 150 and a scaled width of 223, x would be
        // -73. The window then starts one own width to the right of the carry box's origin.
        if (m_nX < 0) m_nX = m_Main.Families().CarryBox().Origin().x + ScaleX(kWidth);
    } else if (!FollowDrag()) {
        return false;
    }
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_BackFrame, &m_Frame}) {
        frame->SetTexRect(0, 0, 892, 2003);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_CloseButton, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_Title, m_nX + ScaleX(5), m_nY + ScaleY(4), ScaleX(213), ScaleY(14));
    PlaceAt(m_OwnName, m_nX + ScaleX(11), m_nY + ScaleY(37), ScaleX(200), ScaleY(14));
    for (auto [button, y] : {std::pair{&m_Ready, 196}, std::pair{&m_Agree, 447}}) {
        PlaceAt(*button, m_nX + ScaleX(173), m_nY + ScaleY(static_cast<float>(y)), ScaleX(39), ScaleY(20));
        PlaceAt(button->m_Label, m_nX + ScaleX(173), m_nY + ScaleY(static_cast<float>(y)), ScaleX(39),
                ScaleY(20));
    }
    PlaceAt(m_Gold, m_nX + ScaleX(34), m_nY + ScaleY(205), ScaleX(118), ScaleY(13));
    PlaceAt(m_Lune, m_nX + ScaleX(34), m_nY + ScaleY(230), ScaleX(118), ScaleY(13));
    PlaceAt(m_Status, m_nX + ScaleX(13), m_nY + ScaleY(249), ScaleX(203), ScaleY(16));
    PlaceAt(m_PartnerName, m_nX + ScaleX(11), m_nY + ScaleY(289), ScaleX(200), ScaleY(14));
    PlaceAt(m_PartnerGold, m_nX + ScaleX(34), m_nY + ScaleY(455), ScaleX(118), ScaleY(13));
    PlaceAt(m_PartnerLune, m_nX + ScaleX(34), m_nY + ScaleY(480), ScaleX(118), ScaleY(13));
    m_Grids.Own().SetPos(m_nX + ScaleX(14), m_nY + ScaleY(63));
    m_Grids.Other().SetPos(m_nX + ScaleX(14), m_nY + ScaleY(314));
    // The cells grow with the frame they are painted on, as the click areas do.
    for (CItemBox* grid : {&m_Grids.Own(), &m_Grids.Other()})
        grid->SetCellSize(ScaleX(kCellBt), static_cast<float>(ScaleX(kCellBt)),
                          static_cast<float>(ScaleY(kCellBt)));
    // The drag strip ends where the close button begins, so a press on the button does not fall
    // into it.
    SetDragArea(closeX, ScaleY(22));
    return true;
}

// The left and top edges belong to the area, the right and bottom ones do not: at scale 1 it
// covers x 14 to 207 and y 63 to 190 from the window's origin.
bool Cbater::IsOnOwnGrid(int32_t x, int32_t y) const {
    return x >= m_nX + ScaleX(14) && y >= m_nY + ScaleY(63) && x < m_nX + ScaleX(208) &&
           y < m_nY + ScaleY(191);
}

bool Cbater::IsOnPartnerGrid(int32_t x, int32_t y) const {
    return x >= m_nX + ScaleX(14) && y >= m_nY + ScaleY(312) && x < m_nX + ScaleX(208) &&
           y < m_nY + ScaleY(444);
}

bool Cbater::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Frame.HitTest(x, y);
}

void Cbater::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    // Asked before anything changes, so a refusal leaves the other windows open. Show returns
    // nothing; Respond and OnResponseBarter read m_bShow afterwards to learn whether the window
    // opened.
    if (!CItemWindowProc(m_Main).CanRequestBarter()) return;
    Layout(true);
    CItemWindowProc(m_Main).CloseForBarter();
    m_Main.MenuProc().PushMenu(WINDOW_BARTER);
    m_bShow = 1;
    m_OwnName.SetText(platform::FormatText(LoadTextStringCopy(kTextHello), OwnNickname()));
    // A click still pending from before could otherwise land in the window that has just appeared.
    GetGUIHost().SetMouseMessage(kClearClickBt);
}

void Cbater::SetPartner(uint32_t avatarID) {
    // The id is stored even when the avatar cannot be found, because answers and cancels need only
    // the id; the record is needed for the name line alone.
    m_nPartnerID = avatarID;
    const CClientSession* session = GetGameClient().GetClientSession();
    const CAvatarEntity* partner = session ? session->FindAvatarEntity(avatarID) : nullptr;
    const TAvatar* record = partner ? partner->GetTAvatar() : nullptr;
    if (record)
        m_PartnerName.SetText(platform::FormatText(
            LoadTextStringCopy(kTextHello), std::string(static_cast<const char*>(record->GetNickname()))));
}

void Cbater::OpenTradeWindows() {
    Show();
    m_Main.Families().Inventory().Show();
    SkillBook().Show(false);
}

// Requests and answers.

bool Cbater::RequestBarter(uint32_t avatarID) {
    // Zero means no partner throughout this class, so it cannot be asked.
    if (avatarID == 0) return false;
    GetGameClient().CS_RequestBarter(avatarID);
    // The partner is stored without waiting for the answer, which makes OnRequestBarter turn away
    // anybody else who asks in the meantime.
    SetPartner(avatarID);
    return true;
}

GS_RESULT Cbater::Respond(int16_t answer) {
    if (answer != 0) {
        OpenTradeWindows();
        // A window that would not open cannot hold a barter: the request is refused instead.
        if (m_bShow)
            m_bBarterActive = 1;
        else
            answer = 0;
    }
    // The reply goes to the stored partner, so SetPartner has to come before Respond and the id
    // may be cleared only after this send. The windows are opened earlier because their outcome
    // decides which answer is sent.
    const GS_RESULT result = GetGameClient().CS_ResponseBarter(m_nPartnerID, answer);
    // A refused request leaves no partner behind to turn the next requester away.
    if (answer == 0 && !m_bShow && !m_bBarterActive) m_nPartnerID = 0;
    return result;
}

void Cbater::CancelBarter() {
    GetGameClient().CS_CancelBarter(m_nPartnerID);
    m_bBarterActive = 0;
    // The id goes only after the cancel has named it. CloseWindow switches m_bShow off before it
    // calls this, so the id is dropped on that path too.
    if (!m_bShow) m_nPartnerID = 0;
}

void Cbater::OnRequestBarter(int32_t avatarID) {
    const auto requester = static_cast<uint32_t>(avatarID);
    CGameClient& client = GetGameClient();
    // A second requester while one is asked, waited for or trading is turned down; the partner stays.
    if ((m_nPartnerID != 0 && m_nPartnerID != requester) || m_bShow || m_bBarterActive) {
        // Sent directly and not through Respond, which would answer the stored partner instead of
        // this requester.
        client.CS_ResponseBarter(requester, 0);
        return;
    }
    // Stored before the checks below, because Respond(0) sends its refusal to the stored id and
    // then clears it again.
    SetPartner(requester);
    CItemWindowProc proc(m_Main);
    if (!proc.IsTradeFree() || m_Main.IsShown(WINDOW_STORE)) {
        Respond(0);
        return;
    }
    const CClientSession* session = client.GetClientSession();
    const CAvatarEntity* partner = session ? session->FindAvatarEntity(requester) : nullptr;
    const TAvatar* record = partner ? partner->GetTAvatar() : nullptr;
    if (!record) {
        // Nobody can be asked about an avatar out of view; the requester hears no at once.
        Respond(0);
        return;
    }
    m_Main.QuestDlgBox().OpenDlg(
        platform::FormatText(LoadTextStringCopy(kQuestionAnswer),
                             std::string(static_cast<const char*>(record->GetNickname()))),
        2, kQuestionAnswer);
}

void Cbater::OnResponseBarter(int32_t avatarID, int16_t answer) {
    CQuestDlgBox& box = m_Main.QuestDlgBox();
    // Only the question that waits for this answer is closed; a box open for another purpose
    // stays.
    if (box.IsShow() && box.GetPurpose() == kQuestionWaiting) box.Close();
    if (answer != 0) {
        m_bBarterActive = 1;
        OpenTradeWindows();
        // Has to come before the check below, since CancelBarter sends to this id.
        SetPartner(static_cast<uint32_t>(avatarID));
        // A yes that finds the window unable to open would leave a barter running without it: withdrawn.
        if (!m_bShow) CancelBarter();
        return;
    }
    // A no is shown as reason 3, which the table turns into text 181.
    ShowBarterResult(avatarID, 3);
}

void Cbater::ShowAvatarText(int32_t textID) {
    m_Main.QuestDlgBox().OpenDlg(LoadTextStringCopy(textID), 0, CQuestDlgBox::kPurposeNone);
}

void Cbater::ShowBarterResult(int32_t, int16_t reason) {
    if (!GetGameClient().GetMyAvatarEntity()) return;
    // A number outside the table counts as an exception, like reasons 11 and 20. So 10 shows text
    // 222, 25 gives -1 and the exception message, and 0 ends the barter without any text.
    const int32_t text = reason >= 0 && reason <= 21 ? kReasonTextsBt[reason] : -1;
    if (text < 0) {
        m_Main.QuestDlgBox().CancelBarterRequest();
        m_Main.ErrorBox().Show(kTextExceptionRelog, 1);
    } else if (text > 0) {
        ShowAvatarText(text);
    }
    // Cleared before the close, which would otherwise send a cancel for a barter that this result
    // has already ended.
    m_bBarterActive = 0;
    CloseWindow();
}

// Closing.

bool Cbater::CloseWindow() {
    // With something on the cursor nothing changes and the result is false. True means that the
    // window is closed, also when it was closed before.
    if (Cursor().IsHolding()) return false;
    if (!m_bShow) {
        // A request that never opened the window still names a partner; it is forgotten.
        if (!m_bBarterActive) m_nPartnerID = 0;
        return true;
    }
    if (CConsoleInput* line = LineBt()) line->SetNumberOnly(false);
    // Switched off before CancelBarter, which forgets the partner only when the window is not
    // shown.
    m_bShow = 0;
    if (m_bBarterActive) CancelBarter();
    // The loans go back before the reset, because ResetBarter clears the own grid and with it the
    // record of what was lent.
    ReleaseOffer();
    ResetBarter();
    Cursor().ResetItemFrom(kBoxID);
    m_Main.MenuProc().RemoveMenu(WINDOW_BARTER);
    m_Gold.SetFocus(false, kFocusTextBt);
    m_Lune.SetFocus(false, kFocusTextBt);
    GetGUIHost().SetMouseMessage(kClearClickBt);
    return true;
}

void Cbater::StartFromAvatar() {
    // Nothing is cancelled on the server: the session the barter ran in is gone.
    m_bBarterActive = 0;
    if (m_bShow) CloseWindow();
    // Called in addition to CloseWindow, which is skipped for a hidden window and refuses while
    // the cursor holds something; the state is reset in those cases as well.
    ResetBarter();
}

void Cbater::ReleaseOffer() {
    GUIItem& cursor = Cursor();
    // The three sources a held trade entry can come from: the bag, this window's own grid and the
    // skill book.
    for (int32_t source : {GUIItem::kFromCarryBox, kBoxID, GUIItem::kFromSkillBook})
        cursor.RestoreItemOf(source);
    ICarryBox& bag = m_Main.Families().CarryBox();
    ISkillInventory& book = SkillBook();
    bag.ReleaseItemsOfBox(kBoxID);
    m_Grids.ReturnOwn(&bag, &book);
    m_Grids.Own().ClearAll();
    // The potion count and the skill list are renewed last, so that they are built with the
    // returned entries in place.
    bag.CountPotions();
    book.ResetItemList();
    book.Close(false);
}

// Sets the fields and texts back to no barter. It sends nothing to the server and leaves m_bShow
// alone, so closing the window and cancelling remain the caller's part.
void Cbater::ResetBarter() {
    m_bBarterActive = 0;
    m_nPartnerID = 0;
    m_nPartnerGold = 0;
    m_bOfferSent = m_bOfferReceived = m_bSigned = 0;
    if (GetGameClient().GetMyAvatarEntity())
        m_OwnName.SetText(platform::FormatText(LoadTextStringCopy(kTextHello), OwnNickname()));
    m_PartnerName.SetText("");
    m_Grids.Own().ClearAll();
    m_Grids.Own().UnSelect();
    m_Grids.ClearOther();
    m_Gold.SetText("");
    m_Lune.SetText("");
    // These lengths belong to the amount texts emptied above; TypeIntoFocusedBox compares them
    // with the digit limits before it accepts new input.
    m_nGoldLength = m_nLuneLength = 0;
    m_PartnerGold.SetText("0");
    m_PartnerLune.SetText("0");
    m_Status.SetText("");
    // The line may still hold digits typed for an amount, which whatever reads it next would pick
    // up.
    if (CConsoleInput* line = LineBt()) line->ClearText();
}

void Cbater::OnCloseButton() {
    // OnLButtonUp gets here only with an empty cursor, so the close is not refused for a held
    // item.
    CloseWindow();
    m_Main.CloseShown(WINDOW_INVENTORY, false);
    m_Main.CloseShown(WINDOW_SKILLINVENTORY, false);
}

// Offers.

void Cbater::OnDropHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    // The origin of the held entry decides what a drop means: bag items and skills are lent to the
    // grid, an entry of this grid only changes its place, equipment is refused with a message, and
    // any other origin is ignored.
    switch (cursor.GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipable, 1);
            return;
        case GUIItem::kFromCarryBox:
            if (!CItemWindowProc(m_Main).IsTradableItem(cursor.GetHoldID())) {
                m_Main.ErrorBox().Show(kTextCannotDropOrTrade, 1);
                return;
            }
            // Exactly one of the two lenders is passed, the bag for an item or the skill book for
            // a skill; the other pointer is null.
            m_Grids.LendHeld(x, y, &m_Main.Families().CarryBox(), nullptr);
            return;
        case GUIItem::kFromSkillBook:
            m_Grids.LendHeld(x, y, nullptr, &SkillBook());
            return;
        case kBoxID:
            MoveHeldInOwnGrid(x, y);
            return;
        default:
            return;
    }
}

bool Cbater::MoveHeldInOwnGrid(int32_t x, int32_t y) {
    return m_Grids.MoveHeld(x, y);
}

bool Cbater::PickUpItemAt(int32_t x, int32_t y) {
    return m_Grids.PickUpAt(x, y);
}

void Cbater::ReturnHeldItem(int32_t, TItem*, TSkill*) {
    // The cursor still holds the item here and is emptied after.
    MoveHeldInOwnGrid(-1, -1);
}

void Cbater::OnOwnGridClick(int32_t x, int32_t y) {
    if (Cursor().IsHolding())
        OnDropHeldItem(x, y);
    else
        PickUpItemAt(x, y);
}

void Cbater::SendDealing() {
    std::vector<TItem> items;
    std::vector<TSkill> skills;
    m_Grids.CollectOwn(items, skills);
    // The amounts are only read here. They were compared with the player's gold and Lune while
    // being typed, in CheckGoldInput and CheckLuneInput.
    const auto gold = static_cast<uint64_t>(m_Gold.GetInt64());
    const int32_t lune = m_Lune.GetInt();
    GetGameClient().CS_Dealing(m_nPartnerID, items, skills, gold, lune);
    // From here on OnLButtonUp ignores the Ready button, the own grid and both amount boxes, so
    // clicks can no longer change what was sent.
    m_bOfferSent = 1;
    m_Gold.SetFocus(false, kFocusTextBt);
    m_Lune.SetFocus(false, kFocusTextBt);
    m_Status.SetTextID(kTextTradeItemSet);
}

void Cbater::DealSign() {
    // Signing without an offer sent before sends the current one first, even an empty one, so the
    // signature follows an offer.
    if (!m_bOfferSent) SendDealing();
    GetGameClient().CS_DealSign(m_nPartnerID);
    m_Status.SetTextID(kTextWaitingForAccept);
    // Takes the Agree button away in OnDraw and OnLButtonUp, so a second click cannot sign again.
    m_bSigned = 1;
}

void Cbater::OnDealing(int32_t partnerID, std::vector<TItem>& items, std::vector<TSkill>& skills,
                       uint64_t gold, int32_t lune) {
    // The message carries the id signed and the member is unsigned, so the cast makes large ids
    // comparable: -1 stands for 4294967295. An offer from anybody but the stored partner closes
    // the trade.
    if (static_cast<uint32_t>(partnerID) != m_nPartnerID) {
        CloseWindow();
        return;
    }
    m_Grids.ShowOther(items, skills);
    m_nPartnerGold = gold;
    m_PartnerGold.SetText(std::to_string(gold));
    m_PartnerLune.SetText(std::to_string(lune));
    // Brings up the Agree button; until the partner's offer is here there is nothing to sign.
    m_bOfferReceived = 1;
}

// Completion.

void Cbater::OnEndBarter(int32_t partnerID, std::vector<TItem> items, std::vector<TSkill> skills,
                         uint64_t gold) {
    // Cleared first, so that neither CloseWindow call below sends a cancel for a barter the server
    // has finished.
    m_bBarterActive = 0;
    if (static_cast<uint32_t>(partnerID) != m_nPartnerID) {
        CloseWindow();
        return;
    }
    // The order matters: this also empties the own grid, so the ReleaseOffer inside CloseWindow
    // finds nothing there to give back to the bag. Removing first also frees the places of the
    // given items before the received ones are inserted.
    RemoveGivenItems();
    ApplyReceivedItems(items, skills, gold);
    CloseWindow();
    m_Main.ErrorBox().Show(kTextTradeCompleted, 1);
}

void Cbater::RemoveGivenItems() {
    CGameClient& client = GetGameClient();
    ICarryBox& bag = m_Main.Families().CarryBox();
    ISkillInventory& book = SkillBook();
    m_Grids.ForEachOwn([&](int32_t, const CItemCell& cell) {
        if (GUIItem::IsSkillID(cell.m_nID) && cell.m_pSkill) {
            // Index and TempUUID are copied out before the removals, because the pop frees the
            // entity whose record the cell points to. The book drops its entry first and the
            // entity goes last, so the book is not left with an entry for a freed skill.
            const int16_t index = cell.m_pSkill->GetSkillIndex();
            const int16_t uuid = cell.m_pSkill->GetTempUUID();
            book.RemoveSkillByUUID(index, uuid);
            if (!client.PopSkillEntity(uuid))
                WriteTraceLine(platform::FormatText("DeleteMySkill Error %d", index).c_str());
        } else if (cell.m_pItem) {
            const int16_t index = cell.m_pItem->GetItemIndex();
            const int16_t uuid = cell.m_pItem->GetTempUUID();
            bag.DeleteItemByUUID(index, uuid);
            // A miss here only writes a trace line; the bag's entry has been deleted by then and
            // the loop goes on with the next cell.
            if (!client.PopItemEntity(uuid))
                WriteTraceLine(platform::FormatText("DeleteMyItem Error %d", index).c_str());
        }
    });
    // The cells pointed into the entities just freed.
    m_Grids.Own().ClearAll();
    book.RefreshSelectSkills();
}

void Cbater::ApplyReceivedItems(const std::vector<TItem>& items, const std::vector<TSkill>& skills,
                                uint64_t gold) {
    CGameClient& client = GetGameClient();
    ICarryBox& bag = m_Main.Families().CarryBox();
    for (const TItem& received : items) {
        // A temp id the bag or the warehouse holds keeps its first item, which a window shows already.
        if (TItem* record = client.AddOwnItem(received, "SC_End_Barter")) bag.InsertItemAnyPage(record);
    }
    for (const TSkill& received : skills) {
        m_World.ProfileLine(platform::FormatText("InsertTargetItem Skill %d %d", received.GetSkillIndex(),
                                                 received.GetSkillID()));
        // Tested before the copy is made: a skill whose TempUUID is already known keeps its
        // present entity, and the received record is skipped.
        if (client.FindSkillEntity(received.GetTempUUID())) continue;
        client.AddSkillEntity(new TSkill(received));
    }
    if (TPrivData* own = OwnPrivData()) {
        // The value is the new total and not the amount gained: 5000 replaces the balance,
        // whatever it was.
        own->SetGold(gold);
        bag.CountPotions();
        SkillBook().ResetItemList();
        m_Grids.ClearOther();
    }
}

// Amount entry.

void Cbater::FocusGoldBox() {
    // Chat and the amount boxes type into the same line, so chat lets go of it first. Emptying the
    // line also restarts the amount: TypeIntoFocusedBox copies the line into the focused box, and
    // a box that showed 500 becomes empty at the next draw.
    m_Main.ChatActions().SetChatInput(false);
    if (CConsoleInput* line = LineBt()) {
        line->ClearText();
        line->SetInputLimit(kGoldDigits, true);
    }
    m_Gold.SetFocus(true, kFocusDigitsBt);
    m_Lune.SetFocus(false, kFocusTextBt);
}

void Cbater::FocusLuneBox() {
    m_Main.ChatActions().SetChatInput(false);
    if (CConsoleInput* line = LineBt()) {
        line->ClearText();
        line->SetInputLimit(kLuneDigits, true);
    }
    m_Lune.SetFocus(true, kFocusDigitsBt);
    // One box at a time may have the focus, or the same digits would be copied into both amounts.
    m_Gold.SetFocus(false, kFocusTextBt);
}

// Copies the shared line into the box that has the focus. OnDraw calls it for each drawn frame, so
// the box follows the line without any key event.
void Cbater::TypeIntoFocusedBox() {
    CConsoleInput* line = LineBt();
    if (!line) return;
    // The tuples hold pointers to the box and its length, so writing through the copies still
    // changes the members.
    for (auto [box, last, limit] : {std::tuple{&m_Gold, &m_nGoldLength, kGoldDigits},
                                    std::tuple{&m_Lune, &m_nLuneLength, kLuneDigits}}) {
        if (!box->HasFocus()) continue;
        line->SetNumberOnly(true);
        const std::string typed = line->GetInputText();
        // Both the last accepted length and the new text must fit. With a limit of 5, a text of 6
        // characters leaves the box and its length as they were.
        if (*last <= limit && static_cast<int32_t>(typed.size()) <= limit) {
            box->SetTextString(typed);
            *last = line->GetLength();
        }
    }
    // Run after the copy so that they judge the new digits; each returns at once unless its own
    // box has the focus.
    CheckGoldInput();
    CheckLuneInput();
}

void Cbater::ClearBox(GUIEditBox& box, int32_t& lastLength, int32_t textID) {
    // The line has to be emptied together with the box, or the next frame would copy the same
    // digits back and raise the message again.
    if (CConsoleInput* line = LineBt()) line->ClearText();
    box.SetText("");
    lastLength = 0;
    m_Main.ErrorBox().Show(textID, 1);
}

bool Cbater::CheckGoldInput() {
    // False means that nothing was checked; true means that the check ran, even if it emptied the
    // box.
    if (!m_Gold.HasFocus() || !GetGameClient().GetMyAvatarEntity()) return false;
    const TPrivData* own = OwnPrivData();
    // Without the private data the balance counts as 0, so any amount above 0 is taken out again.
    // Offering everything is allowed: with 500 owned, 500 stays and 501 is cleared.
    const uint64_t have = own ? own->GetGold() : 0;
    if (OfferDigitsValue(m_Gold.GetText()) > have) ClearBox(m_Gold, m_nGoldLength, kTextDoNotHaveEnoughDien);
    return true;
}

bool Cbater::CheckLuneInput() {
    if (!m_Lune.HasFocus() || !GetGameClient().GetMyAvatarEntity()) return false;
    const uint64_t typed = OfferDigitsValue(m_Lune.GetText());
    // The Lune balance comes from the warehouse data, unlike the gold, which is read from the
    // avatar's private data. A typed 3000000000 lies above 2147483647 and is cleared whatever the
    // balance.
    const int64_t have = m_Main.Families().BankData().GetLune();
    // Read unsigned and checked against the i32 range first: a wrapped value would pass as negative.
    if (typed > static_cast<uint64_t>(INT32_MAX) || static_cast<int64_t>(typed) > have)
        ClearBox(m_Lune, m_nLuneLength, kTextNotEnoughLune);
    return true;
}

// Clicks and drawing.

void Cbater::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow || !m_Frame.HitTest(x, y)) return;
    // The first matching area takes the click. The buttons take it even while something is held
    // but then do nothing, whereas the own grid accepts a held entry as a drop.
    const bool free = !Cursor().IsHolding();
    if (m_CloseButton.CheckClick(x, y)) {
        if (free) OnCloseButton();
        return;
    }
    // Agree and Ready are tested under the same conditions under which OnDraw shows them. Both
    // places have to change together, or a hidden button would react to clicks.
    if (m_bOfferReceived && !m_bSigned && m_Agree.CheckClick(x, y)) {
        if (free) DealSign();
        return;
    }
    if (!m_bOfferSent && m_Ready.CheckClick(x, y)) {
        if (free) OnReady();
        return;
    }
    if (!m_bOfferSent && IsOnOwnGrid(x, y)) {
        OnOwnGridClick(x, y);
        return;
    }
    if (!m_bOfferSent && !m_bSigned && m_Gold.HitTest(x, y)) {
        FocusGoldBox();
        return;
    }
    // A click on none of the areas above takes the focus from the gold box, and from the Lune box
    // too unless it hit that one. The earlier returns leave the focus where it was.
    m_Gold.SetFocus(false, kFocusTextBt);
    if (!m_bOfferSent && !m_bSigned && m_Lune.HitTest(x, y)) {
        FocusLuneBox();
        return;
    }
    m_Lune.SetFocus(false, kFocusTextBt);
}

void Cbater::UpdateTooltip() {
    const GUIState& state = GetGUIHost().State();
    m_Grids.ReportHover(IsOnOwnGrid(state.mouseX, state.mouseY), IsOnPartnerGrid(state.mouseX, state.mouseY),
                        state.mouseX, state.mouseY);
}

void Cbater::OnDraw() {
    if (!m_bShow) return;
    // Follows a drag before anything is painted, so the whole window appears at its new place in
    // the same frame.
    Layout(false);
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_BackFrame.DrawAlpha();
        m_Frame.DrawAlpha();
    } else {
        // m_Frame is left undrawn here but still gets its place from Layout, because HitTest and
        // OnLButtonUp test the mouse against it.
        m_BackFrame.Draw();
    }
    const GUIState& state = GetGUIHost().State();
    m_CloseButton.Update(state.mouseX, state.mouseY);
    if (!m_bOfferSent) {
        m_Ready.Update(state.mouseX, state.mouseY);
        m_Ready.m_Label.DrawText(1);
    }
    if (m_bOfferReceived && !m_bSigned) {
        m_Agree.Update(state.mouseX, state.mouseY);
        m_Agree.m_Label.DrawText(1);
    }
    m_Grids.Draw(*m_pDrawer, IsOnOwnGrid(state.mouseX, state.mouseY), state.mouseX, state.mouseY,
                 m_bOfferSent != 0, m_bSigned == 0);
    // Runs before both boxes are updated, so a new digit, or an amount just cleared for exceeding
    // the balance, is seen in this frame.
    TypeIntoFocusedBox();
    m_Lune.Update(2, -1);
    m_PartnerLune.DrawText(0);
    m_Title.DrawText(1);
    m_Gold.Update(2, -1);
    m_OwnName.DrawText(2);
    m_PartnerName.DrawText(2);
    m_PartnerGold.DrawText(0);
    m_Status.DrawText(1);
    UpdateTooltip();
}
