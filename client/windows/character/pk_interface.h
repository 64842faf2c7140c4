#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "client/windows/character/public_pk_interface.h"
#include "client/windows/community/in_quest_box.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"
#include "client/windows/items/offer_grids.h"
#include "netlib/small_records.h"

class CAvatarEntity;
class GUI_MainGame;
class TPrivData;
class IMinimapCanvas;
class ISkillInventory;

/// The one-to-one duel (28): the window that asks and answers challenges, holds the stakes (items and
/// skills lent from the bag and the skill book, gold) and the duration, and the holder of the duel's state
/// the rest of the client asks about. The server decides everything; the window mirrors the running duel
/// and applies its result: record counts, gold and the stake returned or lost.
class CPkInterface : public CGameWindowBase,
                     public IPkInterface,
                     public IHeldItemReturn,
                     public IDuelRoster,
                     public IAvatarStart {
public:
    static constexpr int32_t kBoxID = 20;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_PKINTERFACE,
                                                .passes = gui_passes::All,
                                                .family = WindowFamily::PkInterface,
                                                .heldItemSource = kBoxID,
                                                .avatarStart = true};
    static constexpr int32_t kWidth = 223;
    static constexpr int32_t kHeight = 412;
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kCell = 33;
    static constexpr int32_t kGoldDigits = 13;
    static constexpr std::array<int16_t, 5> kDurations{3, 6, 9, 12, 15};
    static constexpr float kWaitSeconds = 10.0f;
    static constexpr int16_t kAskChallenge = 1;
    static constexpr int16_t kAskIncoming = 2;
    static constexpr int16_t kAskWaiting = 3;
    /// A target further than this, squared on the ground plane, ends a challenge not yet started.
    static constexpr float kMaxDistanceSquared = 4000000.0f;
    static constexpr int16_t kCopyUUIDOffset = 1000;

    explicit CPkInterface(GUI_MainGame& main);
    ~CPkInterface() override;

    // CGameWindow.
    void Create() override { Init(); }
    void UpdateLayout(bool reset) override { SetLayout(reset); }
    void Open() override { Show(); }
    /// Escape and close-all: the window's own close, or the cancel of a challenge not yet started. An open
    /// question keeps the window: an incoming challenge is refused through its answer, never cancelled.
    bool Close(bool) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IPkInterface.
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    bool IsOpponent(int32_t avatarID) override { return m_nPkState > 0 && FindOpponent(avatarID) >= 0; }
    void DrawDuelHPBar(int32_t avatarID) override;
    void ProcessMemberRecovery(float seconds) override;
    int16_t GetPkState() override { return m_nPkState; }
    bool IsBusy() override { return m_nPkState != 0 || m_bShow || m_QuestBox.IsShow(); }
    void OnChallenge(int32_t challengerID, int16_t challengerLevel) override;
    void OnResponse(int32_t id, uint8_t accepted) override;
    void OnPkMembers(struct_PK_Member& members) override;
    void OnRequestError(int16_t reason) override;
    void OnCancel(int32_t textID) override;
    void OnOtherBet(struct_PK_Betting& stake) override;
    void OnAccept(int32_t id) override;
    void SetDuration(int16_t minutes) override;
    void OnMemberQuit(int32_t id) override;
    void OnDuelStart(std::vector<CPKMemberData>& fighters) override;
    void OnResult(int16_t result) override;
    void SetMemberInfo(CPKMemberData& data) override;
    void SetMemberValue(int32_t id, int16_t value) override;
    void SetMemberData(int32_t id, CNTVector& position) override;
    void OnMemberMove(int32_t id, int16_t zoneID) override;
    void SetMemberHP(int32_t id, float hp, float maxHP) override;
    void OnMemberIgnored(int32_t, float, float) override {}
    void OnMemberLevel(int32_t id, int16_t level) override;

    // IAvatarStart: a challenge or duel of the previous avatar ended with its session, and the own side
    // (greeting, record, member row) is the next avatar's when it challenges again.
    void StartFromAvatar() override;

    // IHeldItemReturn: a cancelled drag from the own bet box goes back to its first free place.
    void ReturnHeldItem(int32_t, TItem*, TSkill*) override { RePushBox(-1, -1); }

    void Init();
    void SetLayout(bool byDefault);
    void Show();
    /// False while something is held on the cursor or a question is open.
    bool CloseWindow() override;
    /// Before the duel starts: the cancel is sent and the stake returned; the window closes in any case.
    void CancelDuel() override;
    void Reset();
    /// The avatar actions menu's challenge: asks the player to confirm it.
    void StartChallenge(int32_t avatarID);
    bool IsAsking() override;
    void AskChallenge(int32_t avatarID, const std::string& question) override;
    void SetChallengeTarget(int32_t avatarID);
    void OnQuestionResult(int16_t answer);
    /// An answer of the open question: the box closes and its kind is answered.
    void AnswerQuestion(int16_t answer);
    bool LButtonUp(int32_t x, int32_t y);
    bool OnButtonClick(int32_t x, int32_t y);
    void DropOnBetBox(int32_t x, int32_t y);
    bool PushItem(int32_t x, int32_t y);
    bool RePushBox(int32_t x, int32_t y);
    bool PickBet(int32_t x, int32_t y);
    void FocusGoldEdit();
    void CheckBetGold();
    void SendBetting();
    void SendReady();
    void CheckDistance();

    int32_t FindOpponent(int32_t avatarID) const;
    int32_t FindFreeOpponentEntry() const;
    int16_t GetDuration() const override { return kDurations[static_cast<size_t>(m_nDurationIndex)]; }
    int32_t DurationIndex() const { return m_nDurationIndex; }
    int32_t GetMemberRecoveryFactor(const CPkMemberSlot& slot);
    /// The width of the red part of an opponent's bar over the head.
    static int32_t HPBarWidth(float hp, float maxHP);

    CPkMemberSlot& OwnSlot(int32_t i) override { return m_Own[static_cast<size_t>(i)]; }
    CPkMemberSlot& OpponentSlot(int32_t i) override { return m_Opponents[static_cast<size_t>(i)]; }
    CPublicPkInterface& Public() override { return m_Public; }
    /// The opponents' numbered red marks on the minimap, inside its turned frame; an opponent out of view
    /// keeps its last known place, one in another world has none.
    void DrawMinimapMarks(IMinimapCanvas& map) override;
    CItemBox& OwnBets() { return m_Grids.Own(); }
    CItemBox& OtherBets() { return m_Grids.Other(); }
    size_t OtherCopies() const { return m_Grids.OtherCopies(); }
    CInQuestBox& QuestBox() { return m_QuestBox; }
    GUIEditBox& GoldBox() override { return m_Gold; }
    CLogInButton& DurationButton(int32_t i) { return m_Durations[static_cast<size_t>(i)]; }
    CLogInButton& ReadyButton() { return m_Ready; }
    CLogInButton& AgreeButton() { return m_Agree; }
    CLogInButton& CloseButton() { return m_CloseButton; }
    CLogInButton& PageButton(int32_t i) { return m_Pages[static_cast<size_t>(i)]; }
    int16_t QuestionKind() const { return m_nQuestionKind; }
    uint32_t TargetID() const { return m_nTargetID; }
    const std::string& TargetName() const { return m_strTargetName; }
    bool IsChallenger() const { return m_bChallenger != 0; }
    bool IsBetSent() const { return m_bBetSent != 0; }
    bool IsReadySent() const { return m_bReadySent != 0; }
    uint64_t BetGold() const { return m_nBetGold; }
    int32_t Page() const { return m_nPage; }
    std::string StatusText() const { return m_Status.ShownText(); }
    std::string OtherGoldText() const { return m_OtherGold.ShownText(); }
    std::string OwnGreeting() const { return m_OwnGreeting.ShownText(); }
    std::string OtherGreeting() const { return m_OtherGreeting.ShownText(); }
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }
    bool IsOnOwnBets(int32_t x, int32_t y) const;
    bool IsOnOtherBets(int32_t x, int32_t y) const;
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    static CAvatarEntity* MyAvatar();
    static CAvatarEntity* AvatarInView(uint32_t avatarID);
    TPrivData* OwnPrivData();
    GUIItem& Cursor();
    ISkillInventory& SkillBook();
    bool IsInParty();
    void LeaveParty();
    void TurnOffPvp();
    void OpenDuel();
    void OpenInventory(bool open);
    /// The stake goes back to the bag and the skill book.
    void ReturnBets();
    void DeleteMyBets();
    void OnWin();
    void OnLoss();
    void OnTie();
    void ChatLine(ChatType type, const std::string& text, std::optional<Rgba> colour);
    void ShowError(int32_t textID);
    void ShowErrorText(const std::string& text);
    std::string AvatarName(uint32_t avatarID);
    void UpdateHover();
    void DrawBetPage();
    void DrawRecordPage();
    CPkMemberSlot* AnySlot(int32_t avatarID);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    CPublicPkInterface m_Public;
    float m_fAlpha = 0.7f;
    int32_t m_nDurationIndex = 0;
    COfferGrids m_Grids;
    CGUIWindow m_Back;
    CGUIWindow m_Frame;
    CGUIWindow m_RecordBack;
    CGUIWindow m_RecordFrame;
    CLogInButton m_CloseButton;
    std::array<CLogInButton, 5> m_Durations;
    CLogInButton m_Agree;
    CLogInButton m_Ready;
    std::array<CLogInButton, 2> m_Pages;
    GUIEditBox m_Gold{100};
    CStaticText m_Title;
    CStaticText m_DurationTitle;
    CStaticText m_OwnGreeting;
    CStaticText m_OtherGreeting;
    CStaticText m_OwnRecord;
    CStaticText m_OtherRecord;
    CStaticText m_Status;
    CStaticText m_OtherGold;
    CStaticText m_Line;
    uint8_t m_bBetSent = 0;
    uint8_t m_bReadySent = 0;
    int16_t m_nPkState = 0;
    uint32_t m_nTargetID = 0;
    std::string m_strTargetName = "NULL";
    CInQuestBox m_QuestBox;
    int16_t m_nQuestionKind = 0;
    std::array<CPkMemberSlot, kSlots> m_Own{};
    std::array<CPkMemberSlot, kSlots> m_Opponents{};
    uint8_t m_bChallenger = 0;
    int32_t m_nPage = 0;
    uint64_t m_nBetGold = 0;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
