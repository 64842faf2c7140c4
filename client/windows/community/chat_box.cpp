#include "client/windows/community/chat_box.h"

#include <algorithm>
#include <cstdio>

#include "client/base/chat_type.h"
#include "client/base/key_state.h"
#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "client/engine/draw_tool.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/windows/community/chat_box_game_host.h"
#include "client/windows/gui_main_game.h"
#include "platform/string_table.h"
#include "platform/win_messages.h"

namespace {

constexpr const char* kSheet = "chat_total.shd";
// The scroll buttons keep their size at every scale: the track is the message area less their 44 pixels.
constexpr int32_t kScrollButtonWidth = 11;
constexpr int32_t kScrollButtonHeight = 22;
constexpr int32_t kThumbWidth = 7;
constexpr int32_t kMinThumbHeight = 8;
// A resize starts once the mouse is this far from its press.
constexpr int32_t kResizeSlack = 5;

void Place(CGUIWindow& part, int32_t x, int32_t y, int32_t w, int32_t h) {
    part.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    part.SetPos(x, y);
    part.SetSize(w, h);
}

// A label is placed by its rectangle alone: its position and size setters take corners.
void PlaceLabel(CStaticText& label, int32_t x, int32_t y, int32_t w, int32_t h) {
    label.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

constexpr Rgba kChatParty{255, 130, 75, 255};
constexpr Rgba kChatShout{255, 100, 255, 255};
constexpr Rgba kChatBigShout{246, 248, 116, 255};
// Trade-request notices typed as a command: a colour of their own, set apart from the chat types.
constexpr Rgba kChatTradeNotice{255, 200, 0, 255};
constexpr int16_t kChatTypeLimit = 10;
// The walk considers at most this many bytes of a message, and a display line holds at most this many.
constexpr size_t kWrapConsidered = 1023;
constexpr size_t kWrapLineBytes = 255;

bool IsLeadByte(char c) {
    return static_cast<uint8_t>(c) >= 0x80;
}

std::string FirstWord(const std::string& text) {
    return text.substr(0, text.find(' '));
}

// The text after the speaker's name, up to the next colon: with the callers' "name : text" form this is
// the said text with its leading blank.
std::string TextAfterName(const std::string& text) {
    size_t blank = text.find(' ');
    if (blank == std::string::npos) return {};
    size_t start = text.find_first_not_of(':', blank + 1);
    if (start == std::string::npos) return {};
    size_t end = text.find(':', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A text cut to a byte limit without leaving half of a double-byte character at its end.
std::string CutToCharacters(const std::string& text, size_t limit) {
    size_t i = 0;
    while (i < text.size()) {
        size_t step = IsLeadByte(text[i]) ? 2 : 1;
        if (i + step > limit || i + step > text.size()) break;
        i += step;
    }
    return text.substr(0, i);
}

}  // namespace

CChatBox::CChatBox(GUI_MainGame& main) : m_pMain(&main) {
    m_pOwnHost = std::make_unique<CChatBoxGameHost>(main, *this);
    m_pHost = m_pOwnHost.get();
    main.SetChatActions(this);
    main.SetHook(FrameHook::ChatFadingList, this);
    Reset();
}

CChatBox::CChatBox(IChatBoxHost& host) : m_pHost(&host) {
    Reset();
}

CChatBox::~CChatBox() {
    if (!m_pMain) return;
    m_pMain->SetChatActions(nullptr);
    m_pMain->SetHook(FrameHook::ChatFadingList, nullptr);
}

void CChatBox::SetHost(IChatBoxHost* host) {
    m_pHost = host ? host : m_pOwnHost.get();
}

void CChatBox::SetStatusOverlay(CTextRender* overlay) {
    if (auto* game = dynamic_cast<CChatBoxGameHost*>(m_pOwnHost.get())) game->SetStatusOverlay(overlay);
}

void CChatBox::SetWarp(std::unique_ptr<IGMWarp> warp) {
    if (auto* game = dynamic_cast<CChatBoxGameHost*>(m_pOwnHost.get())) game->SetWarp(std::move(warp));
}

void CChatBox::Reset() {
    m_Messages.clear();
    m_nViewPos = 0;
    m_MessageHistory.clear();
    m_WhisperHistory.clear();
    m_nMessageCursor = m_nWhisperCursor = 0;
    m_FadingList.ResetContent();
    m_strTypedMessage.clear();
    m_strTypedRecipient.clear();
    m_nFocus = Focus::None;
    m_bChatInput = false;
    m_nChatMode = 0;
    m_nExtraWidth = 0;
    m_nVisibleLines = kMinVisibleLines;
}

CChatFiltering& CChatBox::WordFilter() {
    if (!m_bWordFilterLoaded) {
        m_bWordFilterLoaded = true;
        m_WordFilter.Load();
    }
    return m_WordFilter;
}

void CChatBox::Create() {
    Reset();
    m_Question.Create();
    // The frame images and buttons, all from one sheet.
    static constexpr std::array<std::array<int32_t, 4>, 5> kFramePieces{{
        {1440, 0, 11, 128},  // scroll track
        {0, 0, 512, 20},     // header under the tabs and the title bar
        {0, 24, 512, 24},    // input row
        {0, 52, 256, 16},    // back of an input box
        {1456, 0, 16, 16},   // resize handle
    }};
    for (size_t i = 0; i < m_Frames.size(); ++i) {
        CGUIWindow& frame = m_Frames[i];
        frame.SetTexID(kSheet);
        const auto& piece = kFramePieces[i];
        frame.SetUVRect(piece[0], piece[1], piece[2], piece[3]);
        frame.EnableAlpha();
    }
    m_Frames[kResizeHandle].SetAlpha(m_fAlpha);
    static constexpr int32_t kTabText[4] = {201, 202, 203, 204};
    for (size_t i = 0; i < m_Tabs.size(); ++i) {
        m_Tabs[i].SetTexID(kSheet);
        m_Tabs[i].SetButtonRect(0, 72, 48, 72, 96, 72, 47, 20);
        m_TabLabels[i].SetText(LoadTextStringCopy(kTabText[i]));
        m_TabLabels[i].SetColor(250, 250, 250);
    }
    m_TitleBar.SetTexID(kSheet);
    m_TitleBar.SetButtonRect(0, 0, 0, 0, 0, 0, 512, 20);
    m_CloseButton.SetTexID(kSheet);
    m_CloseButton.SetButtonRect(144, 72, 160, 72, 176, 72, 16, 16);
    m_OpenTabs.SetTexID(kSheet);
    m_OpenTabs.SetButtonRect(192, 72, 206, 72, 220, 72, 14, 20);
    m_CloseTabs.SetTexID(kSheet);
    m_CloseTabs.SetButtonRect(234, 72, 248, 72, 262, 72, 14, 20);
    m_Send.SetTexID(kSheet);
    m_Send.SetButtonRect(280, 72, 324, 72, 368, 72, 44, 20);
    m_SendLabel.SetText("Send");
    m_SendLabel.SetColor(250, 250, 250);
    m_ScrollUp.SetTexID(kSheet);
    m_ScrollUp.SetButtonRect(1392, 0, 1392, 0, 1392, 0, 44, 88);
    m_ScrollDown.SetTexID(kSheet);
    m_ScrollDown.SetButtonRect(1392, 100, 1392, 100, 1392, 100, 44, 88);
    m_Thumb.SetTexID(kSheet);
    m_Thumb.SetButtonRect(1400, 192, 1400, 192, 1400, 192, 28, 4);
    for (CLogInButton* b : {&m_Tabs[0], &m_Tabs[1], &m_Tabs[2], &m_Tabs[3], &m_TitleBar, &m_CloseButton,
                            &m_OpenTabs, &m_CloseTabs, &m_Send, &m_ScrollUp, &m_ScrollDown, &m_Thumb})
        b->SetOwnerID(WINDOW_CHATBOX);
    m_MessageBox.SetFocus(false, 0);
    m_WhisperBox.SetFocus(false, 0);
    UpdateLayout(true);
}

void CChatBox::UpdateLayout(bool reset) {
    m_nBaseWidth = ScaleX(348.0f);
    m_nInputHeight = ScaleY(24.0f);
    m_nLineHeight = GetGUIHost().MeasureText("").cy + 4;
    m_nListHeight = ScaleY(20.0f) + m_nVisibleLines * m_nLineHeight;
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        m_nX = 0;
        m_nBottom = state.height - FloorScaleY(61.0f);
    }
    m_FadingList.SetRect(static_cast<float>(ScaleX(10.0f)), static_cast<float>(ScaleY(150.0f)),
                         static_cast<float>(ScaleX(256.0f)), static_cast<float>(ScaleY(18.0f)));
    PlaceParts();
}

// The tab bar and the title bar lie on a header above the message area, the scroll bar along its left
// edge where the lines leave room, the two input boxes and the Send button in the row below it.
void CChatBox::PlaceParts() {
    const int32_t width = Width();
    const int32_t top = m_nBottom - m_nListHeight;
    const int32_t header = HeaderHeight();
    const int32_t headerTop = top - header;
    const int32_t tabWidth = ScaleX(47.0f);
    const int32_t tabsLeft = m_nX + ScaleX(14.0f);
    for (size_t i = 0; i < m_Tabs.size(); ++i) {
        const int32_t x = tabsLeft + static_cast<int32_t>(i) * tabWidth;
        Place(m_Tabs[i], x, headerTop, tabWidth, header);
        PlaceLabel(m_TabLabels[i], x, headerTop + 2, tabWidth, header - 2);
    }
    const int32_t toggleWidth = ScaleX(14.0f);
    Place(m_CloseTabs, tabsLeft + 4 * tabWidth, headerTop, toggleWidth, header);
    Place(m_OpenTabs, tabsLeft, headerTop, toggleWidth, header);
    const int32_t button = ScaleX(16.0f);
    const int32_t right = m_nX + width;
    Place(m_Frames[kResizeHandle], right - button - 2, headerTop + 2, button, ScaleY(16.0f));
    Place(m_CloseButton, right - 2 * button - 4, headerTop + 2, button, ScaleY(16.0f));
    const int32_t titleLeft = (m_bTabsOpen ? tabsLeft + 4 * tabWidth : tabsLeft) + toggleWidth;
    Place(m_TitleBar, titleLeft, headerTop, std::max(right - 2 * button - 4 - titleLeft, 0), header);
    Place(m_Frames[kHeader], m_nX, headerTop, width, header);

    Place(m_ScrollUp, m_nX + 1, top, kScrollButtonWidth, kScrollButtonHeight);
    Place(m_ScrollDown, m_nX + 1, m_nBottom - kScrollButtonHeight, kScrollButtonWidth, kScrollButtonHeight);
    Place(m_Frames[kScrollTrack], m_nX + 1, top + kScrollButtonHeight, kScrollButtonWidth,
          std::max(m_nListHeight - 2 * kScrollButtonHeight, 0));

    const int32_t fieldTop = m_nBottom + ScaleY(4.0f);
    const int32_t fieldHeight = std::max(m_nInputHeight - ScaleY(8.0f), 1);
    const int32_t sendWidth = ScaleX(44.0f);
    Place(m_Frames[kInputRow], m_nX, m_nBottom, width, m_nInputHeight);
    Place(m_WhisperBox, tabsLeft, fieldTop, ScaleX(80.0f), fieldHeight);
    const int32_t messageLeft = m_nX + ScaleX(100.0f);
    Place(m_MessageBox, messageLeft, fieldTop, std::max(right - sendWidth - ScaleX(8.0f) - messageLeft, 1),
          fieldHeight);
    Place(m_Send, right - sendWidth - ScaleX(4.0f), m_nBottom + ScaleY(2.0f), sendWidth,
          std::max(m_nInputHeight - ScaleY(4.0f), 1));
    PlaceLabel(m_SendLabel, right - sendWidth - ScaleX(4.0f), m_nBottom + ScaleY(4.0f), sendWidth,
               std::max(m_nInputHeight - ScaleY(6.0f), 1));
    UpdateScrollThumb();
}

int32_t CChatBox::HeaderHeight() const {
    return ScaleY(20.0f);
}

void CChatBox::UpdateScrollThumb() {
    const int32_t trackTop = m_nBottom - m_nListHeight + kScrollButtonHeight;
    const int32_t track = std::max(m_nListHeight - 2 * kScrollButtonHeight, 0);
    const int32_t count = static_cast<int32_t>(m_Messages.size());
    int32_t top = trackTop;
    int32_t height = track;
    // The thumb covers the shown lines' share of the track, at their place in the list.
    if (count > m_nVisibleLines) {
        height = std::clamp(track * m_nVisibleLines / count, std::min(kMinThumbHeight, track), track);
        const int32_t first = std::max(m_nViewPos - m_nVisibleLines, 0);
        top = trackTop + (track - height) * first / std::max(count - m_nVisibleLines, 1);
    }
    Place(m_Thumb, m_nX + 3, top, kThumbWidth, height);
}

void CChatBox::Open() {
    if (m_pMain && m_pMain->IsShown(WINDOW_EXIT)) return;
    m_bShow = true;
    if (m_pMain) m_pMain->MenuProc().PushMenu(WINDOW_CHATBOX);
    if (!IsOtherInputActive())
        if (CConsoleInput* console = GetGUIHost().GetConsoleInput())
            console->SetInputLimit(kMessageInput, false);
    m_nViewPos = static_cast<int32_t>(m_Messages.size());
    UpdateScrollThumb();
}

bool CChatBox::Close(bool /*keep*/) {
    m_bShow = false;
    if (m_pMain) m_pMain->MenuProc().RemoveMenu(WINDOW_CHATBOX);
    EndChatInput();
    m_bMoving = m_bResizing = m_bThumbDrag = false;
    return true;
}

bool CChatBox::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    int32_t right = m_nX + m_nBaseWidth + m_nExtraWidth;
    int32_t top = m_nBottom - m_nListHeight - HeaderHeight();
    return x >= m_nX && x < right && y >= top && y < m_nBottom + m_nInputHeight;
}

void CChatBox::RunFrameHook() {
    m_FadingList.m_nOriginX = FadingListLeft();
    m_FadingList.Draw();
}

int32_t CChatBox::FadingListLeft() {
    const int32_t left = ScaleX(10.0f);
    if (!m_pMain) return left;
    // The buff strip's icons down the left edge would cover the start of the lines beside them: while
    // any stands there the lines start right of them.
    const int32_t top = m_FadingList.m_nOriginY;
    const int32_t icons = m_pMain->Families().ItemBuff().IconsRightIn(top, top + m_FadingList.Height());
    return icons > 0 ? std::max(left, icons + ScaleX(4.0f)) : left;
}

bool CChatBox::WaitsForLine() {
    return m_bShow;
}

bool CChatBox::TakeLine(const std::string& line) {
    SendChat(line);
    return false;
}

void CChatBox::SetChatInput(bool on) {
    if (on) {
        if (!IsOtherInputActive()) m_bChatInput = true;
        return;
    }
    EndChatInput();
}

void CChatBox::StartChatInput(const std::string& text) {
    if (IsOtherInputActive()) return;
    m_bChatInput = true;
    FocusBox(Focus::Message);
    m_strTypedMessage = CutToCharacters(text, kMaxInput);
    if (text.empty()) return;
    if (CConsoleInput* console = GetGUIHost().GetConsoleInput()) console->SetString(m_strTypedMessage);
}

void CChatBox::StartWhisperNameInput() {
    if (IsOtherInputActive()) return;
    m_bChatInput = true;
    FocusBox(Focus::WhisperName);
}

void CChatBox::FocusBox(Focus focus) {
    if (m_nFocus == focus) return;
    m_nFocus = focus;
    m_MessageBox.SetFocus(focus == Focus::Message, 0);
    m_WhisperBox.SetFocus(focus == Focus::WhisperName, 0);
    if (focus == Focus::Message) m_strTypedMessage.clear();
    // The box that takes the keyboard starts from an empty line. The message line may run past what the
    // box shows; the box keeps, and Enter sends, what it showed last.
    if (focus != Focus::None)
        if (CConsoleInput* console = GetGUIHost().GetConsoleInput())
            console->SetInputLimit(focus == Focus::Message ? kMessageInput : kWhisperNameInput, false);
}

void CChatBox::EndChatInput() {
    m_bChatInput = false;
    m_nFocus = Focus::None;
    m_MessageBox.SetFocus(false, 0);
    m_WhisperBox.SetFocus(false, 0);
    m_strTypedMessage.clear();
}

void CChatBox::SetChatMode(int32_t mode) {
    if (mode < 0 || mode > 3) return;
    m_nChatMode = mode;
}

void CChatBox::ReplyToLastWhisper() {
    if (m_strLastWhisperPartner.empty()) return;
    if (!SetWhisperTarget(m_strLastWhisperPartner)) return;
    StartChatInput("");
}

bool CChatBox::SetWhisperTarget(const std::string& name) {
    if (name.size() > kMaxWhisperName) {
        // A cut name could be another player's: the whisper goes nowhere rather than to the wrong one.
        AddChatMessage(ChatType::kWhisper, LoadTextStringCopy(397), std::nullopt, "");
        return false;
    }
    m_strTypedRecipient = name;
    m_nChatMode = 1;
    // The box that has the keyboard shows the line: the name goes there too, or the next frame drops it.
    if (m_nFocus == Focus::WhisperName)
        if (CConsoleInput* console = GetGUIHost().GetConsoleInput()) console->SetString(name);
    return true;
}

std::string CChatBox::GetChatName(const std::string& nickname) {
    return m_pHost->IsGMNickname(nickname) ? "[GM]" + nickname : nickname;
}

void CChatBox::SendChat(const std::string& typed) {
    // Enter finishes the guild creation window's field, not a chat line.
    if (m_pHost->IsGuildCreationTyping()) return;
    if (m_nFocus == Focus::WhisperName) {
        // The box's copy of the line is the recipient; Enter only keeps it and goes on to the message.
        if (typed.size() <= kMaxInput) m_strTypedRecipient = typed;
        if (!m_strTypedRecipient.empty()) AddWhisperNameHistory(m_strTypedRecipient);
        StartChatInput("");
        return;
    }
    if (m_nFocus != Focus::Message) {
        // The own stand's shop-name box or price box holds the keyboard instead of the chat line; the Enter
        // that finishes them leaves the chat line as it was.
        if (!m_pHost->StandTakesLine()) StartChatInput("");
        return;
    }
    std::string text = CutToCharacters(typed, kMaxInput);
    if (text.empty()) {
        // An empty Enter pays for the shout being asked about, or else ends the input.
        if (m_Question.IsShow()) {
            int16_t purpose = m_Question.GetBoxID();
            std::string kept = m_Question.GetUserText();
            m_Question.Close();
            m_pHost->OnQuestionAnswer(purpose, CInQuestBox::kFirst, kept);
            return;
        }
        EndChatInput();
        return;
    }
    std::optional<std::string> balloon = m_pHost->OwnBalloonText();
    if (!balloon) return;
    // A line equal to the one still over the own head is not sent twice.
    if (*balloon != text) {
        AddMessageHistory(text);
        m_pHost->ProcessChatLine(m_strTypedRecipient, text);
    }
    m_strTypedMessage.clear();
}

void CChatBox::PressEnter() {
    const std::string typed = m_nFocus == Focus::WhisperName ? m_strTypedRecipient : m_strTypedMessage;
    // Enter empties the line it hands over; a line another window's field is typing is not the chat's.
    if (m_nFocus != Focus::None)
        if (CConsoleInput* console = GetGUIHost().GetConsoleInput()) console->ClearText();
    SendChat(typed);
}

void CChatBox::AddChatMessage(ChatType type, const std::string& text, std::optional<Rgba> given,
                              const std::string& name) {
    if (static_cast<int16_t>(type) < 0 || static_cast<int16_t>(type) >= kChatTypeLimit) return;
    const uint8_t* rgba = given ? given->data() : nullptr;
    std::string speaker = name;
    Rgba colour = Rgba::kWhite;
    switch (type) {
        case ChatType::kNormal:
            if (rgba) colour = {rgba[0], rgba[1], rgba[2], 255};
            break;
        case ChatType::kWhisper:
            colour = Rgba::kGreen;
            break;
        case ChatType::kParty:
        case ChatType::kPartyNotice:
            colour = kChatParty;
            break;
        case ChatType::kGuild:
        case ChatType::kUnused:
            colour = Rgba::kCyan;
            break;
        case ChatType::kShout:
            colour = kChatShout;
            break;
        case ChatType::kBigShout:
            colour = kChatBigShout;
            break;
        case ChatType::kTradeNotice:
            colour = kChatTradeNotice;
            break;
        case ChatType::kSystem:
            if (given) colour = *given;
            break;
    }
    if (type == ChatType::kWhisper || type == ChatType::kParty || type == ChatType::kGuild ||
        type == ChatType::kSystem || type == ChatType::kPartyNotice || type == ChatType::kUnused)
        m_FadingList.AddString(text, rgba);

    bool nameClick = false;
    std::string first = FirstWord(text);
    bool balloonStep = type == ChatType::kNormal || type == ChatType::kShout || type == ChatType::kBigShout ||
                       (type == ChatType::kParty && !first.empty() && m_pHost->IsPartyMemberName(first)) ||
                       (type == ChatType::kGuild && !first.empty());
    if (balloonStep && !first.empty()) {
        std::string said = TextAfterName(text);
        if (!said.empty() && m_pHost->ShowBalloon(first, said, type)) {
            speaker = first;
            nameClick = true;
        }
    }
    PushLines(type, text, WrapText(text), colour, nameClick, speaker, CurrentStamp());
}

std::string CChatBox::CurrentStamp() {
    auto [hour, minute] = m_pHost->ClockTime();
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d]", hour, minute);
    return stamp;
}

int32_t CChatBox::WrapWidth() {
    int32_t width = ScaleX(265.0f) + m_nExtraWidth;
    if (m_pHost->TimestampsOn()) width -= GetGUIHost().TextWidth(CurrentStamp());
    return width;
}

std::vector<std::string> CChatBox::WrapText(const std::string& text) {
    CGUIHost& gui = GetGUIHost();
    int32_t width = WrapWidth();
    if (gui.TextWidth(text) <= width && text.size() <= kWrapLineBytes) return {text};

    std::vector<std::string> lines;
    std::string line;
    size_t end = std::min(text.size(), kWrapConsidered);
    for (size_t i = 0; i < end && static_cast<int32_t>(lines.size()) < kMaxWrapLines;) {
        size_t step = IsLeadByte(text[i]) ? 2 : 1;
        // A lead byte without its second byte inside the considered text is no character.
        if (i + step > end) break;
        if (line.size() + step > kWrapLineBytes) {
            lines.push_back(std::move(line));
            line.clear();
            continue;
        }
        // A continuation line does not start with the blank it was broken at.
        if (line.empty() && !lines.empty() && text[i] == ' ') {
            i += step;
            continue;
        }
        line.append(text, i, step);
        i += step;
        if (gui.MeasureText(line).cx <= width) continue;
        // A line grown too wide breaks at its last blank, so a word that fits a line moves to the next one
        // whole; a word wider than a whole line keeps the character that made it too wide.
        const size_t blank = line.rfind(' ');
        if (blank != std::string::npos && line.find_first_not_of(' ') < blank) {
            std::string rest = line.substr(blank + 1);
            line.erase(line.find_last_not_of(' ', blank) + 1);
            lines.push_back(std::move(line));
            line = std::move(rest);
        } else {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty() && static_cast<int32_t>(lines.size()) < kMaxWrapLines) lines.push_back(std::move(line));
    if (lines.empty()) lines.emplace_back();
    return lines;
}

void CChatBox::PushLines(ChatType type, const std::string& text, const std::vector<std::string>& lines,
                         const Rgba& colour, bool nameClick, const std::string& speaker,
                         const std::string& stamp) {
    bool gm = m_pHost->IsGMNickname(speaker);
    for (size_t i = 0; i < lines.size(); ++i) {
        ChatMessageLine record;
        record.firstLine = i == 0;
        record.text = lines[i];
        record.type = type;
        record.colour = colour;
        record.nameClick = nameClick;
        record.speaker = speaker;
        record.fullText = i == 0 ? text : std::string();
        record.gm = gm;
        record.stamp = stamp;
        m_Messages.push_back(std::move(record));
        if (m_Messages.size() == 1) {
            m_nViewPos = 1;
        } else if (m_Messages.size() <= kMaxMessages) {
            ScrollDown();
        } else {
            m_Messages.pop_front();
            m_nViewPos = static_cast<int32_t>(m_Messages.size());
        }
    }
}

void CChatBox::ScrollDown() {
    if (m_nViewPos < static_cast<int32_t>(m_Messages.size())) ++m_nViewPos;
}

void CChatBox::ScrollUp() {
    if (m_nViewPos - m_nVisibleLines > 0) --m_nViewPos;
}

void CChatBox::ScrollTo(int32_t y) {
    int32_t count = static_cast<int32_t>(m_Messages.size());
    if (count == 0) return;
    int32_t trackTop = m_nBottom - m_nListHeight + 22;
    int32_t trackHeight = std::max(m_nListHeight - 44, 1);
    int32_t pos = (y - trackTop) * count / trackHeight + 1;
    m_nViewPos = std::clamp(pos, std::min(m_nVisibleLines, count), count);
}

void CChatBox::ResizeTo(int32_t mouseX, int32_t mouseY) {
    int32_t frame = ScaleY(20.0f);
    int32_t height = m_nBottom - std::max(mouseY, 10);
    height = std::clamp(height, frame + kMinVisibleLines * m_nLineHeight,
                        frame + kMaxVisibleLines * m_nLineHeight);
    // The frame is not a line: counting it would let the box grow past 20 lines and never shrink to 4.
    m_nVisibleLines = std::clamp((height - frame) / m_nLineHeight, kMinVisibleLines, kMaxVisibleLines);
    int32_t extra = 0;
    if (mouseX > m_nX + m_nBaseWidth)
        extra = std::min((mouseX - m_nX - m_nBaseWidth) / 20 * 20, kMaxExtraWidth);
    bool widthChanged = extra != m_nExtraWidth;
    if (!widthChanged && m_nListHeight == m_nLineHeight * m_nVisibleLines + frame) return;
    m_nExtraWidth = extra;
    UpdateLayout(false);
    m_strTypedMessage.clear();
    if (m_nFocus == Focus::Message)
        if (CConsoleInput* console = GetGUIHost().GetConsoleInput()) console->ClearText();
    if (widthChanged) RewrapMessages();
}

void CChatBox::RewrapMessages() {
    // The messages are added again at the new width as plain lines: no balloon is shown again, so no line
    // keeps a name to whisper to, and a normal line is white whatever colour it was added in. Each keeps
    // the stamp of the moment it was first added: restamped, every line would read the time of the resize.
    // The histories start over, the fading list holds again what the rebuilt list gives it, and the view
    // ends on the newest line as it does after adding.
    std::vector<ChatMessageLine> firsts;
    for (const ChatMessageLine& line : m_Messages)
        if (line.firstLine) firsts.push_back(line);
    m_Messages.clear();
    m_nViewPos = 0;
    m_MessageHistory.clear();
    m_WhisperHistory.clear();
    m_nMessageCursor = m_nWhisperCursor = 0;
    m_FadingList.ResetContent();
    for (const ChatMessageLine& first : firsts) {
        const ChatType type = first.type;
        if (type == ChatType::kWhisper || type == ChatType::kParty || type == ChatType::kGuild ||
            type == ChatType::kSystem || type == ChatType::kPartyNotice)
            m_FadingList.AddString(first.fullText, first.colour.data());
        const Rgba colour = type == ChatType::kNormal ? Rgba::kWhite : first.colour;
        PushLines(type, first.fullText, WrapText(first.fullText), colour, false, first.speaker, first.stamp);
    }
}

namespace {

// The cursor steps one entry towards the new end, so Up walks back from where the player left it; only a
// history past its limit drops the oldest entry and puts the cursor on the newest.
void AddToHistory(std::vector<std::string>& history, size_t& cursor, size_t limit, const std::string& entry) {
    history.push_back(entry);
    if (history.size() == 1) {
        cursor = 0;
    } else if (history.size() <= limit) {
        cursor = std::min(cursor + 1, history.size() - 1);
    } else {
        history.erase(history.begin());
        cursor = history.size() - 1;
    }
}

}  // namespace

void CChatBox::AddMessageHistory(const std::string& text) {
    AddToHistory(m_MessageHistory, m_nMessageCursor, kMaxMessageHistory, text);
}

void CChatBox::AddWhisperNameHistory(const std::string& name) {
    AddToHistory(m_WhisperHistory, m_nWhisperCursor, kMaxWhisperHistory, name);
}

std::vector<std::string>& CChatBox::FocusedHistory() {
    return m_nFocus == Focus::WhisperName ? m_WhisperHistory : m_MessageHistory;
}

size_t& CChatBox::FocusedCursor() {
    return m_nFocus == Focus::WhisperName ? m_nWhisperCursor : m_nMessageCursor;
}

std::optional<std::string> CChatBox::HistoryUp() {
    std::vector<std::string>& history = FocusedHistory();
    if (m_nFocus == Focus::None || history.empty()) return std::nullopt;
    size_t& cursor = FocusedCursor();
    std::string shown = history[cursor];
    if (cursor > 0) --cursor;
    (m_nFocus == Focus::WhisperName ? m_strTypedRecipient : m_strTypedMessage) = shown;
    return shown;
}

std::optional<std::string> CChatBox::HistoryDown() {
    std::vector<std::string>& history = FocusedHistory();
    if (m_nFocus == Focus::None || history.empty()) return std::nullopt;
    size_t& cursor = FocusedCursor();
    if (cursor + 1 < history.size()) ++cursor;
    std::string shown = history[cursor];
    (m_nFocus == Focus::WhisperName ? m_strTypedRecipient : m_strTypedMessage) = shown;
    return shown;
}

void CChatBox::OnRButtonUp(int32_t x, int32_t y) {
    if (m_Messages.empty() || x < m_nX || x >= m_nX + 300 || y > m_nBottom || y < m_nBottom - m_nListHeight)
        return;
    auto it = m_Messages.begin();
    std::advance(it, std::max(m_nViewPos, 1) - 1);
    for (int32_t k = 0; k < m_nVisibleLines; ++k) {
        TextSize size = GetGUIHost().MeasureText(it->text);
        int32_t top = m_nBottom - 32 - k * m_nLineHeight;
        if (x >= m_nX + 10 && x < m_nX + 10 + size.cx && y >= top && y < top + size.cy && it->nameClick &&
            !it->speaker.empty()) {
            SetWhisperTarget(it->speaker);
            return;
        }
        if (it == m_Messages.begin()) break;
        --it;
    }
}

void CChatBox::AskShoutCost(int16_t purpose, const std::string& question, const std::string& text) {
    m_Question.SetMessage(question, 2);
    m_Question.SetBoxID(purpose, 0.0f);
    m_Question.SetUserText(text);
}

void CChatBox::PollQuestionBox() {
    if (!m_Question.IsShow()) return;
    int16_t purpose = m_Question.GetBoxID();
    int16_t answer = m_Question.CheckResult();
    if (answer == CInQuestBox::kNoAnswer) return;
    std::string kept = m_Question.GetUserText();
    m_Question.Close();
    m_pHost->OnQuestionAnswer(purpose, answer, kept);
}

void CChatBox::OnLButtonUp(int32_t x, int32_t y) {
    Click(x, y);
}

bool CChatBox::Click(int32_t x, int32_t y) {
    if (m_Question.IsShow()) {
        int16_t purpose = m_Question.GetBoxID();
        std::string kept = m_Question.GetUserText();
        int16_t answer = m_Question.OnLButtonUp(x, y);
        if (answer == CInQuestBox::kNoAnswer) return false;
        m_pHost->OnQuestionAnswer(purpose, answer, kept);
        return true;
    }
    if (!m_bShow) return false;
    if (m_bTabsOpen)
        for (size_t i = 0; i < m_Tabs.size(); ++i)
            if (m_Tabs[i].HitTest(x, y)) {
                SetChatMode(static_cast<int32_t>(i));
                return true;
            }
    if (m_bTabsOpen ? m_CloseTabs.HitTest(x, y) : m_OpenTabs.HitTest(x, y)) {
        m_bTabsOpen = !m_bTabsOpen;
        PlaceParts();
        return true;
    }
    if (m_Send.HitTest(x, y)) {
        const std::string typed = m_nFocus == Focus::WhisperName ? m_strTypedRecipient : m_strTypedMessage;
        if (CConsoleInput* console = GetGUIHost().GetConsoleInput()) console->ClearText();
        SendChat(typed);
        return true;
    }
    if (m_TitleBar.HitTest(x, y) || m_Frames[kResizeHandle].HitTest(x, y)) return true;
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    if (m_WhisperBox.HitTest(x, y)) {
        StartWhisperNameInput();
        return true;
    }
    if (m_MessageBox.HitTest(x, y)) {
        if (m_nFocus != Focus::Message) StartChatInput("");
        return true;
    }
    if (m_ScrollDown.HitTest(x, y)) {
        ScrollDown();
        return true;
    }
    if (m_ScrollUp.HitTest(x, y)) {
        ScrollUp();
        return true;
    }
    if (m_Frames[kScrollTrack].HitTest(x, y)) {
        ScrollTo(y);
        return true;
    }
    return false;
}

void CChatBox::OnDraw() {
    PollQuestionBox();
    if (m_pMain)
        if (CKeyState* keys = m_pMain->Keyboard().KeyState()) ProcessHistoryKeys(*keys);
    MirrorInputLine();
    DrawFrame();
    DrawLines();
    const GUIState& s = GetGUIHost().State();
    m_ScrollUp.Update(s.mouseX, s.mouseY);
    m_ScrollDown.Update(s.mouseX, s.mouseY);
    // Placed for what scrolled since the last frame too, so the thumb never lags a frame behind the lines.
    UpdateScrollThumb();
    m_Thumb.Update(s.mouseX, s.mouseY);
    DrawInputBoxes();
    DrawButtons();
    ProcessDrag();
    UpdateScrollThumb();
    if (m_Question.IsShow()) m_Question.OnDraw();
}

void CChatBox::DrawFrame() {
    const int32_t top = m_nBottom - m_nListHeight;
    const int32_t right = m_nX + Width();
    CDrawTool tool;
    tool.FillRect(m_nX, top, right, m_nBottom, 0, 0, 0, 125);
    tool.DrawRect(m_nX, top, right, m_nBottom, 220, 176, 138, 125, 1.0f);
    for (size_t i : {kHeader, kInputRow, kScrollTrack}) m_Frames[i].DrawAlpha();
}

void CChatBox::MirrorInputLine() {
    if (m_nFocus == Focus::None) return;
    CConsoleInput* console = GetGUIHost().GetConsoleInput();
    if (!console) return;
    std::string line = console->GetInputText();
    // A line past what the box holds is not copied: the box keeps what it showed last.
    if (line.size() > kMaxInput) return;
    (m_nFocus == Focus::WhisperName ? m_strTypedRecipient : m_strTypedMessage) = std::move(line);
}

void CChatBox::DrawInputBoxes() {
    CGUIWindow& back = m_Frames[kFieldBack];
    for (GUIEditBox* box : {&m_WhisperBox, &m_MessageBox}) {
        const RectF& r = box->m_Rect;
        Place(back, static_cast<int32_t>(r.left), static_cast<int32_t>(r.top),
              static_cast<int32_t>(r.right - r.left), static_cast<int32_t>(r.bottom - r.top));
        back.DrawAlpha();
    }
    // Each box shows the tail of its text that fits it, and the caret while it has the keyboard.
    m_WhisperBox.SetTextString(TailThatFits(
        m_strTypedRecipient, static_cast<int32_t>(m_WhisperBox.m_Rect.right - m_WhisperBox.m_Rect.left) - 8));
    m_MessageBox.SetTextString(TailThatFits(
        m_strTypedMessage, static_cast<int32_t>(m_MessageBox.m_Rect.right - m_MessageBox.m_Rect.left) - 8));
    m_WhisperBox.Update(-1, -1);
    m_MessageBox.Update(-1, -1);
}

void CChatBox::DrawButtons() {
    const GUIState& s = GetGUIHost().State();
    if (m_bTabsOpen) {
        for (size_t i = 0; i < m_Tabs.size(); ++i) {
            CLogInButton& tab = m_Tabs[i];
            const bool over = tab.HitTest(s.mouseX, s.mouseY);
            tab.OnDraw(over || static_cast<int32_t>(i) == m_nChatMode ? CLogInButton::kPressed
                                                                      : CLogInButton::kNormal);
            m_TabLabels[i].DrawText(1);
        }
        m_CloseTabs.Update(s.mouseX, s.mouseY);
    } else {
        m_OpenTabs.Update(s.mouseX, s.mouseY);
    }
    m_CloseButton.Update(s.mouseX, s.mouseY);
    m_Send.Update(s.mouseX, s.mouseY);
    m_SendLabel.DrawText(1);
    m_Frames[kResizeHandle].DrawAlpha();
}

void CChatBox::ProcessDrag() {
    CGUIHost& host = GetGUIHost();
    const GUIState& s = host.State();
    if (!s.leftButtonDown) {
        m_bMoving = m_bResizing = m_bThumbDrag = false;
        return;
    }
    if (s.mouseMessage == SEL_LEFTMOUSEDOWN && !m_bMoving && !m_bResizing && !m_bThumbDrag) {
        m_bMoving = m_TitleBar.HitTest(s.mouseX, s.mouseY);
        m_bResizing = !m_bMoving && m_Frames[kResizeHandle].HitTest(s.mouseX, s.mouseY);
        m_bThumbDrag = !m_bMoving && !m_bResizing && m_Thumb.HitTest(s.mouseX, s.mouseY);
        if (!m_bMoving && !m_bResizing && !m_bThumbDrag) return;
        // Taken here, so the press starts no click of the world or of a window below.
        host.SetMouseMessage(SEL_DRAGWINDOW);
        m_nDragX = s.mouseX;
        m_nDragY = s.mouseY;
        m_nDragLeft = m_nX;
        m_nDragBottom = m_nBottom;
        // The handle lies inside the top right corner: the corner, not the pressed point, follows the mouse.
        m_nResizeOffsetX = m_nX + Width() - s.mouseX;
        m_nResizeOffsetY = m_nBottom - m_nListHeight - s.mouseY;
        return;
    }
    if (m_bMoving) {
        MoveTo(m_nDragLeft + s.mouseX - m_nDragX, m_nDragBottom + s.mouseY - m_nDragY);
    } else if (m_bResizing) {
        if (std::abs(s.mouseX - m_nDragX) < kResizeSlack && std::abs(s.mouseY - m_nDragY) < kResizeSlack)
            return;
        ResizeTo(s.mouseX + m_nResizeOffsetX, s.mouseY + m_nResizeOffsetY);
    } else if (m_bThumbDrag) {
        ScrollTo(s.mouseY);
    }
}

void CChatBox::MoveTo(int32_t x, int32_t bottom) {
    const GUIState& s = GetGUIHost().State();
    x = std::clamp(x, 0, std::max(s.width - Width() - 10, 0));
    bottom = std::max(bottom, m_nListHeight + 10);
    bottom = std::min(bottom, s.height - m_nInputHeight - 38);
    if (x == m_nX && bottom == m_nBottom) return;
    m_nX = x;
    m_nBottom = bottom;
    PlaceParts();
}

void CChatBox::ProcessHistoryKeys(CKeyState& keys) {
    if (m_nFocus == Focus::None) return;
    if (keys.IsKeyMessage(VK_UP)) {
        keys.ClearKeyMessage(VK_UP);
        if (std::optional<std::string> entry = HistoryUp()) ShowHistoryEntry(*entry);
    }
    if (keys.IsKeyMessage(VK_DOWN)) {
        keys.ClearKeyMessage(VK_DOWN);
        if (std::optional<std::string> entry = HistoryDown()) ShowHistoryEntry(*entry);
    }
    if (keys.IsKeyMessage(VK_TAB)) {
        keys.ClearKeyMessage(VK_TAB);
        if (m_nFocus == Focus::WhisperName)
            StartChatInput("");
        else
            StartWhisperNameInput();
    }
}

void CChatBox::ShowHistoryEntry(const std::string& entry) {
    if (CConsoleInput* console = GetGUIHost().GetConsoleInput()) console->SetString(entry);
}
void CChatBox::DrawLines() {
    if (m_Messages.empty() || m_nViewPos < 1) return;
    gDrawText& draw = GetDrawText();
    const bool stamps = m_pHost->TimestampsOn();
    const int32_t x = m_nX + ScaleX(14.0f);
    auto it = std::next(m_Messages.begin(), m_nViewPos - 1);
    for (int32_t k = 0; k < m_nVisibleLines; ++k) {
        const int32_t y = m_nBottom - 32 - k * m_nLineHeight;
        const std::string text = stamps && it->firstLine ? it->stamp + it->text : it->text;
        if (it->gm) {
            draw.DrawStringWithColors(text, x, y, 255, 255, 255, 255, 120, 120, 90, 150, 0);
        } else {
            const auto& c = it->colour;
            draw.DrawStringWithColor(text, x, y, c[0], c[1], c[2], c[3], 0);
        }
        if (it == m_Messages.begin()) break;
        --it;
    }
}
