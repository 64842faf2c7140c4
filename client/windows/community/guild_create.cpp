/*
 * Runs the window that founds a guild or disbands one, in the mode OpenMode chooses. While a box
 * has the focus, OnDraw copies the console's input line into it, so the fields are filled by
 * drawing and not by key events. OnConfirm checks the input, makes the request and hands the
 * outcome to ApplyResult, which updates the guild window, the avatar's record and the gold, then
 * closes the window unless the name was taken.
 */
#include "client/windows/community/guild_create.h"

#include <algorithm>

#include "client/base/key_state.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "netlib/ole_date_time.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "platform/win_messages.h"

namespace {

// Result codes that get their own text in ApplyResult; a code other than these and 0 ends there as
// a server error.
constexpr uint32_t kNameTakenGc = 121;
constexpr uint32_t kWrongPasswordGc = 122;
constexpr uint32_t kNotAllowedGc = 10;
constexpr uint32_t kMembersLeftGc = 123;

void ClearMouseMessageGc() {
    GetMouseMessage().Clear();
}

// The box is x, y, width, height, and its right and bottom edges lie outside: {20, 80, 100, 20}
// takes x 20 to 119 and y 80 to 99.
bool InsideGc(const std::array<int32_t, 4>& r, int32_t x, int32_t y) {
    return x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3];
}

void PlaceButtonGc(CLogInButton& b, int32_t x, int32_t y, int32_t width, int32_t height) {
    b.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
              static_cast<float>(height));
    PlaceAt(b.m_Label, x, y, width, height);
}

}  // namespace

void CGuildCreate::Create() {
    m_TitleImage.SetTexID("vs_title.shd");
    m_Body.SetTexID("guild_create.shd");
    m_Body.EnableAlpha();
    m_Body.SetAlpha(0.7f);
    m_BodyNoBlend.SetTexID("guild_create_noblend.shd");
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    for (CLogInButton* b : {&m_ConfirmButton, &m_CancelButton}) {
        b->SetTexID("warehouse_money02.shd");
        b->SetButtonRect(0, 392, 308, 392, 616, 392, 308, 80);
    }
    for (CLogInButton* b : {&m_CloseButton, &m_ConfirmButton, &m_CancelButton}) {
        b->SetOwnerID(WINDOW_GUILDCREATE);
        b->SetNormal();
    }
    // This label is the same in both modes. The title and the confirm label depend on the mode and
    // are set in OpenMode.
    m_CancelButton.m_Label.SetTextID(826);
    UpdateLayout(true);
}

void CGuildCreate::UpdateLayout(bool reset) {
    const GUIState& screen = GetGUIHost().State();
    ScaleFrame(kWidth, kHeight);
    if (reset) {
        m_nX = (screen.width - m_nWidth) / 2;
        m_nY = (screen.height - m_nHeight) / 2;
    }
    PlaceAt(m_TitleImage, m_nX, m_nY, m_nWidth, ScaleY(22));
    for (CGUIWindow* body : {&m_Body, &m_BodyNoBlend})
        PlaceAt(*body, m_nX, m_nY + ScaleY(22), m_nWidth, m_nHeight - ScaleY(22));
    PlaceAt(m_Title, m_nX, m_nY, m_nWidth - ScaleX(42), ScaleY(22));
    m_CloseButton.SetRect(static_cast<float>(m_nX + m_nWidth - FloorScaleX(42)), static_cast<float>(m_nY + 2),
                          static_cast<float>(ScaleX(42)), static_cast<float>(ScaleY(18)));
    SetDragArea(m_nWidth - FloorScaleX(42), ScaleY(22));
    // The two boxes are bare rectangles in screen coordinates, used for hit tests and for drawing,
    // so they have to be worked out again whenever the window moves.
    m_NameBox = {m_nX + ScaleX(20), m_nY + ScaleY(80), m_nWidth - ScaleX(40), ScaleY(20)};
    m_PasswordBox = {m_nX + ScaleX(20), m_nY + ScaleY(150), m_nWidth - ScaleX(40), ScaleY(20)};
    PlaceButtonGc(m_ConfirmButton, m_nX + ScaleX(20), m_nY + m_nHeight - ScaleY(40), ScaleX(77), ScaleY(20));
    // The cancel button's 97 is its width of 77 plus the margin of 20, so both buttons keep the
    // same distance from their side.
    PlaceButtonGc(m_CancelButton, m_nX + m_nWidth - ScaleX(97), m_nY + m_nHeight - ScaleY(40), ScaleX(77),
                  ScaleY(20));
}

// Starts with empty fields and no focus, so neither box takes text until it is clicked. An npcID
// above 0 makes OnDraw close the window when that NPC is out of range; 0 or less turns the test
// off.
void CGuildCreate::OpenMode(bool create, int16_t npcID) {
    ClearMouseMessageGc();
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_GUILDCREATE);
    m_bShow = true;
    m_bCreate = create;
    m_nNpcID = npcID;
    m_Title.SetTextID(create ? 795 : 829);
    m_ConfirmButton.m_Label.SetTextID(create ? 827 : 828);
    m_strName.clear();
    WipePassword();
    m_nFocus = kNone;
}

void CGuildCreate::StartFromAvatar() {
    Close(false);
}

// The console line is cleared only when a box has the focus, since otherwise its text does not
// belong to this window. The focus therefore has to be tested before it is reset.
bool CGuildCreate::Close(bool /*keep*/) {
    m_bShow = false;
    m_Main.MenuProc().RemoveMenu(WINDOW_GUILDCREATE);
    // The line may still hold the typed password.
    if (m_nFocus != kNone)
        if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) input->ClearText();
    m_nFocus = kNone;
    m_strName.clear();
    WipePassword();
    ClearMouseMessageGc();
    return true;
}

// Overwrites the characters first, because clear() alone sets the length to zero and need not
// erase them.
void CGuildCreate::WipePassword() {
    std::fill(m_strPassword.begin(), m_strPassword.end(), '\0');
    m_strPassword.clear();
}

// Both boxes read the one console line, so a change of focus empties it; otherwise the next frame
// would copy one box's text into the other. A box that is focused again therefore starts empty.
void CGuildCreate::FocusName() {
    m_nFocus = kName;
    if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) input->ClearText();
}

void CGuildCreate::FocusPassword() {
    m_nFocus = kPassword;
    if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) input->ClearText();
}

void CGuildCreate::TakeTab() {
    CKeyState* keys = m_Main.Keyboard().KeyState();
    if (!keys || !keys->IsKeyMessage(VK_TAB)) return;
    keys->ClearKeyMessage(VK_TAB);
    // Disbanding asks for the password alone.
    if (m_nFocus == kName)
        FocusPassword();
    else if (m_bCreate)
        FocusName();
}

void CGuildCreate::TakeInput(const std::string& line) {
    if (m_nFocus == kName) {
        m_strName = line.size() <= kMaxName ? line : std::string();
    } else if (m_nFocus == kPassword && line.size() <= kPasswordLength) {
        // Wiped first because a shorter line could leave the old password's tail in the buffer.
        WipePassword();
        m_strPassword = line;
    }
}

void CGuildCreate::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return;
    if (m_CloseButton.HitTest(x, y) || m_CancelButton.HitTest(x, y)) {
        Close(false);
        return;
    }
    if (m_ConfirmButton.HitTest(x, y)) {
        OnConfirm();
        return;
    }
    // The name box is a field only when founding; when disbanding it shows the guild's name and
    // ignores clicks.
    if (m_bCreate && InsideGc(m_NameBox, x, y)) {
        FocusName();
        return;
    }
    if (InsideGc(m_PasswordBox, x, y)) FocusPassword();
}

// Shows any message by text ID, the two successes (833 and 834) included. It returns nothing, so a
// check can report and leave in one return statement.
void CGuildCreate::Refuse(int32_t textID) {
    GetErrorMsgWnd().Show(textID, 1);
}

void CGuildCreate::RefuseText(const std::string& text) {
    GetErrorMsgWnd().ShowText(text, 1);
}

void CGuildCreate::OnConfirm() {
    if (!m_bShow) return;
    CGameClient& client = GetGameClient();
    CAvatarEntity* me = client.GetMyAvatarEntity();
    TAvatar* own = me ? me->GetTAvatar() : nullptr;
    TPrivData* p = me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
    if (!own || !p) return;
    // These start values are what ApplyResult sees if the request fills in nothing; disbanding
    // passes neither guildID nor gold to its request.
    uint32_t result = kNoReply;
    int32_t guildID = own->GetGuildID();
    uint64_t gold = 0;
    if (m_bCreate) {
        // The first failing check is the one reported, and the window stays open. Since TakeInput
        // admits at most kPasswordLength bytes, a password that passes has exactly that length.
        if (m_strName.empty()) return Refuse(830);
        if (m_strPassword.empty()) return Refuse(831);
        if (m_strPassword.size() < kPasswordLength) return Refuse(832);
        if (p->GetLevel() < kLevel) return RefuseText(platform::FormatText(LoadTextStringCopy(800), kLevel));
        if (p->GetGold() < kPrice) return Refuse(807);
        client.CS_Guild_Create(CString(m_strName.c_str()), CString(m_strPassword.c_str()), guildID, gold,
                               result);
    } else {
        if (m_strPassword.size() < kPasswordLength) return Refuse(832);
        client.CS_Guild_Delete(CString(m_strPassword.c_str()), result);
    }
    WipePassword();
    ApplyResult(result, guildID, gold);
}

void CGuildCreate::ApplyResult(uint32_t result, int32_t guildID, uint64_t gold) {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TAvatar* own = me ? me->GetTAvatar() : nullptr;
    TPrivData* p = me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
    IGuild& guild = m_Main.Families().Guild();
    switch (result) {
        case 0:
            if (!own || !p) break;
            if (m_bCreate) {
                // The record is put together here from the typed name and the player's own, with
                // the founder as the only member and online. Since master and player share one
                // name, SetGuildInfo marks the player as master.
                struct_Guild_Info info;
                info.m_nGuildID = guildID;
                info.m_strGuildName = m_strName.c_str();
                info.m_strMasterName = own->GetNickname();
                info.m_strNotice = LoadTextStringCopy(876).c_str();
                // Founded now, by the player's clock; the server sends its own dates with the next
                // information.
                info.m_CreateDate = COLEDateTime::GetCurrentTime();
                info.m_NoticeDate = info.m_CreateDate;
                std::vector<struct_Guild_Member> members(1);
                members[0].m_nOnline = 1;
                members[0].m_strName = own->GetNickname();
                guild.SetGuildInfo(members, info);
                p->SetGold(gold);
                own->SetGuildID(guildID);
                own->SetGuildName(info.m_strGuildName);
                Refuse(833);
            } else {
                own->SetGuildID(0);
                guild.ClearGuild();
                Refuse(834);
            }
            break;
        case kNameTakenGc:
            // Another name may be typed: the window stays.
            Refuse(835);
            return;
        case kWrongPasswordGc:
            Refuse(836);
            break;
        case kNotAllowedGc:
            Refuse(837);
            break;
        case kMembersLeftGc:
            RefuseText("You must remove all guild members before disbanding.");
            break;
        default:
            RefuseText("SERVER ERROR");
            break;
    }
    // Closing comes last because it clears m_strName, which the founding branch reads.
    Close(false);
}

void CGuildCreate::OnDraw() {
    if (!m_bShow) return;
    if (m_nNpcID > 0) {
        if (m_Main.Families().NpcInterface().IsNpcOutOfRange(m_nNpcID)) {
            Close(false);
            return;
        }
    }
    if (FollowDrag()) {
        UpdateLayout(false);
    }
    // While the chat is taking input the console line belongs to the chat and must not end up in a
    // box.
    if (m_nFocus != kNone && !m_Main.ChatActions().IsChatInput()) {
        // What was typed up to this frame is the box's before Tab hands the keyboard to the other one.
        if (CConsoleInput* input = GetGUIHost().GetConsoleInput()) TakeInput(input->GetLine());
        TakeTab();
    }
    const GUIState& state = GetGUIHost().State();
    m_TitleImage.Draw();
    m_DrawnFrames = DrawFramePair(m_Body, m_BodyNoBlend);
    m_Title.DrawText(1);
    m_CloseButton.Update(state.mouseX, state.mouseY);
    // One label object serves for all these texts: it is moved, filled and drawn before its next
    // use. dy shifts the text from its box, so -ScaleY(22) puts a caption above it and 0 puts the
    // content inside.
    const auto label = [&](const std::string& text, const std::array<int32_t, 4>& box, int32_t dy) {
        PlaceAt(m_Label, box[0], box[1] + dy, box[2], box[3]);
        m_Label.SetText(text);
        m_Label.DrawText(0);
    };
    label(LoadTextStringCopy(822), m_NameBox, -ScaleY(22));
    if (m_bCreate) {
        label(m_strName, m_NameBox, 0);
        label(LoadTextStringCopy(824) + " " +
                  platform::FormatText(LoadTextStringCopy(825), static_cast<int32_t>(kPrice)),
              m_PasswordBox, ScaleY(40));
    } else {
        label(static_cast<const char*>(m_Main.Families().Guild().Info().m_strGuildName), m_NameBox, 0);
    }
    label(LoadTextStringCopy(823), m_PasswordBox, -ScaleY(22));
    // One asterisk per byte typed; the password itself is not handed to the label.
    label(std::string(m_strPassword.size(), '*'), m_PasswordBox, 0);
    m_ConfirmButton.Update(state.mouseX, state.mouseY);
    m_ConfirmButton.m_Label.DrawText(1);
    m_CancelButton.Update(state.mouseX, state.mouseY);
    m_CancelButton.m_Label.DrawText(1);
    // The help line wraps inside the window: the name's help is longer than a box is wide.
    const auto help = [&](int32_t textID) {
        // At a scale of 1 the help covers 70 to 110 below the password box's top, clear of the
        // price line at 40 to 60.
        PlaceAt(m_Label, m_PasswordBox[0], m_PasswordBox[1] + ScaleY(70), m_PasswordBox[2], ScaleY(40));
        m_Label.SetText(LoadTextStringCopy(textID));
        m_Label.DrawText(3);
    };
    if (InsideGc(m_NameBox, state.mouseX, state.mouseY))
        help(838);
    else if (InsideGc(m_PasswordBox, state.mouseX, state.mouseY))
        help(839);
}
