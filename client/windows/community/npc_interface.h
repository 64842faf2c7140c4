#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/community_windows.h"
#include "client/windows/community/answer_buttons.h"
#include "client/windows/community/in_quest_box.h"

class CNpcTemplate;
class GUI_MainGame;

/// The services an NPC may offer, in the order of their buttons.
enum class NpcService : int32_t {
    Store,
    Refine,
    Repair,
    Warp,
    WareHouse,
    Treasure,
    QuizTalk,
    QuickQuiz,
    EventGift,
    SkillHarmony,
    AttributeReset,
    Atonement,
    Guild,
    Buff,
    ItemPack,
    Cancel,
};

/// What the attribute reset costs and whether it may run: a refusal text, or 0 with the record to send.
struct RestatusCheck {
    int32_t refusal = 0;
    int32_t recordID = 0;
    /// 64 bits: the count and level products overflow 32.
    int64_t price = 0;
    int32_t limit = 0;
};

/// The NPC service window (15): the clicked NPC's picture, name and talk, and one button per service it
/// offers. Most services hand the NPC to another window and close; the warp, the buff, the attribute reset,
/// the atonement, the item pack and the event trade ask the server themselves. A request the server does not
/// answer is a failure: nothing local changes.
class CNpcInterface : public CGameWindowBase, public INpcInterface, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_NPCINTERFACE,
                                                .passes = gui_passes::All,
                                                .family = WindowFamily::NpcInterface,
                                                .avatarStart = true};
    static constexpr int32_t kButtons = CAnswerButtons::kCount;
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 368;
    static constexpr int16_t kAskConfirm = 106;
    static constexpr uint32_t kNoReply = 3;
    static constexpr uint32_t kShortOfGold = 71;
    static constexpr int16_t kPackNpc = 1015;

    explicit CNpcInterface(GUI_MainGame& main)
        : CGameWindowBase({.width = kWidth, .height = kHeight}), m_Main(main) {}

    // IAvatarStart: the NPC service of the previous avatar closes.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    /// The manager's open (a hot key or a test) serves the NPC bound last.
    void Open() override { Open(m_nNpcID); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    bool LButtonUp(int32_t x, int32_t y);

    // INpcInterface.
    void Open(int32_t npcTemplateID) override;
    /// The NPC ids the window serves; a click on any other NPC opens nothing.
    static bool IsServedNpc(int32_t npcTemplateID) { return npcTemplateID >= 1000 && npcTemplateID <= 2999; }
    void SetEventTradeList(uint8_t value, std::vector<int32_t>& list) override;

    bool SetActiveNpc(int16_t npcID);
    void Show();
    void Layout(bool recentre);
    /// The NPC's entity is out of view or more than 500 units away in the ground plane.
    bool IsNpcOutOfRange(int16_t npcID) override;
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    /// The services shown, in button order; the last is Cancel.
    const std::vector<NpcService>& Services() const { return m_Services; }
    const std::vector<std::string>& Labels() const { return m_Labels; }
    int16_t GetNpcID() const { return m_nNpcID; }
    const std::string& Description() const { return m_strDescription; }
    /// The box the talk line or the buff description is drawn in, and the NPC's picture.
    const CStaticText& DescriptionBox() const { return m_Talk; }
    const CGUIWindow& Picture() const { return m_Picture; }
    /// The buff band (1 to 9) of a level.
    static int32_t BuffBand(int32_t level);
    /// The attribute reset's rule for the own avatar at the bound NPC.
    RestatusCheck CheckRestatus();
    /// Runs the service of a button index; beyond the services it closes.
    void RunService(size_t index);

    CAnswerButtons m_Buttons;
    CLogInButton m_CloseButton;
    CLogInButton m_EventButton;
    CInQuestBox m_ResetBox;
    CInQuestBox m_AtonementBox;

private:
    void FillServices();
    bool EventTradeShown() const;
    void Refuse(int32_t textID);
    void RefuseText(const std::string& text);
    void OpenOther(int32_t windowID);
    void Warp();
    /// The own guild's name, for the refusal of a member who would found another.
    std::string GuildName();
    void Buff();
    void AskRestatus();
    void AnswerRestatus(int16_t answer);
    void AskAtonement();
    void AnswerAtonement(int16_t answer);
    void OpenStore();
    void OpenWareHouse();
    void OpenGuild();

    GUI_MainGame& m_Main;
    int16_t m_nNpcID = -1;
    const CNpcTemplate* m_pTemplate = nullptr;
    std::vector<NpcService> m_Services;
    std::vector<std::string> m_Labels;
    std::string m_strDescription;
    uint8_t m_bEvent = 0;
    std::vector<int32_t> m_EventNpcs;
    float m_fAlpha = 0.7f;
    CGUIWindow m_Picture;
    CGUIWindow m_Back1;
    CGUIWindow m_Back2;
    CStaticText m_Name;
    CStaticText m_Talk;
};
