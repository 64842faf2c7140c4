/*
 * Keeps the client's list of guild members and shows it a page at a time. Drawing and clicking
 * both turn a row into a list position through RowMember, so a click reaches the member drawn in
 * that row. The own rank decides whether remove buttons appear and react. A click on one changes
 * nothing in the list: AskRemove hands the name to the guild owner and raises a question, while
 * RemoveMember does the erasing. The click code takes index 0 for the master, which AddMember
 * provides for by inserting that rank at the front.
 */
#include "client/windows/community/guild_member.h"

#include <algorithm>

#include "client/base/config_settings.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/character/minimap_canvas.h"
#include "client/windows/community/guild_pages.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "platform/text_format.h"

namespace {

std::string TextGm(const CString& s) {
    return static_cast<const char*>(s);
}

}  // namespace

void CGuildMember::Create() {
    m_Back.SetTexID("vs.shd");
    m_Back.EnableAlpha();
    m_Back.SetAlpha(m_fAlpha);
    m_BackNoBlend.SetTexID("vs2.shd");
    for (CLogInButton* b : {&m_NextButton, &m_PrevButton}) b->SetTexID("itemupgrade01.shd");
    // The arrows share the warehouse's tab arrows on the upgrade window's sheet.
    m_PrevButton.SetButtonRect(0, 1991, 0, 1993, 72, 1988, 34, 53);
    // Each frame lies 36 to the right of the previous arrow's matching frame, so the two arrows
    // must be moved on the sheet together.
    m_NextButton.SetButtonRect(36, 1991, 36, 1993, 108, 1988, 34, 53);
    for (size_t i = 0; i < kRowsPerPage; ++i) {
        m_RemoveButtons[i].SetTexID("guild_info.shd");
        // Three frames of 156 by 80 side by side, starting at row 1648, where the page art set in
        // Layout ends.
        m_RemoveButtons[i].SetButtonRect(0, 1648, 156, 1648, 312, 1648, 156, 80);
        m_WhisperButtons[i].SetTexID("guild_info_noblend.shd");
        m_WhisperButtons[i].SetButtonRect(0, 1808, 156, 1808, 312, 1808, 156, 80);
    }
    for (CLogInButton* b : {&m_NextButton, &m_PrevButton}) {
        b->SetOwnerID(WINDOW_GUILD);
        b->SetNormal();
    }
    for (size_t i = 0; i < kRowsPerPage; ++i)
        for (CLogInButton* b : {&m_RemoveButtons[i], &m_WhisperButtons[i]}) {
            b->SetOwnerID(WINDOW_GUILD);
            b->SetNormal();
        }
    Layout();
}

void CGuildMember::ResetLayout(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    Layout();
}

// Places what stays put for a page. The number, name and state labels are missing here because
// OnDraw moves them from row to row.
void CGuildMember::Layout() {
    m_nWidth = ScaleX(kWidth);
    m_nHeight = ScaleY(kHeight);
    PlaceAt(m_Back, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_BackNoBlend, m_nX, m_nY, m_nWidth, m_nHeight);
    // The page's art is the sheet's top, drawn at four times the base size; its buttons sit below it.
    for (CGUIWindow* back : {&m_Back, &m_BackNoBlend}) back->SetUVRect(0, 0, 892, 1648);
    const int32_t bottom = m_nY + m_nHeight - ScaleY(30);
    PlaceAt(m_PrevButton, m_nX + ScaleX(60), bottom, ScaleX(20), ScaleY(20));
    PlaceAt(m_NextButton, m_nX + m_nWidth - ScaleX(80), bottom, ScaleX(20), ScaleY(20));
    // In base units the counter fills the gap between the arrows: the previous one ends at 80, the
    // next one starts at 223 - 80 = 143.
    PlaceAt(m_Counter, m_nX + ScaleX(80), bottom, m_nWidth - ScaleX(160), ScaleY(20));
    for (size_t i = 0; i < kRowsPerPage; ++i) {
        // Rows are 30 apart: row 0 starts at 50 and row 9 at 320, above the arrows at 382. OnDraw
        // repeats this formula for the texts, so the two must change together.
        const int32_t top = m_nY + ScaleY(50 + 30 * static_cast<int32_t>(i));
        PlaceAt(m_RemoveButtons[i], m_nX + m_nWidth - ScaleX(30), top, ScaleX(20), ScaleY(20));
        PlaceAt(m_WhisperButtons[i], m_nX + m_nWidth - ScaleX(54), top, ScaleX(20), ScaleY(20));
    }
}

void CGuildMember::Open() {
    m_bShow = true;
    m_nPage = 1;
    GetGameClient().CS_Guild_Member_State();
}

// Names are not compared with those already listed. Adding a master moves every other member down
// one position, so indexes taken earlier no longer fit.
bool CGuildMember::AddMember(const CString& name, bool online, int32_t rank) {
    if (IsFull()) return false;
    CGuildMemberEntry entry;
    entry.m_strName = name;
    entry.m_nRank = rank;
    entry.m_bOnline = online ? 1 : 0;
    if (rank == kMasterRank)
        m_Members.insert(m_Members.begin(), entry);
    else
        m_Members.push_back(entry);
    return true;
}

bool CGuildMember::RemoveMember(const CString& name) {
    auto it = std::find_if(m_Members.begin(), m_Members.end(),
                           [&](const CGuildMemberEntry& m) { return m.m_strName == name; });
    if (it == m_Members.end()) return false;
    m_Members.erase(it);
    return true;
}

// With the rank back at 1 the remove buttons are gone until SetOwnRank is called again.
void CGuildMember::ClearMembers() {
    m_Members.clear();
    m_nOwnRank = 1;
}

// The pointer leads into the vector, so it must not be kept across a call that adds, removes or
// clears members.
CGuildMemberEntry* CGuildMember::FindMember(const CString& name) {
    for (CGuildMemberEntry& m : m_Members)
        if (m.m_strName == name) return &m;
    return nullptr;
}

// Any non-zero flag is stored as 1; an unknown name changes nothing.
void CGuildMember::SetMemberState(int16_t flag, const CString& name) {
    for (CGuildMemberEntry& m : m_Members)
        if (m.m_strName == name) m.m_bOnline = flag != 0 ? 1 : 0;
}

void CGuildMember::RenameMember(const CString& oldName, const CString& newName) {
    for (CGuildMemberEntry& m : m_Members)
        if (m.m_strName == oldName) m.m_strName = newName;
}

// Rounds up: 23 members give 2 full pages plus 1, so 3, and the full 70 give 7. An empty list
// gives 0.
int32_t CGuildMember::PageCount() const {
    const size_t n = m_Members.size();
    return static_cast<int32_t>(n / kRowsPerPage + (n % kRowsPerPage != 0 ? 1 : 0));
}

std::string CGuildMember::PageCounterText() const {
    return platform::FormatText("[%d/%d]", m_nPage, PageCount());
}

// On page 3, row 4 is index (3 - 1) * 10 + 4 = 24, which exists from 25 members on. The page test
// keeps the unsigned subtraction from wrapping. Rows fill from the top, so callers can stop at the
// first false.
bool CGuildMember::RowMember(size_t row, size_t& index) const {
    if (m_nPage < 1 || row >= kRowsPerPage) return false;
    index = static_cast<size_t>(m_nPage - 1) * kRowsPerPage + row;
    return index < m_Members.size();
}

// Without an avatar no row counts as the player's own.
bool CGuildMember::IsOwn(const CGuildMemberEntry& member) {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me && me->GetTAvatar() && me->GetTAvatar()->GetNickname() == member.m_strName;
}

std::string CGuildMember::StateText(const CGuildMemberEntry& member) {
    if (!member.m_bOnline) return "(Off line)";
    // The player's own place is the minimap's; the others' worlds come with their information.
    if (IsOwn(member)) return platform::FormatText("(%s)", m_Main.Families().MapInfo().CurrentMapName());
    return platform::FormatText("(%s)", MapPlaceName(static_cast<int16_t>(member.m_nWorldID), 0, 0));
}

// The name is handed over rather than the index, so the selection holds if the list shifts before
// the answer. It must be set first, as the text of question 2003 is built from it.
void CGuildMember::AskRemove(size_t index) {
    if (index >= m_Members.size()) return;
    m_Guild.SetSelectedMember(m_Members[index].m_strName);
    m_Guild.AskGuildQuestion(2003);
}

// As the friend list's whisper: the chat box first does what Enter would, so the whisper can be typed at
// once.
void CGuildMember::StartWhisper(size_t index) {
    if (index >= m_Members.size()) return;
    IWhisperTarget& chat = m_Main.RoleOf<IWhisperTarget>(WINDOW_CHATBOX);
    chat.PressEnter();
    chat.SetWhisperTarget(TextGm(m_Members[index].m_strName));
}

void CGuildMember::OnDraw() {
    const GUIState& state = GetGUIHost().State();
    const bool blend = GetConfigSettings().m_bInterfaceBlend;
    if (blend) {
        m_Back.DrawAlpha();
        m_BackNoBlend.Draw();
    } else {
        m_Back.Draw();
    }
    m_PrevButton.Update(state.mouseX, state.mouseY);
    m_NextButton.Update(state.mouseX, state.mouseY);
    m_Counter.SetText(PageCounterText());
    m_Counter.DrawText(1);
    const bool masterView = m_nOwnRank == kMasterRank;
    for (size_t row = 0; row < kRowsPerPage; ++row) {
        size_t index = 0;
        if (!RowMember(row, index)) break;
        const CGuildMemberEntry& m = m_Members[index];
        const int32_t top = m_nY + ScaleY(50 + 30 * static_cast<int32_t>(row));
        // Online members are drawn in 255, 255, 0 and offline ones in a near-black 7, 7, 7.
        const uint8_t level = m.m_bOnline ? 255 : 7;
        const uint8_t blue = m.m_bOnline ? 0 : 7;
        // One set of three labels serves all rows, so each row must place, fill and draw them
        // before the next one starts.
        PlaceAt(m_Number, m_nX + ScaleX(8), top, ScaleX(24), ScaleY(20));
        PlaceAt(m_Name, m_nX + ScaleX(32), top, ScaleX(80), ScaleY(20));
        // The state column runs from 112 to 112 + 53 = 165 in base units, just short of the
        // whisper button at 169.
        PlaceAt(m_State, m_nX + ScaleX(112), top, m_nWidth - ScaleX(170), ScaleY(20));
        // The number is the place in the whole list: the first row of page 2 shows 11.
        m_Number.SetText(platform::FormatText("%d.", static_cast<int32_t>(index + 1)));
        m_Name.SetText(TextGm(m.m_strName));
        m_State.SetText(StateText(m));
        for (CStaticText* t : {&m_Number, &m_Name, &m_State}) {
            t->SetColor(level, level, blue);
            t->DrawText(0);
        }
        // A button left out here is not drawn but keeps its rectangle, which is why OnLButtonUp
        // has to rule out such rows itself.
        if (masterView && m.m_nRank != kMasterRank) m_RemoveButtons[row].Update(state.mouseX, state.mouseY);
        if (!IsOwn(m)) m_WhisperButtons[row].Update(state.mouseX, state.mouseY);
    }
}

// The first button hit ends the search, so one click does at most one thing. Remove buttons are
// looked at only in the master's view.
void CGuildMember::OnLButtonUp(int32_t x, int32_t y) {
    if (m_nOwnRank == kMasterRank) {
        for (size_t row = 0; row < kRowsPerPage; ++row) {
            size_t index = 0;
            if (!RowMember(row, index)) break;
            // The list's first entry is the master, who is never removed.
            if (index == 0) continue;
            if (m_RemoveButtons[row].HitTest(x, y)) {
                AskRemove(index);
                return;
            }
        }
    }
    if (m_NextButton.HitTest(x, y)) {
        // The page stays between 1 and PageCount; at either end the click is used up without
        // effect.
        if (m_nPage < PageCount()) ++m_nPage;
        return;
    }
    if (m_PrevButton.HitTest(x, y)) {
        if (m_nPage > 1) --m_nPage;
        return;
    }
    for (size_t row = 0; row < kRowsPerPage; ++row) {
        size_t index = 0;
        if (!RowMember(row, index)) break;
        // The own row shows no whisper button, so nothing there whispers to oneself.
        if (!IsOwn(m_Members[index]) && m_WhisperButtons[row].HitTest(x, y)) {
            StartWhisper(index);
            return;
        }
    }
}
