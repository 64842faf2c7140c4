/*
 * Draws a window of paged name rows in two lists, friends (0) and blocked names (1), and sends the
 * requests that add or delete an entry. m_nTab picks the list that painting, paging and clicks
 * work on, and PageRows gives OnDraw and LButtonUp the same rows, so a click meets what is on
 * screen. Rectangles are stored in the buttons themselves, so whatever moves the window, changes
 * the tab or adds or removes a row has to run Layout afterwards. Deleting takes two steps:
 * AskDelete remembers the entry and has a question asked, and RequestDelete later works from what
 * was remembered.
 */
#include "client/windows/community/friend_list.h"

#include <algorithm>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/character/minimap_canvas.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// (51, 255, 255), packed r, g, b, a from the low byte up.
constexpr int32_t kRowTopFl = 74;
// Row offsets are in unscaled units and pass through ScaleY in RowY: rows start at 74, 104, 134
// and so on below the window's top.
constexpr int32_t kRowPitchFl = 30;
/// The text renderer's mode for a line ending at its rectangle's right edge.
constexpr int32_t kRightAligned = 2;

void ClearMouseMessageFl() {
    GetMouseMessage().Clear();
}

// Builds a separate std::string through the character pointer, so the result does not depend on
// the CString living on.
std::string TextFl(const CString& s) {
    return static_cast<const char*>(s);
}

void PlaceButtonFl(CLogInButton& b, int32_t x, int32_t y, int32_t width, int32_t height) {
    b.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
              static_cast<float>(height));
}

// The three button pictures lie side by side in the sheet, each w wide. With u 0 and w 156 they
// start at 0, 156 and 312, all at height v.
void MakeButtonFl(CLogInButton& b, const char* texture, int32_t u, int32_t v, int32_t w, int32_t h) {
    b.SetTexID(texture);
    b.SetButtonRect(u, v, u + w, v, u + 2 * w, v, w, h);
    b.SetOwnerID(WINDOW_FRIENDLIST);
    b.SetNormal();
}

}  // namespace

// Window.

void CFriendlist::Create() {
    m_TitleImage.SetTexID("vs_title.shd");
    m_Background.SetTexID("vs3.shd");
    m_Background.EnableAlpha();
    m_Background.SetAlpha(m_fAlpha);
    m_Background2.SetTexID("vs4.shd");
    m_CloseButton.SetTexID("close.shd");
    // These three pictures are stacked instead, at heights 0, 72 and 144, each 168 by 72.
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_FRIENDLIST);
    m_CloseButton.SetNormal();
    for (CLogInButton& tab : m_TabButtons) {
        tab.SetOwnerID(WINDOW_FRIENDLIST);
        tab.SetNormal();
    }
    // The title strip is shared with the guild windows, each of which writes its own title over it.
    m_Title.SetText("Friend List");
    m_TabButtons[0].m_Label.SetText("Friends");
    m_TabButtons[1].m_Label.SetText("Blocked");
    // The page arrows are the guild member page's, cut from the same sheet.
    for (CLogInButton* arrow : {&m_PrevButton, &m_NextButton}) {
        arrow->SetTexID("itemupgrade01.shd");
        arrow->SetOwnerID(WINDOW_FRIENDLIST);
    }
    // The two arrows share one area of the sheet: each picture of the next arrow starts 36 to the
    // right of the previous arrow's, 0 against 36 and 72 against 108, and is 34 wide.
    m_PrevButton.SetButtonRect(0, 1991, 0, 1993, 72, 1988, 34, 53);
    m_NextButton.SetButtonRect(36, 1991, 36, 1993, 108, 1988, 34, 53);
    m_PrevButton.SetNormal();
    m_NextButton.SetNormal();
    UpdateLayout(true);
}

// With reset the window is centred on the screen, otherwise it keeps its corner. The frame is
// scaled first because the centring reads m_nWidth and m_nHeight: a 300 wide window on a 1024 wide
// screen lands at x 362.
void CFriendlist::UpdateLayout(bool reset) {
    const GUIState& screen = GetGUIHost().State();
    ScaleFrame(kWidth, kHeight);
    if (reset) {
        m_nX = (screen.width - m_nWidth) / 2;
        m_nY = (screen.height - m_nHeight) / 2;
    }
    Layout();
}

// Derives every rectangle from the window's corner, its size and the scale, so it can be repeated
// at will. The rows of both lists are placed, including those on pages not shown, which is why
// turning a page needs no new layout while adding or removing a row does.
void CFriendlist::Layout() {
    // The drag strip ends where the close button begins; both use FloorScaleX(42), so their edges
    // meet without a rounding gap.
    SetDragArea(m_nWidth - FloorScaleX(42), ScaleY(22));
    PlaceAt(m_TitleImage, m_nX, m_nY, m_nWidth, ScaleY(22));
    PlaceAt(m_Title, m_nX, m_nY, m_nWidth - FloorScaleX(42), ScaleY(22));
    PlaceAt(m_Background, m_nX, m_nY + ScaleY(22), m_nWidth, m_nHeight - ScaleY(22));
    PlaceAt(m_Background2, m_nX, m_nY + ScaleY(22), m_nWidth, m_nHeight - ScaleY(22));
    // The sheet holds one background per tab side by side, each 892 wide: tab 0 is cut from 0, tab
    // 1 from 892.
    m_Background.SetUVRect(m_nTab * 892, 0, 892, 1648);
    PlaceButtonFl(m_CloseButton, m_nX + m_nWidth - FloorScaleX(42), m_nY + 2, ScaleX(42), ScaleY(18));
    for (size_t i = 0; i < m_TabButtons.size(); ++i) {
        const int32_t x = m_nX + ScaleX(8) + static_cast<int32_t>(i) * ScaleX(104);
        PlaceButtonFl(m_TabButtons[i], x, m_nY + ScaleY(30), ScaleX(100), ScaleY(24));
        PlaceAt(m_TabButtons[i].m_Label, x, m_nY + ScaleY(30), ScaleX(100), ScaleY(24));
    }
    const int32_t arrowsY = m_nY + m_nHeight - ScaleY(40);
    PlaceButtonFl(m_PrevButton, m_nX + ScaleX(40), arrowsY, ScaleX(24), ScaleY(24));
    PlaceButtonFl(m_NextButton, m_nX + m_nWidth - ScaleX(64), arrowsY, ScaleX(24), ScaleY(24));
    PlaceAt(m_PageText, m_nX + ScaleX(70), arrowsY, m_nWidth - ScaleX(140), ScaleY(24));
    for (auto& list : m_Lists) {
        for (size_t i = 0; i < list.size(); ++i) {
            // The index within the page decides the height, so entries of different pages share
            // the same places. Only PageRows keeps the hidden ones from being drawn or clicked.
            const int32_t y = RowY(static_cast<int32_t>(i % kRowsPerPage));
            PlaceButtonFl(list[i].deleteButton, m_nX + m_nWidth - ScaleX(28), y, ScaleX(20), ScaleY(20));
            PlaceButtonFl(list[i].whisperButton, m_nX + m_nWidth - ScaleX(52), y, ScaleX(20), ScaleY(20));
        }
    }
}

// The pitch is scaled before it is multiplied, so the rows stay evenly spaced whatever the
// rounding of the scale.
int32_t CFriendlist::RowY(int32_t row) const {
    return m_nY + ScaleY(kRowTopFl) + row * ScaleY(kRowPitchFl);
}

// Does nothing while the exit window is shown. Both tabs go back to page 1, but the chosen tab is
// kept.
void CFriendlist::Open() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_FRIENDLIST);
    m_bShow = true;
    m_Pages = {1, 1};
    GetGameClient().CS_Friendlist_OnOff();
}

// Also called by StartFromAvatar whether or not the window is open. The pending mouse message is
// cleared so that the click which closed the window is not left in it.
bool CFriendlist::Close(bool /*keep*/) {
    m_bShow = false;
    m_Main.MenuProc().RemoveMenu(WINDOW_FRIENDLIST);
    ClearMouseMessageFl();
    return true;
}

void CFriendlist::SetTab(int16_t tab) {
    // Anything other than 1 becomes 0, which keeps m_nTab a valid index into m_Lists and m_Pages.
    m_nTab = tab == 1 ? 1 : 0;
    Layout();
}

// Rounds up, so a partly filled last page counts: with 10 rows a page, 21 entries would give (21 +
// 9) / 10 = 3. An empty list has 0 pages, and NextPage then stays where it is.
int32_t CFriendlist::GetPageCount() const {
    const int32_t entries = static_cast<int32_t>(m_Lists[static_cast<size_t>(m_nTab)].size());
    return (entries + kRowsPerPage - 1) / kRowsPerPage;
}

std::string CFriendlist::PageLabel() const {
    return platform::FormatText("[%d/%d]", GetPage(), GetPageCount());
}

// Returns indexes into the current tab's list, not row numbers on the page. A page beyond the end
// gives no rows.
std::vector<size_t> CFriendlist::PageRows() const {
    std::vector<size_t> rows;
    const size_t size = m_Lists[static_cast<size_t>(m_nTab)].size();
    // Pages count from 1. The maximum keeps a page of 0 from turning into a huge unsigned index.
    const size_t first = static_cast<size_t>(std::max(GetPage() - 1, 0)) * kRowsPerPage;
    for (size_t i = first; i < size && i < first + kRowsPerPage; ++i) rows.push_back(i);
    return rows;
}

void CFriendlist::NextPage() {
    int32_t& page = m_Pages[static_cast<size_t>(m_nTab)];
    if (page < GetPageCount()) ++page;
}

void CFriendlist::PrevPage() {
    int32_t& page = m_Pages[static_cast<size_t>(m_nTab)];
    if (page > 1) --page;
}

// Returns true when the click was used up. Each hit returns at once, so one click triggers at most
// one action.
bool CFriendlist::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    for (size_t i = 0; i < m_TabButtons.size(); ++i) {
        if (m_TabButtons[i].HitTest(x, y)) {
            SetTab(static_cast<int16_t>(i));
            return true;
        }
    }
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    std::vector<FriendRow>& list = m_Lists[static_cast<size_t>(m_nTab)];
    for (size_t index : PageRows()) {
        FriendRow& row = list[index];
        // The same test on the id decides in OnDraw whether the button is drawn, so a row without
        // a positive id neither shows nor answers it.
        if (row.entry.m_nID > 0 && row.deleteButton.HitTest(x, y)) {
            AskDelete(m_nTab, index);
            return true;
        }
        // Whispering is for online friends only; in the blocked tab the button is neither drawn
        // nor clickable.
        if (m_nTab == 0 && row.entry.m_bOnline && row.whisperButton.HitTest(x, y)) {
            WhisperTo(row.entry);
            return true;
        }
    }
    if (m_NextButton.HitTest(x, y)) {
        NextPage();
        return true;
    }
    if (m_PrevButton.HitTest(x, y)) {
        PrevPage();
        return true;
    }
    return false;
}

void CFriendlist::OnDraw() {
    if (!m_bShow) return;
    // A drag moves the window's corner, so the stored rectangles must be renewed before anything
    // is drawn from them.
    if (FollowDrag()) {
        Layout();
    }
    const GUIState& state = GetGUIHost().State();
    m_TitleImage.Draw();
    m_Title.SetColor(255, 255, 255);
    m_Title.DrawText(1);
    m_Background.DrawAlpha();
    m_Background2.Draw();
    m_CloseButton.Update(state.mouseX, state.mouseY);
    for (size_t i = 0; i < m_TabButtons.size(); ++i) {
        CStaticText& label = m_TabButtons[i].m_Label;
        if (static_cast<int16_t>(i) == m_nTab)
            label.SetColor(255, 255, 255);
        else
            label.SetColor(128, 128, 128);
        label.DrawText(1);
    }
    m_PrevButton.Update(state.mouseX, state.mouseY);
    m_NextButton.Update(state.mouseX, state.mouseY);
    m_PageText.SetText(PageLabel());
    m_PageText.DrawText(1);
    std::vector<FriendRow>& list = m_Lists[static_cast<size_t>(m_nTab)];
    for (size_t index : PageRows()) {
        FriendRow& row = list[index];
        const int32_t y = RowY(static_cast<int32_t>(index % kRowsPerPage));
        // One text object serves number, name and status in turn, so place, colour and text have
        // to be set before each drawing.
        PlaceAt(m_RowText, m_nX + ScaleX(10), y, ScaleX(24), ScaleY(20));
        m_RowText.SetColor(255, 255, 255);
        // The number counts through the whole list, so the second page continues where the first
        // one stopped.
        m_RowText.SetText(platform::FormatText("%d.", static_cast<int32_t>(index + 1)));
        m_RowText.DrawText(0);
        if (row.entry.m_nID > 0) row.deleteButton.Update(state.mouseX, state.mouseY);
        PlaceAt(m_RowText, m_nX + ScaleX(36), y, ScaleX(60), ScaleY(20));
        // Blocked names are always white because online state is not shown for them; offline
        // friends are grey. The status text drawn further down keeps the colour chosen here.
        if (m_nTab == 1 || row.entry.m_bOnline)
            m_RowText.SetColor(255, 255, 255);
        else
            m_RowText.SetColor(100, 100, 100);
        m_RowText.SetText(TextFl(row.entry.m_strName));
        m_RowText.DrawText(0);
        if (m_nTab == 1) continue;
        row.whisperButton.Update(state.mouseX, state.mouseY);
        // The place ends right of the name, against the whisper button: "(Rian village)" fills it.
        const int32_t statusLeft = m_nX + ScaleX(96);
        PlaceAt(m_RowText, statusLeft, y, row.whisperButton.GetRectPos().x - ScaleX(2) - statusLeft,
                ScaleY(20));
        m_RowText.SetText(StatusText(row.entry));
        m_RowText.DrawText(kRightAligned);
    }
}

std::string CFriendlist::StatusText(const CFriendEntry& entry) {
    if (!entry.m_bOnline) return "(Off line)";
    // Only the world matters here: the coordinates are passed as 0, 0, so the text does not tell
    // where in that world the friend stands.
    return platform::FormatText("(%s)", MapPlaceName(entry.m_nWorldID, 0, 0));
}

// The lists.

void CFriendlist::StartFromAvatar() {
    ClearList();
    m_Pages = {1, 1};
    m_nTab = 0;
    m_nSelectedList = -1;
    m_nSelected = 0;
    m_strSelectedName = "";
    m_nSelectedID = 0;
    Close(false);
}

void CFriendlist::ClearList() {
    for (auto& list : m_Lists) list.clear();
}

bool CFriendlist::IsFull(int16_t list) {
    // The mask keeps the index at 0 or 1 for any argument; AddFriend turns other list numbers away
    // before asking.
    return m_Lists[static_cast<size_t>(list & 1)].size() >= kMaxEntries;
}

// Adds an entry from a server record, or returns false for an unknown or full list. The two keys
// are stored because RenameFriend finds the entry by them. Duplicates are not looked for.
bool CFriendlist::AddFriend(const struct_Friend_List& record, int16_t list) {
    if (list != 0 && list != 1) return false;
    if (IsFull(list)) return false;
    FriendRow row;
    row.entry.m_nID = record.m_nID;
    row.entry.m_nKey1 = record.m_nKey1;
    row.entry.m_nKey2 = static_cast<int32_t>(record.m_nKey2);
    row.entry.m_strName = record.m_strName;
    MakeButtonFl(row.deleteButton, "guild_info.shd", 0, 1648, 156, 80);
    MakeButtonFl(row.whisperButton, "guild_info_noblend.shd", 0, 1808, 156, 80);
    m_Lists[static_cast<size_t>(list)].push_back(std::move(row));
    // The new row's buttons have no place until this runs.
    Layout();
    return true;
}

// Adds an entry known by name only and counts it as online at once. Unlike AddFriend it fills in
// no keys.
void CFriendlist::AddName(const CString& name, int32_t id, int16_t list) {
    if (list != 0 && list != 1) return;
    FriendRow row;
    row.entry.m_nID = id;
    row.entry.m_strName = name;
    row.entry.m_bOnline = true;
    MakeButtonFl(row.deleteButton, "guild_info.shd", 0, 1648, 156, 80);
    MakeButtonFl(row.whisperButton, "guild_info_noblend.shd", 0, 1808, 156, 80);
    m_Lists[static_cast<size_t>(list)].push_back(std::move(row));
    Layout();
}

// Removes the first entry with exactly this name and returns false when there is none.
bool CFriendlist::RemoveEntry(const CString& name, int16_t list) {
    if (list != 0 && list != 1) return false;
    std::vector<FriendRow>& rows = m_Lists[static_cast<size_t>(list)];
    auto it =
        std::find_if(rows.begin(), rows.end(), [&](const FriendRow& r) { return r.entry.m_strName == name; });
    if (it == rows.end()) return false;
    rows.erase(it);
    // The rows behind the removed one moved up by one index, so their buttons must follow.
    Layout();
    return true;
}

// The pointer leads into the list's own storage and holds only until an entry is added or removed.
CFriendEntry* CFriendlist::FindFriend(const CString& name, int16_t list) {
    if (list != 0 && list != 1) return nullptr;
    for (FriendRow& row : m_Lists[static_cast<size_t>(list)])
        if (row.entry.m_strName == name) return &row.entry;
    return nullptr;
}

// Only the friends list is searched, and both keys must match. No layout is needed, since OnDraw
// reads the name afresh.
void CFriendlist::RenameFriend(int32_t key1, int32_t key2, const CString& name) {
    for (FriendRow& row : m_Lists[0])
        if (row.entry.m_nKey1 == key1 && row.entry.m_nKey2 == key2 && !(row.entry.m_strName == name))
            row.entry.m_strName = name;
}

// Requests.

void CFriendlist::InfoLine(const std::string& text) {
    GetSessionHost().AddInfoLine(0, text, Rgba::kCyan);
}

// The own name and names already listed are refused before anything is sent. The list changes only
// on status 0, the one case that returns true; a status without a message below ends quietly in
// false.
bool CFriendlist::RequestInsert(const CString& name, int16_t list) {
    if (list != 0 && list != 1) return false;
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    if (me && me->GetTAvatar() && me->GetTAvatar()->GetNickname() == name) {
        InfoLine(LoadTextStringCopy(kTextCannotRegisterSelf));
        return false;
    }
    if (IsInList(name, list)) {
        InfoLine(LoadTextStringCopy(kTextAlreadyRegistered));
        return false;
    }
    int32_t friendID = 0;
    // Starting at kNoReply makes a request that never writes the status count as unanswered rather
    // than as success, which is 0.
    uint32_t status = kNoReply;
    GetGameClient().CS_Friendlist_Insert(name, list, friendID, status);
    if (status == 0) {
        AddName(name, 0, list);
        InfoLine(platform::FormatText(LoadTextStringCopy(kTextFriendAdded), TextFl(name)));
        return true;
    }
    if (status == kAlreadyListed) {
        GetSessionHost().AddChatLine(ChatType::kGuild, LoadTextStringCopy(kTextAlreadyRegistered),
                                     std::nullopt, "");
    } else if (status == kNoReply) {
        // No answer: the server may or may not have listed the name, so the list stays as it was.
        GetSessionHost().AddChatLine(ChatType::kSystem, LoadTextStringCopy(kTextConnectionFailed), Rgba::kRed,
                                     "");
    }
    return false;
}

// Copies the name and id instead of relying on the index, because the list may change before the
// question is answered.
void CFriendlist::AskDelete(int16_t list, size_t index) {
    const std::vector<FriendRow>& rows = m_Lists[static_cast<size_t>(list & 1)];
    if (index >= rows.size()) return;
    m_nSelectedList = list;
    m_nSelected = index;
    m_strSelectedName = rows[index].entry.m_strName;
    m_nSelectedID = rows[index].entry.m_nID;
    // The guild page asks the question with the other community questions; it closes this list first.
    m_Main.Families().Guild().AskGuildQuestion(kAskDelete);
}

// Carries out the deletion that AskDelete prepared, and does nothing without a remembered id. The
// local entry goes only once the request reports 0, so a refusal or a missing answer leaves the
// list as it was.
void CFriendlist::RequestDelete() {
    if (m_nSelectedID < 1) return;
    uint32_t status = kNoReply;
    GetGameClient().CS_Friendlist_Delete(m_nSelectedID, m_nTab, status);
    if (status != 0) {
        if (status == kNoReply)
            GetSessionHost().AddChatLine(ChatType::kSystem, LoadTextStringCopy(kTextConnectionFailed),
                                         Rgba::kRed, "");
        return;
    }
    InfoLine(platform::FormatText(LoadTextStringCopy(kTextDeleted), TextFl(m_strSelectedName)));
    RemoveEntry(m_strSelectedName, m_nTab);
    // Forgetting the id keeps a repeated answer from sending the same deletion twice.
    m_nSelectedID = 0;
    // The list was closed for the question, so it is opened again, starting at page 1.
    Open();
}

// The chat box first does what Enter would, which starts the chat input when the click took it away, so
// the whisper to the friend can be typed at once.
void CFriendlist::WhisperTo(const CFriendEntry& entry) {
    // The chat box is reached through its role interface, so this window relies on nothing of it
    // but the two calls below.
    IWhisperTarget& chat = m_Main.RoleOf<IWhisperTarget>(WINDOW_CHATBOX);
    chat.PressEnter();
    chat.SetWhisperTarget(TextFl(entry.m_strName));
}
