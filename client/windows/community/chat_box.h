#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/gui/button.h"
#include "client/gui/chating_list_box.h"
#include "client/gui/edit_box.h"
#include "client/gui/game_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/windows/community/chat_filtering.h"
#include "client/windows/community/in_quest_box.h"
#include "client/windows/hot_key_actions.h"
#include "client/windows/window_roles.h"

class CKeyState;
class CTextRender;
class IGMWarp;
class GUI_MainGame;

/// What the chat box asks of the game around it: the clock, the options, the names of the game data and
/// the avatars in view, and the chat-line processor a finished line goes to.
class IChatBoxHost {
public:
    virtual ~IChatBoxHost() = default;
    virtual bool TimestampsOn() = 0;
    /// The game clock's hour and minute.
    virtual std::pair<int32_t, int32_t> ClockTime() = 0;
    virtual bool IsGMNickname(const std::string& nickname) = 0;
    virtual bool IsPartyMemberName(const std::string& name) = 0;
    /// Puts the text over the head of the avatar with that nickname (the own one first); false when no
    /// such avatar is in view.
    virtual bool ShowBalloon(const std::string& nickname, const std::string& text, ChatType type) = 0;
    /// The text last shown over the own avatar's head; none while the own avatar does not exist.
    virtual std::optional<std::string> OwnBalloonText() = 0;
    /// A finished typed line, with the recipient typed for whispers.
    virtual void ProcessChatLine(const std::string& recipient, const std::string& text) = 0;
    /// The chat box's question answered, with the text it kept.
    virtual void OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string& text) = 0;
    /// Another window's text field has the keyboard.
    virtual bool IsOtherInputActive() = 0;
    /// The guild creation window takes the typed line for its name or password.
    virtual bool IsGuildCreationTyping() = 0;
    /// The own stand takes the line for its shop-name box or its open price box: true when it did.
    virtual bool StandTakesLine() = 0;
};

/// One display line of a chat message.
struct ChatMessageLine {
    bool firstLine = false;
    std::string text;
    ChatType type = ChatType::kNormal;
    Rgba colour = Rgba::kWhite;
    bool nameClick = false;
    std::string speaker;
    /// The whole message on its first line, to wrap it again after a width change.
    std::string fullText;
    bool gm = false;
    std::string stamp;
};

/// The chat window: the client's message list, the chat input with its histories, and the fading list
/// of recent lines shown while the window is hidden.
class CChatBox : public CGameWindowBase,
                 public IEnterConsumer,
                 public IChatActions,
                 public IFrameHook,
                 public IWhisperTarget,
                 public IChatWordFilter {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_CHATBOX, .passes = gui_passes::All.RightHandlerFirst(), .enter = EnterStep::ChatBox};

    static constexpr size_t kMaxMessages = 100;
    static constexpr size_t kMaxMessageHistory = 10;
    static constexpr size_t kMaxWhisperHistory = 5;
    static constexpr int32_t kMaxWrapLines = 4;
    /// The longest line the message box shows and a chat line sends.
    static constexpr size_t kMaxInput = 100;
    /// What the text-input line takes while the message box has the keyboard: more than the box shows, and
    /// within the 200 characters of the chat request's text.
    static constexpr int32_t kMessageInput = 180;
    /// The longest recipient name.
    static constexpr size_t kMaxWhisperName = 20;
    /// What the text-input line takes while the whisper-name box has the keyboard.
    static constexpr int32_t kWhisperNameInput = 13;
    static constexpr int32_t kMinVisibleLines = 4;
    static constexpr int32_t kMaxVisibleLines = 20;
    static constexpr int32_t kMaxExtraWidth = 240;
    // The questions the chat box asks.
    static constexpr int16_t kAskShout = 103;
    static constexpr int16_t kAskBigShout = 104;

    explicit CChatBox(GUI_MainGame& main);
    /// A chat box on its own, for a host without the window manager.
    explicit CChatBox(IChatBoxHost& host);
    ~CChatBox() override;

    /// The host the chat box asks; the manager's own answers from the game's globals.
    void SetHost(IChatBoxHost* host);
    /// The application's status overlay, whose flags the display commands switch.
    void SetStatusOverlay(CTextRender* overlay);
    /// The application's moves between worlds, for the game-master moves.
    void SetWarp(std::unique_ptr<IGMWarp> warp);
    /// The word filter, its files read at the first question (the avatar screen asks before any game
    /// window is set up).
    CChatFiltering& WordFilter() override;

    // CGameWindow
    void Create() override;
    void UpdateLayout(bool reset) override;
    void Open() override;
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    /// The Send button, the tabs, the boxes and the scroll bar; a click on the question box answers it.
    bool Click(int32_t x, int32_t y);

    // IEnterConsumer: the chat box is the last to wait for a line and lets the routing go on.
    bool WaitsForLine() override;
    bool TakeLine(const std::string& line) override;

    // IChatActions
    bool IsChatInput() override { return m_bChatInput; }
    void SetChatInput(bool on) override;
    void StartChatInput(const std::string& text) override;
    void SetChatMode(int32_t mode) override;
    void ReplyToLastWhisper() override;
    void EndChatInput() override;

    // IFrameHook: the fading list, drawn while the chat box is hidden.
    void RunFrameHook() override;
    /// Where the fading lines start: the list's place, or right of the buff strip's icons beside them.
    int32_t FadingListLeft();

    /// Adds one message; a type of 10 or more is ignored; without a colour the line takes its type's own.
    void AddChatMessage(ChatType type, const std::string& text, std::optional<Rgba> colour,
                        const std::string& name);
    static Rgba MakeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a}; }
    static float GetBalloonTime(ChatType type) {
        return type == ChatType::kShout ? 15.0f : type == ChatType::kBigShout ? 20.0f : 10.0f;
    }
    std::string GetChatName(const std::string& nickname);

    /// The display lines of a text at the current width: 1 to 4 lines.
    std::vector<std::string> WrapText(const std::string& text);
    int32_t WrapWidth();

    /// Enter or the Send button with the typed text.
    void SendChat(const std::string& typed);
    /// Enter with what the focused box holds.
    void PressEnter() override;
    void StartWhisperNameInput() override;
    /// Asks whether to pay for a shout, keeping its text until the answer.
    void AskShoutCost(int16_t purpose, const std::string& question, const std::string& text);
    /// Hands a polled or clicked answer of the question box to the host.
    void PollQuestionBox();
    CInQuestBox& QuestionBox() { return m_Question; }
    /// The recipient typed, chosen from the friend list or the guild page, or taken from a line; a name
    /// longer than a recipient can be is refused with a whisper line.
    bool SetWhisperTarget(const std::string& name) override;

    /// While another window's text field has the keyboard the chat input stays off.
    bool IsOtherInputActive() { return m_pHost->IsOtherInputActive(); }
    /// Up, Down and Tab while one of the boxes has the keyboard; each key handled is consumed.
    void ProcessHistoryKeys(CKeyState& keys);
    /// The drags of a frame: a left press on the title bar moves the window, on the resize handle resizes
    /// it, on the scroll thumb scrolls; releasing the button ends them.
    void ProcessDrag();
    /// A move drag to the point: the window stays on the screen and above the tool bar.
    void MoveTo(int32_t x, int32_t bottom);

    // Histories: Up goes towards older entries, Down towards newer ones.
    void AddMessageHistory(const std::string& text);
    void AddWhisperNameHistory(const std::string& name);
    std::optional<std::string> HistoryUp();
    std::optional<std::string> HistoryDown();

    // The view: the bottom line's 1-based position among the records.
    void ScrollDown();
    void ScrollUp();
    void ScrollTo(int32_t y);
    /// A resize drag to the mouse point: clamps the lines to 4..20 and the extra width to 0..240 in steps
    /// of 20; a width change wraps every message again.
    void ResizeTo(int32_t mouseX, int32_t mouseY);
    void RewrapMessages();

    // Reading the state.
    const std::list<ChatMessageLine>& Messages() const { return m_Messages; }
    CChatingListBox& FadingList() { return m_FadingList; }
    int32_t ViewPosition() const { return m_nViewPos; }
    int32_t VisibleLines() const { return m_nVisibleLines; }
    int32_t ExtraWidth() const { return m_nExtraWidth; }
    int32_t ChatMode() const { return m_nChatMode; }
    const std::string& TypedMessage() const { return m_strTypedMessage; }
    const std::string& TypedRecipient() const { return m_strTypedRecipient; }
    const std::vector<std::string>& MessageHistory() const { return m_MessageHistory; }
    const std::vector<std::string>& WhisperHistory() const { return m_WhisperHistory; }
    bool WhisperBoxHasFocus() const { return m_nFocus == Focus::WhisperName; }
    bool MessageBoxHasFocus() const { return m_nFocus == Focus::Message; }
    int32_t Left() const { return m_nX; }
    int32_t Bottom() const { return m_nBottom; }
    int32_t LineHeight() const { return m_nLineHeight; }
    int32_t ListHeight() const { return m_nListHeight; }
    int32_t Width() const { return m_nBaseWidth + m_nExtraWidth; }
    /// The tab bar and title bar above the message area.
    int32_t HeaderHeight() const;
    int32_t InputHeight() const { return m_nInputHeight; }
    bool TabsOpen() const { return m_bTabsOpen; }
    bool IsMoving() const { return m_bMoving; }
    bool IsResizing() const { return m_bResizing; }
    bool IsThumbDragging() const { return m_bThumbDrag; }

    // The parts of the window, placed for the current size.
    CLogInButton& Tab(int32_t mode) { return m_Tabs[static_cast<size_t>(mode)]; }
    CLogInButton& TitleBar() { return m_TitleBar; }
    CLogInButton& CloseButton() { return m_CloseButton; }
    CLogInButton& ScrollUpButton() { return m_ScrollUp; }
    CLogInButton& ScrollDownButton() { return m_ScrollDown; }
    CLogInButton& ScrollThumb() { return m_Thumb; }
    CLogInButton& OpenTabsButton() { return m_OpenTabs; }
    CLogInButton& CloseTabsButton() { return m_CloseTabs; }
    CLogInButton& SendButton() { return m_Send; }
    GUIEditBox& MessageBox() { return m_MessageBox; }
    GUIEditBox& WhisperNameBox() { return m_WhisperBox; }
    CGUIWindow& ResizeHandle() { return m_Frames[kResizeHandle]; }
    CGUIWindow& ScrollTrack() { return m_Frames[kScrollTrack]; }

    /// Written by the whisper handlers with the sender of the last whisper received.
    std::string m_strLastWhisperPartner;

    /// The chat environment: all on at start, sent to the server only when they change; the shout
    /// handlers drop what the player turned off.
    struct Environment {
        bool partyOn = true;
        bool shoutOn = true;
        bool bigShoutOn = true;
    };
    Environment m_Environment;

private:
    CChatFiltering m_WordFilter;
    bool m_bWordFilterLoaded = false;
    enum class Focus { None, Message, WhisperName };
    // The five frame images.
    static constexpr size_t kScrollTrack = 0;
    static constexpr size_t kHeader = 1;
    static constexpr size_t kInputRow = 2;
    static constexpr size_t kFieldBack = 3;
    static constexpr size_t kResizeHandle = 4;

    void Reset();
    void PushLines(ChatType type, const std::string& text, const std::vector<std::string>& lines,
                   const Rgba& colour, bool nameClick, const std::string& speaker, const std::string& stamp);
    std::string CurrentStamp();
    void FocusBox(Focus focus);
    std::vector<std::string>& FocusedHistory();
    size_t& FocusedCursor();
    void DrawLines();
    void DrawFrame();
    void DrawInputBoxes();
    void DrawButtons();
    void PlaceParts();
    void UpdateScrollThumb();
    /// The focused box mirrors the text-input line.
    void MirrorInputLine();
    void ShowHistoryEntry(const std::string& entry);

    GUI_MainGame* m_pMain = nullptr;
    IChatBoxHost* m_pHost = nullptr;
    std::unique_ptr<IChatBoxHost> m_pOwnHost;
    bool m_bChatInput = false;
    Focus m_nFocus = Focus::None;
    int32_t m_nChatMode = 0;
    int32_t m_nBottom = 0;
    int32_t m_nBaseWidth = 348;
    int32_t m_nInputHeight = 24;
    int32_t m_nExtraWidth = 0;
    int32_t m_nLineHeight = 16;
    int32_t m_nListHeight = 0;
    int32_t m_nVisibleLines = kMinVisibleLines;

    std::list<ChatMessageLine> m_Messages;
    int32_t m_nViewPos = 0;

    std::string m_strTypedMessage;
    std::string m_strTypedRecipient;
    std::vector<std::string> m_MessageHistory;
    size_t m_nMessageCursor = 0;
    std::vector<std::string> m_WhisperHistory;
    size_t m_nWhisperCursor = 0;

    CChatingListBox m_FadingList;
    CInQuestBox m_Question;

    std::array<CGUIWindow, 5> m_Frames;
    std::array<CLogInButton, 4> m_Tabs;
    std::array<CStaticText, 4> m_TabLabels;
    CLogInButton m_TitleBar;
    CLogInButton m_CloseButton;
    CLogInButton m_ScrollUp;
    CLogInButton m_ScrollDown;
    CLogInButton m_Thumb;
    CLogInButton m_OpenTabs;
    CLogInButton m_CloseTabs;
    CLogInButton m_Send;
    CStaticText m_SendLabel;
    GUIEditBox m_MessageBox{static_cast<int32_t>(kMaxInput)};
    GUIEditBox m_WhisperBox{static_cast<int32_t>(kMaxInput)};
    bool m_bTabsOpen = true;
    float m_fAlpha = 0.7f;
    // Drags: the press point, and which one runs.
    int32_t m_nDragX = 0;
    int32_t m_nDragY = 0;
    int32_t m_nDragLeft = 0;
    int32_t m_nDragBottom = 0;
    int32_t m_nResizeOffsetX = 0;
    int32_t m_nResizeOffsetY = 0;
    bool m_bMoving = false;
    bool m_bResizing = false;
    bool m_bThumbDrag = false;
};
