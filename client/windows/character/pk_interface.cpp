/*
 * Carries a duel from the challenge through the stakes to its result, sending the player's choices
 * to the server and applying what comes back. A question box comes first: while it is up it takes
 * over drawing and clicks, and its box ID tells OnQuestionResult what was asked. The stake then
 * goes out in two steps, SendBetting and SendReady, whose flags lock the bet page. m_nPkState
 * stays 0 until OnDuelStart and decides whether closing the window cancels the duel or merely
 * hides it. Staked goods are lent from the bag and the skill book, so a stake must be returned or
 * deleted before Reset empties the own grid.
 */
#include "client/windows/character/pk_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "client/base/avatar_states.h"
#include "client/base/chat_type.h"
#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/draw_tool.h"
#include "client/engine/frame.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/character/avatar_formulas.h"
#include "client/windows/character/minimap_canvas.h"
#include "client/windows/community/party.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/picking.h"
#include "client/world/skill_entity.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kClearClickPk = 7;
constexpr int32_t kFocusDigitsPk = 100;
constexpr int32_t kFocusTextPk = 101;

// The duel's start and the opponents' moves.
constexpr Rgba kDuelNewsColour{51, 204, 102, 255};

/// The message of each request error 3 to 20; other codes show none.
int32_t RequestErrorText(int16_t code) {
    // Text IDs follow the codes except for 12, which sits apart. Codes 3 to 11 give 578 to 586,
    // and 13 to 20 go on with 587 to 594, hence the offset smaller by one.
    if (code == 12) return 629;
    if (code >= 3 && code <= 11) return 575 + code;
    if (code >= 13 && code <= 20) return 574 + code;
    return 0;
}

std::string TextPk(const CString& s) {
    return static_cast<const char*>(s);
}

CConsoleInput* LinePk() {
    return GetGUIHost().GetConsoleInput();
}

}  // namespace

void CPkMemberSlot::Clear() {
    used = 0;
    member = CPKMember{};
    member.m_strName = "NULL";
    data = CPKMemberData{};
    value = 0;
    recordText = levelText = "NULL";
}

CPkInterface::CPkInterface(GUI_MainGame& main)
    : m_Main(main), m_World(main), m_Public(main), m_Grids(m_World, main.Item(), kBoxID) {
    for (CPkMemberSlot& s : m_Own) s.Clear();
    for (CPkMemberSlot& s : m_Opponents) s.Clear();
}

CPkInterface::~CPkInterface() = default;

CAvatarEntity* CPkInterface::MyAvatar() {
    return GetGameClient().GetMyAvatarEntity();
}

// Null means either no session or an avatar the session does not find; callers cannot tell the two
// apart.
CAvatarEntity* CPkInterface::AvatarInView(uint32_t avatarID) {
    CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindAvatarEntity(avatarID) : nullptr;
}

// Null as long as there is no own avatar. Callers that got a record may therefore rely on MyAvatar
// as well.
TPrivData* CPkInterface::OwnPrivData() {
    CAvatarEntity* me = MyAvatar();
    return me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
}

GUIItem& CPkInterface::Cursor() {
    return m_Main.Item();
}

ISkillInventory& CPkInterface::SkillBook() {
    return m_Main.Families().SkillInventory();
}

bool CPkInterface::IsInParty() {
    return m_Main.Families().Party().IsInParty();
}

std::string CPkInterface::AvatarName(uint32_t avatarID) {
    const CAvatarEntity* avatar = AvatarInView(avatarID);
    const TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    return record ? TextPk(record->GetNickname()) : std::string("NULL");
}

void CPkInterface::ChatLine(ChatType type, const std::string& text, std::optional<Rgba> colour) {
    GetSessionHost().AddChatLine(type, text, colour, "");
}

void CPkInterface::ShowError(int32_t textID) {
    m_Main.ErrorBox().Show(textID, 1);
}

void CPkInterface::ShowErrorText(const std::string& text) {
    m_Main.ErrorBox().ShowText(text, 1);
}

// Window and layout.

void CPkInterface::Init() {
    m_Grids.Own().Create(kCell, kColumns, kRows, kCell, kCell, 0, 0, 90, kBoxID);
    m_Grids.Other().Create(kCell, kColumns, kRows, kCell, kCell, 0, 0, 90, kBoxID);
    m_Back.SetTexID("vs.shd");
    m_Back.EnableAlpha();
    m_Back.SetAlpha(m_fAlpha);
    m_Frame.SetTexID("vs2.shd");
    m_RecordBack.SetTexID("vs_title.shd");
    for (CGUIWindow* w : {&m_Back, &m_Frame}) w->SetUVRect(0, 0, 892, 1648);
    m_RecordBack.SetUVRect(0, 0, 256, 32);
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    for (CLogInButton* b : {&m_Agree, &m_Ready, &m_Durations[0], &m_Durations[1], &m_Durations[2],
                            &m_Durations[3], &m_Durations[4], &m_Pages[0], &m_Pages[1]}) {
        b->SetTexID("vs.shd");
        b->SetButtonRect(0, 1648, 156, 1648, 312, 1648, 156, 80);
    }
    for (CLogInButton* b : {&m_CloseButton, &m_Agree, &m_Ready, &m_Durations[0], &m_Durations[1],
                            &m_Durations[2], &m_Durations[3], &m_Durations[4], &m_Pages[0], &m_Pages[1]})
        b->SetOwnerID(WINDOW_PKINTERFACE);
    // The labels take five consecutive text IDs, and the same index picks the minutes from
    // kDurations, so both must stay in the same order.
    for (int32_t i = 0; i < 5; ++i) m_Durations[static_cast<size_t>(i)].m_Label.SetTextID(kTextThreeMins + i);
    m_Agree.m_Label.SetTextID(kTextAgree);
    m_Ready.m_Label.SetTextID(kTextReady);
    m_Pages[0].m_Label.SetTextID(kTextPvPItem);
    m_Pages[1].m_Label.SetTextID(kTextRecord);
    m_Title.SetTextID(kTextPvP);
    m_DurationTitle.SetTextID(kTextMatchDuration);
    m_OtherGold.SetNumberFormat(true);
    m_Gold.SetNumberOnly(true);
    m_Gold.SetNumberFormat(true);
    m_Gold.SetFocus(false, kFocusTextPk);
    m_QuestBox.Create();
    m_Public.Init();
    // Reset closes the question box and clears the grids, so it follows their creation; the
    // default layout comes last because it also places the question box and the banners' window.
    Reset();
    SetLayout(true);
}

// By default the window goes to the left of whichever starts further left, the inventory or the
// carry box, but not past the screen's edge: with these at 700 and 650 and a scaled width of 200
// it opens at x = 450. Called with false, as on each drawn frame, it moves the parts only when
// FollowDrag returns true.
void CPkInterface::SetLayout(bool byDefault) {
    if (byDefault) {
        const int32_t left =
            std::min(m_Main.Families().Inventory().Origin().x, m_Main.Families().CarryBox().Origin().x);
        m_nX = std::max(0, left - ScaleX(kWidth));
        m_nY = 64;
        m_Public.SetLayout();
        m_QuestBox.ResetLayout();
    } else if (!FollowDrag()) {
        return;
    }
    const int32_t w = ScaleX(kWidth), h = ScaleY(kHeight);
    for (CGUIWindow* frame : {&m_Back, &m_Frame}) PlaceAt(*frame, m_nX, m_nY, w, h);
    const int32_t closeX = w - FloorScaleX(42);
    PlaceAt(m_CloseButton, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_Title, m_nX + ScaleX(5), m_nY + ScaleY(4), ScaleX(170), ScaleY(14));
    PlaceAt(m_OwnGreeting, m_nX + ScaleX(11), m_nY + ScaleY(44), ScaleX(200), ScaleY(14));
    PlaceAt(m_OwnRecord, m_nX + ScaleX(11), m_nY + ScaleY(60), ScaleX(200), ScaleY(14));
    for (size_t i = 0; i < m_Pages.size(); ++i) {
        const int32_t x = m_nX + ScaleX(14 + 98 * static_cast<int32_t>(i));
        PlaceAt(m_Pages[i], x, m_nY + ScaleY(24), ScaleX(96), ScaleY(18));
        PlaceAt(m_Pages[i].m_Label, x, m_nY + ScaleY(24), ScaleX(96), ScaleY(18));
    }
    // The grids sit at plain pixel offsets, unlike the scaled texts and buttons around them.
    // IsOnOwnBets and IsOnOtherBets repeat these offsets and have to change with them.
    m_Grids.Own().SetPos(m_nX + 14, m_nY + 79);
    m_Grids.Other().SetPos(m_nX + 14, m_nY + 265);
    PlaceAt(m_Gold, m_nX + ScaleX(34), m_nY + ScaleY(180), ScaleX(118), ScaleY(13));
    // Ready and Agree share one place, since DrawBetPage shows Ready until the bet is sent and
    // Agree after that.
    PlaceAt(m_Ready, m_nX + ScaleX(173), m_nY + ScaleY(176), ScaleX(39), ScaleY(20));
    PlaceAt(m_Ready.m_Label, m_nX + ScaleX(173), m_nY + ScaleY(176), ScaleX(39), ScaleY(20));
    PlaceAt(m_Agree, m_nX + ScaleX(173), m_nY + ScaleY(176), ScaleX(39), ScaleY(20));
    PlaceAt(m_Agree.m_Label, m_nX + ScaleX(173), m_nY + ScaleY(176), ScaleX(39), ScaleY(20));
    PlaceAt(m_DurationTitle, m_nX + ScaleX(11), m_nY + ScaleY(200), ScaleX(200), ScaleY(14));
    for (size_t i = 0; i < m_Durations.size(); ++i) {
        // Five buttons of 39 at steps of 41 leave a gap of 2: at scale 1 they start at 11, 52, 93,
        // 134 and 175.
        const int32_t x = m_nX + ScaleX(11 + 41 * static_cast<int32_t>(i));
        PlaceAt(m_Durations[i], x, m_nY + ScaleY(216), ScaleX(39), ScaleY(18));
        PlaceAt(m_Durations[i].m_Label, x, m_nY + ScaleY(216), ScaleX(39), ScaleY(18));
    }
    PlaceAt(m_OtherGreeting, m_nX + ScaleX(11), m_nY + ScaleY(236), ScaleX(200), ScaleY(14));
    PlaceAt(m_OtherRecord, m_nX + ScaleX(11), m_nY + ScaleY(250), ScaleX(200), ScaleY(14));
    PlaceAt(m_OtherGold, m_nX + ScaleX(34), m_nY + ScaleY(366), ScaleX(118), ScaleY(13));
    PlaceAt(m_Status, m_nX + ScaleX(13), m_nY + ScaleY(386), ScaleX(200), ScaleY(16));
    SetDragArea(w, h, closeX, ScaleY(22));
}

// Both ends count as inside. With the window at (100, 64) the own box takes x from 114 to 308 and
// y from 144 to 238.
bool CPkInterface::IsOnOwnBets(int32_t x, int32_t y) const {
    return x >= m_nX + 14 && x <= m_nX + 208 && y >= m_nY + 80 && y <= m_nY + 174;
}

bool CPkInterface::IsOnOtherBets(int32_t x, int32_t y) const {
    return x >= m_nX + 14 && x <= m_nX + 208 && y >= m_nY + 265 && y <= m_nY + 360;
}

bool CPkInterface::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // An open question stands alone on the screen, so the hidden pages behind it must not catch
    // the mouse.
    if (m_QuestBox.IsShow()) return m_QuestBox.HitTest(x, y);
    return m_Back.HitTest(x, y) || m_Frame.HitTest(x, y);
}

// The test of m_bShow lets callers ask for the window without knowing its state and keeps PushMenu
// from being called again for a window already up.
void CPkInterface::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    m_Main.MenuProc().PushMenu(WINDOW_PKINTERFACE);
    m_bShow = true;
    GetGUIHost().SetMouseMessage(kClearClickPk);
}

// Only hides the window; stake, slots and state stay as they are, which OnDuelStart relies on. It
// refuses while the cursor holds something or a question is open, so handlers such as OnCancel
// close the box before calling it.
bool CPkInterface::CloseWindow() {
    if (Cursor().IsHolding() || m_QuestBox.IsShow()) return false;
    m_Main.MenuProc().RemoveMenu(WINDOW_PKINTERFACE);
    m_bShow = false;
    OpenInventory(false);
    m_Gold.SetFocus(false, kFocusTextPk);
    GetGUIHost().SetMouseMessage(kClearClickPk);
    return true;
}

// An open question blocks closing and a running duel is merely hidden, but before the start
// closing means calling the duel off.
bool CPkInterface::Close(bool) {
    if (m_QuestBox.IsShow()) return false;
    if (m_nPkState) return CloseWindow();
    CancelDuel();
    // CancelDuel gives no result, and CloseWindow inside it may have refused because of a held
    // item, so the answer is read from the window itself.
    return !m_bShow;
}

void CPkInterface::OpenInventory(bool open) {
    CGameWindow& inventory = m_Main.Window(WINDOW_INVENTORY);
    if (open && !inventory.IsShow()) inventory.Open();
    if (!open && inventory.IsShow()) inventory.Close(false);
}

// Tells the server only while the duel has not begun; once it runs, this does no more than hide
// the window.
void CPkInterface::CancelDuel() {
    if (m_nPkState == 0) {
        GetGameClient().CS_PK_Cancel();
        // The goods go back before Reset, because the own grid that Reset empties is what records
        // which of them were lent.
        ReturnBets();
        Reset();
    }
    CloseWindow();
}

void CPkInterface::StartFromAvatar() {
    // Nothing is cancelled on the server: the duel or challenge ended with the session it ran in.
    ReturnBets();
    Reset();
    // Reset leaves the target alone, so it is dropped here; with ID 0 CheckDistance has nobody to
    // measure against.
    m_nTargetID = 0;
    m_strTargetName = "NULL";
    if (m_bShow) CloseWindow();
}

// Brings the duel back to idle without telling the server and without hiding the window. The stake
// must be settled beforehand, since the own cells and m_nBetGold are cleared here.
void CPkInterface::Reset() {
    m_nPage = 0;
    m_bChallenger = 0;
    m_bBetSent = m_bReadySent = 0;
    m_nDurationIndex = 0;
    m_nPkState = 0;
    m_nBetGold = 0;
    for (CStaticText* t :
         {&m_OwnGreeting, &m_OtherGreeting, &m_OwnRecord, &m_OtherRecord, &m_Status, &m_OtherGold})
        t->SetText("");
    // The own box's records belong to the bag and the skill book.
    m_Grids.Own().ClearAll();
    m_Grids.Own().UnSelect();
    m_Grids.ClearOther();
    m_QuestBox.Close();
    // The console line also serves other inputs, so its text is wiped only while the gold box has
    // the focus.
    if (m_Gold.HasFocus())
        if (CConsoleInput* line = LinePk()) line->ClearText();
    m_Gold.SetText("");
    m_Gold.SetFocus(false, kFocusTextPk);
    for (CPkMemberSlot& s : m_Own) s.Clear();
    for (CPkMemberSlot& s : m_Opponents) s.Clear();
    if (m_Main.IsShown(WINDOW_PKTIMER)) m_Main.RoleOf<IDuelTimer>(WINDOW_PKTIMER).CloseTimer();
}

// Challenges.

void CPkInterface::SetChallengeTarget(int32_t avatarID) {
    m_nTargetID = static_cast<uint32_t>(avatarID);
    // The name is stored now because later messages need it when the avatar may have left the
    // view.
    m_strTargetName = AvatarName(m_nTargetID);
}

void CPkInterface::StartChallenge(int32_t avatarID) {
    if (m_nPkState != 0 || m_QuestBox.IsShow() || avatarID == 0) return;
    // AskChallenge sets the target too, but the question's text needs the name before that call.
    SetChallengeTarget(avatarID);
    const int32_t text = IsInParty() ? kTextLeavePartyToChallenge : kTextChallengeToDuel;
    AskChallenge(avatarID, platform::FormatText(LoadTextStringCopy(text), m_strTargetName));
}

bool CPkInterface::IsAsking() {
    return m_QuestBox.IsShow();
}

// Does nothing during a duel, under an open question or for avatar 0, so a pending question is not
// overwritten.
void CPkInterface::AskChallenge(int32_t avatarID, const std::string& question) {
    if (m_nPkState != 0 || m_QuestBox.IsShow() || avatarID == 0) return;
    SetChallengeTarget(avatarID);
    Show();
    m_QuestBox.SetBoxID(kAskChallenge, 0.0f);
    m_QuestBox.SetMessage(question, 2);
}

void CPkInterface::LeaveParty() {
    if (!IsInParty()) return;
    m_Main.CloseShown(WINDOW_PARTY, false);
    m_Main.Families().Party().ClearParty();
}

void CPkInterface::TurnOffPvp() {
    IPlayerKill& pvp = m_Main.Families().PlayerKill();
    if (pvp.GetPPK()) pvp.TurnOffForDuel();
}

// Acts on m_nQuestionKind, which must be taken from the box before the answer is handled. For the
// two challenge questions an answer other than the first or second button changes nothing.
void CPkInterface::OnQuestionResult(int16_t answer) {
    switch (m_nQuestionKind) {
        case kAskChallenge:
            if (answer == CInQuestBox::kFirst) {
                LeaveParty();
                TurnOffPvp();
                uint32_t target = m_nTargetID;
                GetGameClient().CS_PK_Request(target);
                // From here on this side alone may choose the duration; OnButtonClick refuses the
                // other one.
                m_bChallenger = 1;
                m_QuestBox.SetMessage(
                    platform::FormatText(LoadTextStringCopy(kTextWaitForAccept), m_strTargetName), 3);
                // The same box now waits for the opponent, under a new ID that turns its next
                // answer into a cancel.
                m_QuestBox.SetBoxID(kAskWaiting, kWaitSeconds);
            } else if (answer == CInQuestBox::kSecond) {
                Reset();
                CloseWindow();
            }
            return;
        case kAskIncoming:
            if (answer == CInQuestBox::kFirst) {
                // The party is left before OpenDuel, which fills the own slot only for an avatar
                // outside a party.
                LeaveParty();
                uint32_t target = m_nTargetID;
                GetGameClient().CS_PK_Response(target, true);
                OpenInventory(true);
                TurnOffPvp();
                OpenDuel();
            } else if (answer == CInQuestBox::kSecond) {
                uint32_t target = m_nTargetID;
                GetGameClient().CS_PK_Response(target, false);
                Reset();
                CloseWindow();
            }
            return;
        case kAskWaiting:
            // Whatever answer comes while waiting means giving up. There is no stake to return
            // yet, as the bet page has not been reached.
            if (answer == CInQuestBox::kNoAnswer) return;
            GetGameClient().CS_PK_Cancel();
            Reset();
            CloseWindow();
            return;
        default:
            return;
    }
}

void CPkInterface::AnswerQuestion(int16_t answer) {
    // The kind is read before the box closes, because handling the answer may put the next
    // question into the same box.
    m_nQuestionKind = m_QuestBox.GetBoxID();
    m_QuestBox.Close();
    OnQuestionResult(answer);
}

void CPkInterface::OnChallenge(int32_t challengerID, int16_t challengerLevel) {
    // Two players may be about to challenge each other: if the own question about avatar 7 is
    // still unanswered when 7's challenge arrives, the incoming one replaces it. With the window
    // open for another reason the challenge is dropped without a reply.
    const bool crossing =
        m_bShow && static_cast<uint32_t>(challengerID) == m_nTargetID && m_QuestBox.IsAsking(kAskChallenge);
    if (m_bShow && !crossing) return;
    SetChallengeTarget(challengerID);
    const int32_t text = IsInParty() ? kTextChallengesYouInParty : kTextChallengesYou;
    Show();
    m_QuestBox.SetBoxID(kAskIncoming, 0.0f);
    m_QuestBox.SetMessage(
        platform::FormatText(LoadTextStringCopy(text), std::to_string(static_cast<int32_t>(challengerLevel)),
                             m_strTargetName),
        2);
}

void CPkInterface::OnResponse(int32_t id, uint8_t accepted) {
    // The waiting box has to go first: OnDraw would keep drawing it in place of the bet page, and
    // CloseWindow refuses under an open question.
    m_QuestBox.Close();
    if (accepted) {
        OpenInventory(true);
        OpenDuel();
        return;
    }
    ShowErrorText(platform::FormatText(LoadTextStringCopy(kTextIgnoresChallenge),
                                       AvatarName(static_cast<uint32_t>(id))));
    // Back to idle: a challenger flag left behind would let the next challenge's challenged side set the
    // duration.
    Reset();
    CloseWindow();
}

// Writes the own greeting and record line for the bet page and enters the own avatar as the first
// friend on the record page. Without avatar or private data it leaves everything untouched.
void CPkInterface::OpenDuel() {
    CAvatarEntity* me = MyAvatar();
    const TPrivData* own = OwnPrivData();
    if (!me || !own || !me->GetTAvatar()) return;
    const std::string name = TextPk(me->GetTAvatar()->GetNickname());
    m_OwnGreeting.SetText(
        platform::FormatText(LoadTextStringCopy(kTextHelloLevelName), std::to_string(own->GetLevel()), name));
    const std::string record = platform::FormatText(LoadTextStringCopy(kTextPvPRecord), own->GetPKWin(),
                                                    own->GetPKDraw(), own->GetPKLoss());
    m_OwnRecord.SetText(record);
    // The greeting is shown either way, but inside a party the own slot stays empty.
    if (IsInParty()) return;
    CPkMemberSlot& s = m_Own[0];
    s.used = 1;
    s.member.m_nID = me->GetTAvatar()->GetID();
    s.member.m_strName = name.c_str();
    s.member.m_nLevel = own->GetLevel();
    s.member.m_nWin = own->GetPKWin();
    s.member.m_nDraw = own->GetPKDraw();
    s.member.m_nLoss = own->GetPKLoss();
    s.recordText = record;
    s.levelText = platform::FormatText(LoadTextStringCopy(kTextLv), static_cast<int32_t>(own->GetLevel()));
}

// Enters team B into free opponent slots and ignores what no longer fits. The page has a single
// greeting and record line for the other side, so with several members the last one entered stands
// there.
void CPkInterface::OnPkMembers(struct_PK_Member& members) {
    for (const CPKMember& m : members.m_vecTeamB) {
        const int32_t free = FindFreeOpponentEntry();
        if (free < 0) break;
        CPkMemberSlot& s = m_Opponents[static_cast<size_t>(free)];
        s.used = 1;
        s.member = m;
        m_OtherGreeting.SetText(platform::FormatText(LoadTextStringCopy(kTextHelloLevelName),
                                                     std::to_string(m.m_nLevel), TextPk(m.m_strName)));
        s.recordText =
            platform::FormatText(LoadTextStringCopy(kTextPvPRecord), m.m_nWin, m.m_nDraw, m.m_nLoss);
        m_OtherRecord.SetText(s.recordText);
        s.levelText = platform::FormatText(LoadTextStringCopy(kTextLv), m.m_nLevel);
    }
}

void CPkInterface::OnRequestError(int16_t reason) {
    // Of the mapped texts 578, from code 3, is the one formatted with the target's name. An
    // unmapped code shows nothing, yet the challenge is still taken down below.
    if (const int32_t text = RequestErrorText(reason); text == 578)
        ShowErrorText(platform::FormatText(LoadTextStringCopy(text), m_strTargetName));
    else if (text != 0)
        ShowError(text);
    m_nPkState = 0;
    m_QuestBox.Close();
    ReturnBets();
    Reset();
    CloseWindow();
}

// Clears up without CS_PK_Cancel, as this handles a cancel that has already happened; going
// through CancelDuel would send one back.
void CPkInterface::OnCancel(int32_t textID) {
    m_nPkState = 0;
    m_QuestBox.Close();
    ReturnBets();
    Reset();
    CloseWindow();
    GetErrorMsgWnd().ShowResult(static_cast<GS_RESULT>(textID), 1);
}

void CPkInterface::OnAccept(int32_t id) {
    if (static_cast<uint32_t>(id) == m_nTargetID)
        m_Status.SetTextID(kTextOpponentAccepts);
    else
        CloseWindow();
}

// Minutes that are not in kDurations leave the chosen button as it was.
void CPkInterface::SetDuration(int16_t minutes) {
    for (size_t i = 0; i < kDurations.size(); ++i)
        if (kDurations[i] == minutes) {
            m_nDurationIndex = static_cast<int32_t>(i);
            return;
        }
}

void CPkInterface::OnMemberQuit(int32_t id) {
    for (auto* side : {&m_Own, &m_Opponents})
        for (CPkMemberSlot& s : *side) {
            if (!s.used || static_cast<int32_t>(s.member.m_nID) != id) continue;
            // The message comes before Clear, which overwrites the member's name.
            ShowErrorText(
                platform::FormatText(LoadTextStringCopy(kTextQuitDuel), TextPk(s.member.m_strName)));
            s.Clear();
            return;
        }
}

// The stake.

bool CPkInterface::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_QuestBox.IsShow()) {
        // The ID is noted before the click is passed on, since the box may change state while it
        // handles it.
        m_nQuestionKind = m_QuestBox.GetBoxID();
        const int16_t answer = m_QuestBox.OnLButtonUp(x, y);
        if (answer == CInQuestBox::kNoAnswer) return false;
        OnQuestionResult(answer);
        return true;
    }
    if (m_Pages[0].CheckClick(x, y)) {
        m_nPage = 0;
        return true;
    }
    if (m_Pages[1].CheckClick(x, y)) {
        m_nPage = 1;
        return true;
    }
    // While the cursor holds something the close button is ignored, in keeping with CloseWindow,
    // which would refuse.
    if (m_CloseButton.CheckClick(x, y) && !Cursor().IsHolding()) {
        CancelDuel();
        return true;
    }
    // The record page has no controls of its own beyond the tabs and the close button.
    return m_nPage == 0 && OnButtonClick(x, y);
}

// Goes through the bet page in the order of the duel's steps: change the stake, send it, agree to
// it. Each sent step shuts off the controls before it.
bool CPkInterface::OnButtonClick(int32_t x, int32_t y) {
    if (!m_bBetSent && !m_bReadySent && IsOnOwnBets(x, y)) {
        if (Cursor().IsHolding())
            DropOnBetBox(x, y);
        else
            PickBet(x, y);
    }
    // True right after a pick-up as well as after a refused drop. Buttons stay dead meanwhile, so
    // the stake cannot be sent with one of its pieces in the hand.
    if (Cursor().IsHolding()) return true;
    if (!m_bBetSent && m_Ready.CheckClick(x, y)) {
        SendBetting();
        return true;
    }
    if (m_bReadySent) return true;
    if (m_bBetSent && m_Agree.CheckClick(x, y)) {
        SendReady();
        return true;
    }
    if (m_bBetSent || m_bReadySent) return true;
    if (m_Gold.HitTest(x, y)) {
        FocusGoldEdit();
        return true;
    }
    // A click that reaches this point missed the gold box, so the box gives up the keyboard.
    m_Gold.SetFocus(false, kFocusTextPk);
    for (size_t i = 0; i < m_Durations.size(); ++i) {
        if (!m_Durations[i].CheckClick(x, y)) continue;
        // The challenger's choice shows at once and is sent along; on the other side the click
        // only explains why it has no effect.
        if (m_bChallenger) {
            m_nDurationIndex = static_cast<int32_t>(i);
            GetGameClient().CS_PK_SetTime(kDurations[i]);
        } else {
            ShowError(kTextOnlyChallengerSetsDuration);
        }
        return true;
    }
    return true;
}

// Decides by where the held thing came from: worn equipment is refused, bag items must be
// tradable, skills go in without that test, and something already in the box is merely moved.
void CPkInterface::DropOnBetBox(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    switch (cursor.GetHoldSource()) {
        case GUIItem::kFromEquipment:
            ShowError(kTextEquipable);
            return;
        case GUIItem::kFromCarryBox:
            if (!CItemWindowProc(m_Main).IsTradableItem(cursor.GetHoldID())) {
                ShowError(kTextCannotDropOrTrade);
                return;
            }
            PushItem(x, y);
            return;
        case GUIItem::kFromSkillBook:
            PushItem(x, y);
            return;
        case kBoxID:
            RePushBox(x, y);
            return;
        default:
            GetSessionHost().PlayEffectSound("error.wav");
            return;
    }
}

bool CPkInterface::PushItem(int32_t x, int32_t y) {
    const bool fromBook = Cursor().GetHoldSource() == GUIItem::kFromSkillBook;
    ISkillInventory& book = SkillBook();
    // Exactly one of the two sources is passed, which tells LendHeld whether an item or a skill is
    // being lent.
    const COfferGrids::Lent lent = m_Grids.LendHeld(x, y, fromBook ? nullptr : &m_Main.Families().CarryBox(),
                                                    fromBook ? &book : nullptr);
    if (lent == COfferGrids::kSkillLent) book.RefreshSelectSkills();
    return lent != COfferGrids::kNothing;
}

bool CPkInterface::RePushBox(int32_t x, int32_t y) {
    return m_Grids.MoveHeld(x, y);
}

bool CPkInterface::PickBet(int32_t x, int32_t y) {
    return m_Grids.PickUpAt(x, y);
}

void CPkInterface::FocusGoldEdit() {
    // Chat and item windows let go of the input first, because the gold box is about to clear and
    // limit the line they type into.
    m_Main.ChatActions().SetChatInput(false);
    CItemWindowProc(m_Main).ReleaseInputBoxes();
    if (CConsoleInput* line = LinePk()) {
        line->ClearText();
        line->SetInputLimit(kGoldDigits, true);
    }
    m_Gold.SetFocus(true, kFocusDigitsPk);
}

// Checked while typing, on each drawn frame: with 500 gold, entering 5000 is thrown out as soon as
// the last digit arrives.
void CPkInterface::CheckBetGold() {
    if (!m_Gold.HasFocus()) return;
    const TPrivData* own = OwnPrivData();
    if (!own) return;
    if (OfferDigitsValue(m_Gold.GetText()) > own->GetGold()) {
        // Both the line and the box are cleared; text left in the line would be copied into the
        // box again on the next frame.
        if (CConsoleInput* line = LinePk()) line->ClearText();
        m_Gold.SetText("");
        ShowError(kTextDoNotHaveEnoughDien);
    }
}

void CPkInterface::SendBetting() {
    struct_PK_Betting bet;
    m_Grids.CollectOwn(bet.m_vecItem, bet.m_vecSkill);
    // UINT64_MAX from OfferDigitsValue is not sent as an amount but replaced by 0.
    bet.m_nGold = OfferDigitsValue(m_Gold.GetText()) == UINT64_MAX ? 0 : OfferDigitsValue(m_Gold.GetText());
    GetGameClient().CS_PK_Betting(bet);
    // Without the focus DrawBetPage stops copying typed text, so the shown sum stays the one sent.
    m_Gold.SetFocus(false, kFocusTextPk);
    // Locks the grid, the gold box and the durations, and puts Agree in the place of Ready.
    m_bBetSent = 1;
    m_Status.SetTextID(kTextYouDecideBet);
}

void CPkInterface::SendReady() {
    GetGameClient().CS_PK_Avatar_Ready();
    m_bBetSent = m_bReadySent = 1;
}

// Only fills the display: the opponent's goods and gold are shown here and do not touch the own
// bag or purse.
void CPkInterface::OnOtherBet(struct_PK_Betting& stake) {
    m_Grids.ShowOther(stake.m_vecItem, stake.m_vecSkill, kCopyUUIDOffset);
    m_OtherGold.SetText(std::to_string(stake.m_nGold));
    m_Status.SetTextID(kTextOpponentDecidesBet);
}

// The duel.

void CPkInterface::OnDuelStart(std::vector<CPKMemberData>& fighters) {
    // Set first, so that closing the window no longer cancels and CheckDistance stops watching the
    // range.
    m_nPkState = 1;
    // Data is matched by ID against the opponents entered earlier; a fighter without a slot there
    // is passed over.
    for (const CPKMemberData& d : fighters)
        for (CPkMemberSlot& s : m_Opponents)
            if (s.used && static_cast<int32_t>(s.member.m_nID) == d.m_nID) s.data = d;
    // The amount sent with the stake: the box may have been typed into since, and the gold spent.
    m_nBetGold = OfferDigitsValue(m_Gold.GetText()) == UINT64_MAX ? 0 : OfferDigitsValue(m_Gold.GetText());
    TPrivData* own = OwnPrivData();
    if (!own) return;
    // The stake leaves the shown purse now and comes back on a win or a tie. With 1000 gold and a
    // stake of 300 it reads 700 during the duel, 1000 after a win or tie, and stays 700 after a
    // loss.
    own->SetGold(SaturatingSub<uint64_t>(own->GetGold(), m_nBetGold));
    ChatLine(ChatType::kSystem, LoadTextStringCopy(kTextDuelBegun), kDuelNewsColour);
    OpenInventory(false);
    m_Main.OpenWindow(WINDOW_PKTIMER);
    m_Public.ShowStartBanner();
    // The window goes but the grid keeps the staked goods, which the result will return or delete.
    CloseWindow();
}

void CPkInterface::OnResult(int16_t result) {
    switch (result) {
        case 0:
            OnWin();
            break;
        case 1:
            OnLoss();
            break;
        case 2:
            OnTie();
            break;
        default:
            // No result to apply, but the stake is still locked in the bag and the book: it goes back.
            ReturnBets();
            break;
    }
    m_nPkState = 0;
    // The fight is over: the own avatar stops striking at the opponent, whose click would otherwise be
    // picked again and the swing carried on at someone the server no longer lets it hurt.
    if (CAvatarEntity* me = MyAvatar()) GetPicking().DropTargets(*me);
    m_QuestBox.Close();
    // Comes after the result is applied, because it sets m_nBetGold to 0 and empties the grid that
    // the handlers above still needed. It also closes the duel timer.
    Reset();
    CloseWindow();
}

void CPkInterface::OnWin() {
    ChatLine(ChatType::kSystem, platform::FormatText(LoadTextStringCopy(kTextDuelWon), m_strTargetName),
             Rgba{255, 255, 153, 255});
    ReturnBets();
    // The recount follows ReturnBets, so it runs on a bag that has the staked goods back.
    m_Main.Families().CarryBox().CountPotions();
    SkillBook().ResetItemList();
    m_Grids.ClearOther();
    TPrivData* own = OwnPrivData();
    // Without private data the goods are still back in place, but gold, record, pose and banner
    // are skipped.
    if (!own) return;
    GetGameClient().GetMyAvatarSM()->ChangeConcept(MyAvatar(), avatar_state::kDuelWon);
    // Gives back just the own stake taken off in OnDuelStart; the opponent's is not added here.
    own->SetGold(SaturatingAdd<uint64_t>(own->GetGold(), m_nBetGold));
    own->SetPKWin(SaturatingAdd<int32_t>(own->GetPKWin(), 1));
    m_Public.ShowWinBanner();
}

void CPkInterface::OnLoss() {
    ChatLine(ChatType::kSystem, platform::FormatText(LoadTextStringCopy(kTextDuelLost), m_strTargetName),
             Rgba{255, 102, 153, 255});
    // The own goods are removed for good. The gold needs no step, since it was taken off when the
    // duel began.
    DeleteMyBets();
    m_Grids.ClearOther();
    TPrivData* own = OwnPrivData();
    if (!own) return;
    GetGameClient().GetMyAvatarSM()->ChangeConcept(MyAvatar(), avatar_state::kDuelLost);
    own->SetPKLoss(SaturatingAdd<int32_t>(own->GetPKLoss(), 1));
    m_Public.ShowLossBanner();
}

void CPkInterface::OnTie() {
    ChatLine(ChatType::kSystem, platform::FormatText(LoadTextStringCopy(kTextDuelTie), m_strTargetName),
             Rgba{255, 204, 102, 255});
    // A tie restores goods and gold as a win does, and differs in the record, the pose and the
    // banner.
    ReturnBets();
    m_Grids.ClearOther();
    TPrivData* own = OwnPrivData();
    if (!own) return;
    GetGameClient().GetMyAvatarSM()->ChangeConcept(MyAvatar(), avatar_state::kDuelTied);
    own->SetGold(SaturatingAdd<uint64_t>(own->GetGold(), m_nBetGold));
    own->SetPKDraw(SaturatingAdd<int32_t>(own->GetPKDraw(), 1));
    m_Public.ShowTieBanner();
}

// Also called on paths where nothing may be staked yet, such as a refused request.
void CPkInterface::ReturnBets() {
    m_Grids.ReturnOwn(&m_Main.Families().CarryBox(), &SkillBook());
}

// Removes each staked skill or item twice over, from its container and from the client's entities,
// and clears the cells once the walk is done.
void CPkInterface::DeleteMyBets() {
    ICarryBox& bag = m_Main.Families().CarryBox();
    ISkillInventory& book = SkillBook();
    m_Grids.ForEachOwn([&](int32_t, const CItemCell& cell) {
        if (cell.m_pSkill) {
            // Index and UUID are copied out first, because popping the entity ends what the cell
            // points to.
            const int16_t index = cell.m_pSkill->GetSkillIndex();
            const int16_t uuid = cell.m_pSkill->GetTempUUID();
            // This return leaves the lambda, not the method, so only this cell is passed over.
            if (!GetGameClient().FindSkillEntity(uuid)) return;
            book.RemoveSkillByUUID(index, uuid);
            GetGameClient().PopSkillEntity(uuid);
        } else if (cell.m_pItem) {
            const int16_t index = cell.m_pItem->GetItemIndex();
            const int16_t uuid = cell.m_pItem->GetTempUUID();
            if (!GetGameClient().FindItemEntity(uuid)) return;
            // The bag lets go of the item before its entity is popped; the other way round it
            // would hold on to a freed one for a moment.
            bag.DeleteItemByUUID(index, uuid);
            GetGameClient().PopItemEntity(uuid);
        }
    });
    book.RefreshSelectSkills();
    // The cells pointed into the entities just freed.
    m_Grids.Own().ClearAll();
}

// Fighters.

int32_t CPkInterface::FindOpponent(int32_t avatarID) const {
    for (int32_t i = 0; i < kSlots; ++i) {
        const CPkMemberSlot& s = m_Opponents[static_cast<size_t>(i)];
        if (s.used && static_cast<int32_t>(s.member.m_nID) == avatarID) return i;
    }
    return -1;
}

int32_t CPkInterface::FindFreeOpponentEntry() const {
    for (int32_t i = 0; i < kSlots; ++i)
        if (!m_Opponents[static_cast<size_t>(i)].used) return i;
    return -1;
}

// Looks on both sides, the own one first. The pointer leads into the slot itself, so writing
// through it changes the stored member.
CPkMemberSlot* CPkInterface::AnySlot(int32_t avatarID) {
    for (auto* side : {&m_Own, &m_Opponents})
        for (CPkMemberSlot& s : *side)
            if (s.used && static_cast<int32_t>(s.member.m_nID) == avatarID) return &s;
    return nullptr;
}

void CPkInterface::SetMemberInfo(CPKMemberData& data) {
    // Replaces the opponent's whole data record, health and position included, whereas the setters
    // below change single values.
    if (const int32_t i = FindOpponent(data.m_nID); i >= 0) m_Opponents[static_cast<size_t>(i)].data = data;
}

void CPkInterface::SetMemberHP(int32_t id, float hp, float maxHP) {
    const int32_t i = FindOpponent(id);
    if (i < 0) return;
    m_Opponents[static_cast<size_t>(i)].data.m_fMaxHP = maxHP;
    m_Opponents[static_cast<size_t>(i)].data.m_fHP = hp;
}

void CPkInterface::SetMemberData(int32_t id, CNTVector& position) {
    const int32_t i = FindOpponent(id);
    if (i < 0) return;
    // The height keeps its earlier value; the minimap places its marks by x and z alone.
    m_Opponents[static_cast<size_t>(i)].data.m_vPos.x = position.x;
    m_Opponents[static_cast<size_t>(i)].data.m_vPos.z = position.z;
}

void CPkInterface::SetMemberValue(int32_t id, int16_t value) {
    if (CPkMemberSlot* s = AnySlot(id)) s->value = value;
}

void CPkInterface::OnMemberLevel(int32_t id, int16_t level) {
    const int32_t i = FindOpponent(id);
    if (i < 0) return;
    CPkMemberSlot& s = m_Opponents[static_cast<size_t>(i)];
    s.member.m_nLevel = level;
    ChatLine(ChatType::kPartyNotice,
             platform::FormatText(LoadTextStringCopy(kTextReachedLevel), TextPk(s.member.m_strName),
                                  std::to_string(static_cast<int32_t>(level))),
             std::nullopt);
}

void CPkInterface::OnMemberMove(int32_t id, int16_t zoneID) {
    const int32_t i = FindOpponent(id);
    if (i < 0) return;
    CPkMemberSlot& s = m_Opponents[static_cast<size_t>(i)];
    s.data.m_nZoneID = zoneID;
    // The block of the last position received.
    const std::string map = MapPlaceName(zoneID, static_cast<int32_t>(s.data.m_vPos.x / 100.0f),
                                         std::abs(static_cast<int32_t>(s.data.m_vPos.z / 100.0f)));
    ChatLine(ChatType::kSystem,
             platform::FormatText(LoadTextStringCopy(kTextMovesTo), TextPk(s.member.m_strName), map),
             kDuelNewsColour);
}

// An opponent out of view has no known action state, so the factor is 0 and the shown health
// stands still.
int32_t CPkInterface::GetMemberRecoveryFactor(const CPkMemberSlot& slot) {
    CAvatarEntity* avatar = AvatarInView(slot.member.m_nID);
    if (!avatar) return 0;
    return avatar_state::RecoveryFactor(avatar->GetActionState().m_nState);
}

// Estimates the opponents' healing between the health values received, which simply overwrite it.
// At a rate of 2, half a second and a factor of 3 add 3 points, and 98 of 100 stops at 100.
void CPkInterface::ProcessMemberRecovery(float seconds) {
    if (m_nPkState == 0) return;
    for (CPkMemberSlot& s : m_Opponents) {
        // Written as a negated comparison so that a health value that is not a number is skipped
        // too.
        if (!s.used || !(s.data.m_fHP < s.data.m_fMaxHP)) continue;
        const int32_t factor = GetMemberRecoveryFactor(s);
        if (factor == 0) continue;
        s.data.m_fHP = std::min(s.data.m_fMaxHP, s.data.m_fHP + GetHPRecoveryRate(s.data.m_nRecovery) *
                                                                    seconds * static_cast<float>(factor));
    }
}

// Scales health to a bar of 50 pixels, cut down to whole ones: 30 of 120 gives 12, and 0.5 of 100
// gives none. Health above the maximum fills the bar. The negated tests also turn away values that
// are not numbers.
int32_t CPkInterface::HPBarWidth(float hp, float maxHP) {
    if (!(hp > 0.0f) || !(maxHP > 0.0f) || !std::isfinite(hp) || !std::isfinite(maxHP)) return 0;
    return std::min(50, static_cast<int32_t>(std::min(1.0f, hp / maxHP) * 50.0f));
}

void CPkInterface::DrawDuelHPBar(int32_t avatarID) {
    // This test must stay ahead of the lookup, whose -1 would otherwise become a huge index.
    if (!IsOpponent(avatarID)) return;
    const CPkMemberSlot& s = m_Opponents[static_cast<size_t>(FindOpponent(avatarID))];
    CDrawTool tool;
    // Half the bar's width to the left centres it on the current drawing origin.
    const int32_t left = -25, top = 5;
    tool.FillRectPixels(left, top, 50, 6, 255, 255, 255, 155);
    const int32_t red = HPBarWidth(s.data.m_fHP, s.data.m_fMaxHP);
    if (red > 0) tool.FillRectPixels(left, top, red, 6, 255, 0, 0, 255);
    tool.DrawFramePixels(left, top, 50, 6, 31, 32, 45, 255, 2);
}

// Calls off a duel still being arranged when the players drift apart. A target that is no longer
// in view counts as too far, while a missing own avatar only postpones the check.
void CPkInterface::CheckDistance() {
    if (m_nPkState != 0 || m_nTargetID == 0) return;
    CAvatarEntity* me = MyAvatar();
    CAvatarEntity* target = AvatarInView(m_nTargetID);
    if (!me) return;
    if (target) {
        const CNTVector a = me->GetAvtPos(), b = target->GetAvtPos();
        const float dx = a.x - b.x, dz = a.z - b.z;
        // Compares squares to spare the root, over the ground only: 30 along x and 40 along z make
        // 2500.
        if (dx * dx + dz * dz <= kMaxDistanceSquared) return;
    }
    CancelDuel();
}

// Drawing.

void CPkInterface::UpdateHover() {
    const GUIState& state = GetGUIHost().State();
    m_Grids.ReportHover(IsOnOwnBets(state.mouseX, state.mouseY), IsOnOtherBets(state.mouseX, state.mouseY),
                        state.mouseX, state.mouseY);
}

void CPkInterface::OnDraw() {
    if (!m_bShow) return;
    SetLayout(false);
    if (m_QuestBox.IsShow()) {
        m_QuestBox.OnDraw();
        // The box can also deliver an answer without a click here, so it is asked on each frame.
        const int16_t answer = m_QuestBox.CheckResult();
        if (answer != CInQuestBox::kNoAnswer) AnswerQuestion(answer);
        // The answer may have closed the window or put up another question, so nothing more is
        // drawn in this frame.
        return;
    }
    if (m_nPage == 0)
        DrawBetPage();
    else
        DrawRecordPage();
    // Stands last because it may cancel the duel and hide the window whose page was just drawn.
    CheckDistance();
}

void CPkInterface::DrawBetPage() {
    const GUIState& state = GetGUIHost().State();
    if (GetConfigSettings().m_bInterfaceBlend) m_Back.DrawAlpha();
    m_Frame.Draw();
    m_Title.DrawText(1);
    m_CloseButton.Update(state.mouseX, state.mouseY);
    for (size_t i = 0; i < m_Durations.size(); ++i) {
        // The chosen duration is drawn pressed and skips Update, so the mouse does not change its
        // look.
        if (static_cast<int32_t>(i) == m_nDurationIndex)
            m_Durations[i].DrawClick();
        else
            m_Durations[i].Update(state.mouseX, state.mouseY);
        m_Durations[i].m_Label.DrawText(1);
    }
    // Shows Ready, then Agree, then neither, following the same two flags that OnButtonClick
    // tests.
    if (!m_bBetSent) {
        m_Ready.Update(state.mouseX, state.mouseY);
        m_Ready.m_Label.DrawText(1);
    } else if (!m_bReadySent) {
        m_Agree.Update(state.mouseX, state.mouseY);
        m_Agree.m_Label.DrawText(1);
    }
    if (m_Gold.HasFocus()) {
        if (CConsoleInput* line = LinePk()) {
            const std::string typed = line->GetInputText();
            // Text longer than the limit is not cut; the box just keeps its last content.
            if (typed.size() <= static_cast<size_t>(kGoldDigits)) m_Gold.SetTextString(typed);
        }
        // Runs after the copy above, so that it judges what was typed up to this frame.
        CheckBetGold();
    }
    m_Gold.Update(2, -1);
    for (CStaticText* t : {&m_DurationTitle, &m_OwnGreeting, &m_OwnRecord, &m_OtherGreeting, &m_OtherRecord,
                           &m_OtherGold, &m_Status})
        t->DrawText(0);
    m_Grids.Draw(*m_pDrawer, IsOnOwnBets(state.mouseX, state.mouseY), state.mouseX, state.mouseY,
                 m_bBetSent != 0, false);
    for (CLogInButton& page : m_Pages) page.m_Label.DrawText(1);
    UpdateHover();
}

void CPkInterface::DrawRecordPage() {
    const GUIState& state = GetGUIHost().State();
    if (GetConfigSettings().m_bInterfaceBlend) m_Back.DrawAlpha();
    m_Frame.Draw();
    m_Title.DrawText(1);
    m_CloseButton.Update(state.mouseX, state.mouseY);
    for (CLogInButton& page : m_Pages) page.m_Label.DrawText(1);
    // One text line object is moved and redrawn for the title and for each row. Its colour goes
    // back to white after the title, or the members would take on the side's colour.
    const auto list = [&](int32_t textID, int32_t titleY, int32_t firstY, std::array<uint8_t, 3> rgb,
                          std::array<CPkMemberSlot, kSlots>& side) {
        PlaceAt(m_Line, m_nX + ScaleX(11), m_nY + ScaleY(static_cast<float>(titleY)), ScaleX(200),
                ScaleY(14));
        m_Line.SetColor(rgb[0], rgb[1], rgb[2]);
        m_Line.SetText(LoadTextStringCopy(textID));
        m_Line.DrawText(0);
        m_Line.SetColor(255, 255, 255);
        int32_t y = firstY;
        for (CPkMemberSlot& s : side) {
            if (!s.used) continue;
            const int32_t top = m_nY + ScaleY(static_cast<float>(y));
            for (auto [x, dy, text] :
                 {std::tuple{24, 0, s.levelText}, std::tuple{70, 0, TextPk(s.member.m_strName)},
                  std::tuple{70, 14, s.recordText}}) {
                PlaceAt(m_Line, m_nX + ScaleX(static_cast<float>(x)), top + ScaleY(static_cast<float>(dy)),
                        ScaleX(150), ScaleY(14));
                m_Line.SetText(text);
                m_Line.DrawText(0);
            }
            // Only used slots advance the row, so a member who quit leaves no gap: friends start
            // at 69, then 98, then 127.
            y += 29;
        }
    };
    list(kTextFriend, 48, 69, {172, 170, 253}, m_Own);
    list(kTextEnemy, 243, 259, {230, 95, 164}, m_Opponents);
}

// Called by the minimap inside its turned frame, so the marks go through the canvas and not
// straight to the screen.
void CPkInterface::DrawMinimapMarks(IMinimapCanvas& map) {
    if (GetPkState() == 0) return;
    CClientSession* session = GetGameClient().GetClientSession();
    if (!session || !GetGameClient().GetMyAvatarEntity()) return;
    static constexpr uint8_t kText[3] = {255, 0, 0};
    static constexpr Rgba kFill{0, 0, 0, 255};
    for (int32_t i = 0; i < kSlots; ++i) {
        CPkMemberSlot& slot = OpponentSlot(i);
        // An opponent in another zone has no place on the shown map.
        if (!slot.used || slot.data.m_nZoneID != map.WorldID()) continue;
        // While the opponent is in view the avatar's own position replaces the received one and is
        // kept, so the mark stays where it was last seen afterwards.
        if (CAvatarEntity* avatar = session->FindAvatarEntity(slot.member.m_nID))
            slot.data.m_vPos = avatar->GetAvtPos();
        const CNTVector& pos = slot.data.m_vPos;
        // The number is the slot's, counted from 1, so the remaining marks keep theirs when
        // somebody quits.
        map.DrawMemberMark(pos.x, pos.y, pos.z, i + 1, kText, kFill);
    }
}
