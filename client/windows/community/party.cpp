/*
 * Keeps the party's members in a fixed set of slots, draws them as a list with HP gauges, and asks
 * the player about invitations and leaving. Server reports fill, change and empty the slots by
 * member id, while the own avatar's slot is found by name. Requests change no slot themselves; the
 * list follows what the server reports. An open question takes the clicks: its id is saved in
 * m_nAnsweredID before the answer is read, and OnQuestionResult picks the reply by that id.
 * Between reports UpdateGauges lets the gauges of members in view recover.
 */
#include "client/windows/community/party.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/base/avatar_states.h"
#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/draw_tool.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/character/avatar_formulas.h"
#include "client/windows/character/minimap_canvas.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kLineHeightPy = 23;
constexpr int32_t kBottomMarginPy = 104;

void ClearMouseMessagePy() {
    GetMouseMessage().Clear();
}

std::string TextPy(const CString& s) {
    return static_cast<const char*>(s);
}

/// The filled part of a gauge: nothing for an empty or unknown maximum, never beyond the full width.
int32_t FilledWidthPy(float value, float max, int32_t full) {
    if (value <= 0.0f || max <= 0.0f) return 0;
    // With 30 of 120 and a full width of 164 the filled part is 41; 150 of 120 would give 205 and
    // is cut to 164.
    return std::min(SaturatingCast<int32_t>(value / max * static_cast<float>(full)), full);
}

}  // namespace

CParty::CParty(GUI_MainGame& main) : CGameWindowBase({.width = 173, .height = 21}), m_Main(main) {}

// Window.

void CParty::Create() {
    m_TitleImage.SetTexID("party_title.shd");
    m_Line.SetTexID("party_line.shd");
    m_Line2.SetTexID("party_line2.shd");
    m_HPGauge.SetTexID("party_hp_gage.shd");
    m_HPLight.SetTexID("party_hp_light.shd");
    for (CGUIWindow* line : {&m_Line, &m_HPLight}) {
        line->EnableAlpha();
        line->SetAlpha(m_fLineAlpha);
    }
    m_TitleImage.SetUVRect(0, 0, 173, 22);
    m_Line.SetUVRect(0, 0, 173, 22);
    m_Line2.SetUVRect(0, 0, 173, 22);
    m_HPGauge.SetUVRect(0, 0, 169, 18);
    m_HPLight.SetUVRect(0, 0, 169, 4);
    m_Title.SetTextID(kTextParty);
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_PARTY);
    m_CloseButton.SetNormal();
    m_LeaveButton.SetTexID("party_leave.shd");
    m_LeaveButton.SetButtonRect(0, 0, 0, 25, 0, 50, 97, 25);
    m_LeaveButton.SetOwnerID(WINDOW_PARTY);
    m_LeaveButton.SetNormal();
    m_LeaveButton.m_Label.SetTextID(kTextLeave);
    m_QuestBox.Create();
    UpdateLayout(true);
}

void CParty::UpdateLayout(bool /*reset*/) {
    const GUIState& screen = GetGUIHost().State();
    m_nWidth = ScaleX(173);
    // The window stands against the screen's right edge. Relayout reads m_nX and m_nWidth but does
    // not set them, so both must be current before it runs.
    m_nX = screen.width - m_nWidth;
    Relayout();
    m_QuestBox.ResetLayout();
}

void CParty::Relayout() {
    const GUIState& screen = GetGUIHost().State();
    // One title row, one row per member and 25 for the leave button. At scale 1 with three members
    // that is 25 + 4 * 23 = 117, and the top edge lies 104 + 117 = 221 above the screen's bottom,
    // so the list grows upwards.
    m_nHeight = ScaleY(25) + (GetMemberCount() + 1) * ScaleY(kLineHeightPy);
    m_nY = screen.height - (ScaleY(kBottomMarginPy) + m_nHeight);
    PlaceAt(m_TitleImage, m_nX, m_nY, m_nWidth, ScaleY(22));
    PlaceAt(m_Title, m_nX, m_nY, ScaleX(131), ScaleY(22));
    // The button takes the room left of the window's right edge, which is the screen's: its width rounded
    // up would reach one pixel past it.
    m_CloseButton.SetRect(static_cast<float>(m_nX + m_nWidth - FloorScaleX(42)),
                          static_cast<float>(m_nY + ScaleY(3)), static_cast<float>(FloorScaleX(42)),
                          static_cast<float>(ScaleY(18)));
    const int32_t leaveY = m_nY + (GetMemberCount() + 1) * ScaleY(kLineHeightPy) + ScaleY(2);
    m_LeaveButton.SetRect(static_cast<float>(m_nX), static_cast<float>(leaveY),
                          static_cast<float>(ScaleX(97)), static_cast<float>(ScaleY(25)));
    PlaceAt(m_LeaveButton.m_Label, m_nX, leaveY, ScaleX(97), ScaleY(25));
}

void CParty::Open() {
    // The caller is not told of this refusal; only m_bShow tells whether the window is up.
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_PARTY);
    m_bShow = true;
    ClearMouseMessagePy();
}

bool CParty::Close(bool /*keep*/) {
    // The window cannot close while an item is held or a question is shown. Code that ends a
    // question and then closes the window must therefore close the box first, as StartFromAvatar
    // and OnDraw do.
    if (m_Main.Item().IsHolding() || m_QuestBox.IsShow()) return false;
    m_Main.MenuProc().RemoveMenu(WINDOW_PARTY);
    m_bShow = false;
    m_bWasOpen = false;
    ClearMouseMessagePy();
    return true;
}

bool CParty::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // While a question is shown, only its box counts as hit; the list behind it does not.
    if (m_QuestBox.IsShow()) return m_QuestBox.HitTest(x, y);
    return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
}

bool CParty::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_QuestBox.IsShow()) {
        // The id is saved before the click is handled, because the box may no longer hold its
        // question once it is answered, and OnQuestionResult chooses by m_nAnsweredID.
        m_nAnsweredID = m_QuestBox.GetBoxID();
        const int16_t answer = m_QuestBox.OnLButtonUp(x, y);
        if (answer != CInQuestBox::kFirst && answer != CInQuestBox::kSecond) return false;
        OnQuestionResult(answer);
        return true;
    }
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    // The window can be open without a party, when DrawWindow draws nothing; the button must not
    // react then.
    if (IsInParty() && m_LeaveButton.HitTest(x, y)) {
        AskLeave();
        return true;
    }
    return false;
}

void CParty::OnDraw() {
    if (!m_bShow) return;
    if (!m_QuestBox.IsShow()) {
        DrawWindow();
        return;
    }
    // The list is drawn behind the question only if it was up before. An invitation that opened
    // the window itself shows just the box.
    if (m_bWasOpen) DrawWindow();
    m_QuestBox.OnDraw();
    m_nAnsweredID = m_QuestBox.GetBoxID();
    // This catches an answer that comes without a click: an invitation whose time runs out yields
    // the second answer and so is declined.
    const int16_t answer = m_QuestBox.CheckResult();
    if (answer != CInQuestBox::kNoAnswer) {
        // The box closes before the answer is handled, since a declined invitation may call Close,
        // which refuses while the box is shown.
        m_QuestBox.Close();
        OnQuestionResult(answer);
    }
}

void CParty::DrawWindow() {
    if (!IsInParty()) return;
    Relayout();
    const GUIState& state = GetGUIHost().State();
    m_TitleImage.Draw();
    m_Title.DrawText(1);
    m_CloseButton.Update(state.mouseX, state.mouseY);
    int32_t lineY = m_nY + ScaleY(kLineHeightPy);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // Empty slots take no row, so the list closes the gap a leaver makes, while the remaining
        // members keep their slot numbers.
        if (!m_Slots[static_cast<size_t>(slot)].occupied) continue;
        DrawMemberLine(slot, lineY);
        lineY += ScaleY(kLineHeightPy);
    }
    m_LeaveButton.Update(state.mouseX, state.mouseY);
    m_LeaveButton.m_Label.DrawText(1);
}

void CParty::DrawMemberLine(int32_t slot, int32_t lineY) {
    const CPartyMember& member = m_Slots[static_cast<size_t>(slot)].member;
    PlaceAt(m_Line, m_nX, lineY, m_nWidth, ScaleY(22));
    PlaceAt(m_Line2, m_nX, lineY, m_nWidth, ScaleY(22));
    m_Line.DrawAlpha();
    m_Line2.Draw();
    // The gauge starts 8 in from the left and is at most 164 long, so unscaled it ends at 172 of
    // the window's 173.
    const int32_t full = static_cast<int32_t>(std::ceil(164.0f * GetGUIHost().State().scaleX));
    const int32_t filled = FilledWidthPy(member.m_fHP, member.m_fMaxHP, full);
    if (filled > 0) {
        PlaceAt(m_HPGauge, m_nX + ScaleX(8), lineY + ScaleY(7), filled, ScaleY(8));
        PlaceAt(m_HPLight, m_nX + ScaleX(8), lineY + ScaleY(6), filled, ScaleY(4));
        m_HPGauge.Draw();
        m_HPLight.DrawAlpha();
    }
    // One text object serves both the level and the name, so the level has to be drawn before the
    // object is placed and filled again for the name.
    PlaceAt(m_LineText, m_nX + ScaleX(8), lineY + ScaleY(6), ScaleX(40), ScaleY(16));
    m_LineText.SetText(
        platform::FormatText(LoadTextStringCopy(kTextLv), static_cast<int32_t>(member.m_nLevel)));
    m_LineText.DrawText(0);
    PlaceAt(m_LineText, m_nX + ScaleX(48), lineY + ScaleY(6), m_nWidth - ScaleX(48), ScaleY(16));
    m_LineText.SetText(TextPy(member.m_strName));
    m_LineText.DrawText(0);

    const GUIState& state = GetGUIHost().State();
    const bool over = state.mouseX >= m_nX && state.mouseX < m_nX + m_nWidth && state.mouseY >= lineY &&
                      state.mouseY < lineY + ScaleY(22);
    if (!over) return;
    m_Tooltip.SetText(LineTooltip(slot), true);
    const int32_t width = m_Tooltip.GetSize()[0];
    int32_t x = state.mouseX - FloorScaleX(20);
    // Keeps the tooltip on the screen. At a screen width of 1024 and a tooltip width of 200, a
    // mouse at 900 gives 1100, more than 1044, so x becomes 804.
    if (state.mouseX + width > state.width + 20) x = state.width - width - 20;
    m_Tooltip.SetPos(x, state.mouseY - FloorScaleY(25));
    m_Tooltip.Draw(0, Rgba::kWhite.data());
}

std::string CParty::LineTooltip(int32_t slot) {
    PartySlot& s = m_Slots[static_cast<size_t>(slot)];
    int32_t world = s.member.m_nZoneID;
    CNTVector pos = s.member.m_vPos;
    // The freshest source wins: the own avatar's entity and current world, then the entity of a
    // member in view, else the last stored position. What is seen in view is stored back, so the
    // tooltip still has it after the member leaves the view.
    if (IsMySlot(slot)) {
        if (CAvatarEntity* me = MyAvatar()) pos = me->GetAvtPos();
        world = GetGameData().GetWorldID();
    } else if (CAvatarEntity* avatar = AvatarInView(static_cast<int32_t>(s.member.m_nID))) {
        pos = avatar->GetAvtPos();
        s.member.m_vPos = pos;
    }
    // Positions are shown in hundreds, and z without its sign: x 12300 and z -6700 read as X:123
    // Z:67.
    const int32_t x = SaturatingCast<int32_t>(pos.x / 100.0f);
    const int32_t z = SaturatingCast<int32_t>(std::fabs(pos.z / 100.0f));
    return platform::FormatText("%s  X:%d  Z:%d", MapPlaceName(static_cast<int16_t>(world), x, z), x, z);
}

// Membership.

int32_t CParty::GetMemberCount() {
    return static_cast<int32_t>(
        std::count_if(m_Slots.begin(), m_Slots.end(), [](const PartySlot& s) { return s.occupied; }));
}

int32_t CParty::FindMemberSlot(int32_t avatarID) const {
    for (int32_t i = 0; i < kSlots; ++i) {
        const PartySlot& s = m_Slots[static_cast<size_t>(i)];
        // The occupied test comes first so that an id left in an empty slot can never match.
        if (s.occupied && static_cast<int32_t>(s.member.m_nID) == avatarID) return i;
    }
    return -1;
}

PartySlot* CParty::MemberSlot(int32_t avatarID) {
    const int32_t slot = FindMemberSlot(avatarID);
    return slot < 0 ? nullptr : &m_Slots[static_cast<size_t>(slot)];
}

bool CParty::IsMemberName(const CString& name) {
    return std::any_of(m_Slots.begin(), m_Slots.end(),
                       [&](const PartySlot& s) { return s.occupied && s.member.m_strName == name; });
}

CString CParty::GetMemberName(int32_t avatarID) {
    const PartySlot* s = MemberSlot(avatarID);
    return s ? s->member.m_strName : CString("NULL");
}

CAvatarEntity* CParty::MyAvatar() {
    return GetGameClient().GetMyAvatarEntity();
}

CAvatarEntity* CParty::AvatarInView(int32_t avatarID) {
    CClientSession* session = GetGameClient().GetClientSession();
    return session ? session->FindAvatarEntity(static_cast<uint32_t>(avatarID)) : nullptr;
}

// The own avatar is known by its name: the server's member ids are not compared with it.
bool CParty::IsMySlot(int32_t slot) {
    if (slot < 0 || slot >= kSlots) return false;
    CAvatarEntity* me = MyAvatar();
    // Occupancy is not tested here, so callers check it themselves. After ClearParty an empty slot
    // carries the name "NULL", not an empty one.
    return me && me->GetTAvatar() &&
           me->GetTAvatar()->GetNickname() == m_Slots[static_cast<size_t>(slot)].member.m_strName;
}

int32_t CParty::GetMySlot() {
    for (int32_t i = 0; i < kSlots; ++i)
        if (m_Slots[static_cast<size_t>(i)].occupied && IsMySlot(i)) return i;
    return -1;
}

void CParty::StartFromAvatar() {
    // An invitation of the previous session goes unanswered: that session ended.
    m_QuestBox.Close();
    m_nInviterID = m_nInvitedID = -1;
    m_nAnsweredID = CInQuestBox::kClosed;
    ClearParty();
    // Close comes last because it would refuse while the question box is still shown.
    Close(false);
}

void CParty::ClearParty() {
    m_Slots.fill(PartySlot{});
    for (PartySlot& s : m_Slots) s.member.m_strName = "NULL";
}

// Requests.

bool CParty::RequestMakeParty(int32_t avatarID) {
    m_nInvitedID = avatarID;
    GetGameClient().CS_Request_Make_Party(static_cast<uint32_t>(avatarID));
    return true;
}

bool CParty::RespondInvitation(bool accept) {
    GetGameClient().CS_Response_Make_Party(static_cast<uint32_t>(m_nInviterID), accept);
    return true;
}

bool CParty::RequestLeave() {
    // The slots stay filled until the server answers; OnPartyResult or BreakParty then empties
    // them.
    GetGameClient().CS_Breakwith_Party();
    return true;
}

// Questions.

void CParty::OnInvite(int32_t inviterID) {
    // A further invitation is ignored while one is being asked, so m_nInviterID keeps naming the
    // player the box is about.
    if (m_QuestBox.IsAsking(kAskInvite)) return;
    m_nInviterID = inviterID;
    CAvatarEntity* inviter = AvatarInView(inviterID);
    // The question needs the inviter's name, which only its entity gives. Without one the
    // invitation is declined at once, which is why m_nInviterID is set before this test.
    if (!inviter || !inviter->GetTAvatar()) {
        RespondInvitation(false);
        return;
    }
    m_QuestBox.SetMessage(platform::FormatText("%s %s", TextPy(inviter->GetTAvatar()->GetNickname()),
                                               LoadTextStringCopy(kTextSendsPartyInvitation)),
                          2);
    m_QuestBox.SetBoxID(kAskInvite, kInviteSeconds);
    // Remembers whether the list was up before the question, so that declining closes only a
    // window the invitation opened.
    if (m_bShow) {
        m_bWasOpen = true;
    } else {
        m_bWasOpen = false;
        Open();
    }
}

void CParty::AskLeave() {
    m_QuestBox.SetMessage(LoadTextStringCopy(kTextAskLeaveParty), 2);
    m_QuestBox.SetBoxID(kAskLeave, 0.0f);
    m_bWasOpen = true;
}

void CParty::OnQuestionResult(int16_t answer) {
    switch (m_nAnsweredID) {
        case kAskInvite:
            if (answer == CInQuestBox::kFirst) {
                // The window stays up after accepting: SetMemberList fills it, or OnPartyResult
                // closes it on a code from 100 to 105 if the invitation had opened it.
                RespondInvitation(true);
            } else if (answer == CInQuestBox::kSecond) {
                RespondInvitation(false);
                if (!m_bWasOpen) Close(false);
            }
            break;
        case kAskLeave:
            if (answer == CInQuestBox::kFirst) RequestLeave();
            break;
        default:
            break;
    }
}

void CParty::OnPartyResult(int32_t code) {
    // The party is gone; an open window stays open and draws nothing until the next party fills it.
    if (code == 1 || code == 2) ClearParty();
    if (code >= 100 && code <= 105 && !m_bWasOpen) Close(false);
    GetErrorMsgWnd().ShowResult(code, 1);
}

// What the server reports.

void CParty::PartyLine(const std::string& text) {
    GetSessionHost().AddChatLine(ChatType::kPartyNotice, text, std::nullopt, "");
}

void CParty::SetMemberList(std::vector<CPartyMember>& members) {
    // Only six places exist: entries beyond them are dropped.
    const size_t count = std::min(members.size(), m_Slots.size());
    for (size_t i = 0; i < count; ++i) {
        if (m_Slots[i].occupied) continue;
        m_Slots[i].occupied = true;
        m_Slots[i].member = members[i];
    }
    Relayout();
    if (!m_bShow) Open();
    PartyLine(LoadTextStringCopy(kTextYouJoinedParty));
}

void CParty::AddMember(CPartyMember& member) {
    // A newcomer takes the first gap, so the order of the list need not be the order of joining.
    auto free = std::find_if(m_Slots.begin(), m_Slots.end(), [](const PartySlot& s) { return !s.occupied; });
    // A full party stores nothing, but the server's word that the member joined is still printed.
    if (free != m_Slots.end()) {
        free->occupied = true;
        free->member = member;
        Relayout();
    }
    PartyLine(platform::FormatText(LoadTextStringCopy(kTextJoinedParty), TextPy(member.m_strName)));
}

void CParty::OnMemberLeave(int32_t memberID) {
    PartySlot* s = MemberSlot(memberID);
    if (!s) return;
    // The name is copied before the slot is reset, because the notice below still needs it. An id
    // without a slot has returned already and prints nothing.
    const std::string name = TextPy(s->member.m_strName);
    *s = PartySlot{};
    s->member.m_strName = "NULL";
    Relayout();
    PartyLine(platform::FormatText(LoadTextStringCopy(kTextLeftParty), name));
}

void CParty::BreakParty() {
    // The slots are emptied first: Close may refuse, and a window that stays up must not show the
    // old members.
    ClearParty();
    Close(false);
}

void CParty::OnMemberLevelup(int32_t avatarID, int16_t level) {
    PartySlot* s = MemberSlot(avatarID);
    if (!s) return;
    s->member.m_nLevel = level;
    PartyLine(platform::FormatText(LoadTextStringCopy(kTextReachedLevel), TextPy(s->member.m_strName),
                                   platform::FormatText("%d", static_cast<int32_t>(level))));
}

void CParty::UpdateMyLevel() {
    const int32_t slot = GetMySlot();
    if (slot < 0) return;
    CAvatarEntity* me = MyAvatar();
    // The own level is read from the avatar's private data and no notice is printed, unlike
    // OnMemberLevelup.
    TPrivData* data = me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
    if (data) m_Slots[static_cast<size_t>(slot)].member.m_nLevel = static_cast<int16_t>(data->GetLevel());
}

void CParty::UpdateMemberHP(int32_t avatarID, int32_t /*monsterID*/, int32_t /*damage*/, float hp) {
    if (PartySlot* s = MemberSlot(avatarID)) s->member.m_fHP = hp;
}

int32_t CParty::SetHP(int32_t avatarID, float hp, float maxHP) {
    PartySlot* s = MemberSlot(avatarID);
    if (!s) return kNoMember;
    s->member.m_fHP = hp;
    s->member.m_fMaxHP = maxHP;
    return 0;
}

int32_t CParty::SetMP(int32_t avatarID, float mp, float maxMP) {
    PartySlot* s = MemberSlot(avatarID);
    if (!s) return kNoMember;
    s->member.m_fMP = mp;
    s->member.m_fMaxMP = maxMP;
    return 0;
}

int32_t CParty::SetPos(int32_t avatarID, const CNTVector& position) {
    PartySlot* s = MemberSlot(avatarID);
    if (!s) return kNoMember;
    s->member.m_vPos = position;
    return 0;
}

int32_t CParty::SetZone(int32_t avatarID, int16_t zoneID) {
    PartySlot* s = MemberSlot(avatarID);
    if (!s) return kNoMember;
    s->member.m_nZoneID = zoneID;
    return 0;
}

int32_t CParty::SetGauge(const CPartyMemberData& data) {
    PartySlot* s = MemberSlot(data.m_nID);
    if (!s) return kNoMember;
    // The report carries no maxima here, so those from the member list, SetHP or SetMP stay in
    // force.
    s->member.m_fHP = data.m_fHP;
    s->member.m_fMP = data.m_fMP;
    return 0;
}

// Gauges between the server's reports.

int32_t CParty::GetMemberRecoveryFactor(int32_t slot) {
    CAvatarEntity* avatar =
        AvatarInView(static_cast<int32_t>(m_Slots[static_cast<size_t>(slot)].member.m_nID));
    // A member out of view has no known state; the factor 0 makes UpdateGauges leave its gauges as
    // last stored.
    if (!avatar) return 0;
    return avatar_state::RecoveryFactor(avatar->GetActionState().m_nState);
}

void CParty::UpdateGauges(float seconds) {
    if (!IsInParty()) return;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        PartySlot& s = m_Slots[static_cast<size_t>(slot)];
        if (!s.occupied) continue;
        CPartyMember& m = s.member;
        // The own values are copied from the avatar info window and never estimated.
        if (IsMySlot(slot)) {
            IAvatarInfoWnd& info = m_Main.Families().AvatarInfo();
            m.m_fHP = info.GetHP();
            m.m_fMaxHP = info.GetMaxHP();
            m.m_fMP = info.GetMP();
            m.m_fMaxMP = info.GetMaxMP();
            continue;
        }
        const int32_t factor = GetMemberRecoveryFactor(slot);
        if (factor == 0) continue;
        const float g = seconds * static_cast<float>(factor);
        // Recovery only raises a gauge and stops at its maximum. At a rate of 2, a factor of 3 and
        // half a second the gain is 3, so 99 of 100 becomes 100. The test keeps a value above its
        // maximum from being cut down.
        if (m.m_fMaxHP > m.m_fHP)
            m.m_fHP = std::min(m.m_fHP + GetHPRecoveryRate(m.m_nHPRecovery) * g, m.m_fMaxHP);
        if (m.m_fMaxMP > m.m_fMP)
            m.m_fMP = std::min(m.m_fMP + GetMPRecoveryRate(m.m_nMPRecovery) * g, m.m_fMaxMP);
    }
}

// The bar over a member's name plate, in the plate's model view.
void CParty::DrawMemberHPBar(int32_t avatarID) {
    const PartySlot* s = MemberSlot(avatarID);
    if (!s) return;
    CDrawTool tool;
    const int32_t left = -25, top = 5;
    // The white ground comes first, the red part over it and the frame last, so the frame's edge
    // stays visible. The 50 pixels run from -23 to 27; at half HP 25 of them are red.
    tool.FillRectPixels(left + 2, top, 50, 6, 255, 255, 255, 155);
    const int32_t red = FilledWidthPy(s->member.m_fHP, s->member.m_fMaxHP, 50);
    if (red > 0) tool.FillRectPixels(left + 2, top, red, 6, 255, 0, 0, 255);
    tool.DrawFramePixels(left + 2, top, 50, 6, 31, 32, 45, 255, 2);
}

void CParty::DrawMiniMapMarks(IMinimapCanvas& map) {
    CAvatarEntity* me = MyAvatar();
    if (!IsInParty() || !me) return;
    const CNTVector own = me->GetAvtPos();
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        PartySlot& s = m_Slots[static_cast<size_t>(slot)];
        // Marks are only for other members in the zone the map shows.
        if (!s.occupied || IsMySlot(slot) || s.member.m_nZoneID != map.WorldID()) continue;
        if (CAvatarEntity* avatar = AvatarInView(static_cast<int32_t>(s.member.m_nID)))
            s.member.m_vPos = avatar->GetAvtPos();
        const CNTVector& pos = s.member.m_vPos;
        // The distance ignores height and is compared squared: 4000000 is 2000 squared. Offsets of
        // 1200 and 1500 give 3690000 and a white mark; 1500 and 1500 give 4500000 and the far
        // colour.
        const float dx = pos.x - own.x, dz = pos.z - own.z;
        static constexpr Rgba kFar{155, 155, 155, 155};
        static constexpr uint8_t kOutline[3] = {0, 0, 0};
        // The number passed is the slot's, counted from 1, so it stays with the member when
        // someone above leaves the list.
        map.DrawMemberMark(pos.x, pos.y, pos.z, slot + 1, kOutline,
                           dx * dx + dz * dz < 4000000.0f ? Rgba::kWhite : kFar);
    }
}
