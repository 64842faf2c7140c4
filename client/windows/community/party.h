#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/help_msg.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/community_windows.h"
#include "client/windows/community/in_quest_box.h"

class CAvatarEntity;
class IMinimapCanvas;
class GUI_MainGame;

/// One of the six member places of the party: free, or a member as the server last reported it.
struct PartySlot {
    bool occupied = false;
    CPartyMember member;
};

/// The own avatar's party (up to six members, the player included) and its window (24). The server decides
/// everything; the window mirrors what it reports, asks its own questions (an invitation, leaving) in its
/// own question box and estimates the members' gauges between the server's reports.
class CParty : public CGameWindowBase, public IParty, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_PARTY,
                                                .passes = gui_passes::All.HitTestBeforeClick(),
                                                .family = WindowFamily::Party,
                                                .avatarStart = true};
    static constexpr int32_t kSlots = 6;
    static constexpr int16_t kAskInvite = 101;
    static constexpr int16_t kAskLeave = 102;
    static constexpr float kInviteSeconds = 10.0f;
    /// Setters' answer for an id in no occupied slot.
    static constexpr int32_t kNoMember = 3;

    explicit CParty(GUI_MainGame& main);

    // IAvatarStart: the party, an invitation and its question were the previous avatar's.
    void StartFromAvatar() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override;
    void Open() override;
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    /// True when the click was taken.
    bool LButtonUp(int32_t x, int32_t y);

    // IParty.
    void ClearParty() override;
    bool IfMyPartyMember(int32_t avatarID) override { return FindMemberSlot(avatarID) >= 0; }
    void DrawMemberHPBar(int32_t avatarID) override;
    bool IsMemberName(const CString& name) override;
    CString GetMemberName(int32_t avatarID) override;
    void UpdateMemberHP(int32_t avatarID, int32_t monsterID, int32_t damage, float hp) override;
    void UpdateMyLevel() override;
    void OnPartyResult(int32_t code) override;
    void OnInvite(int32_t inviterID) override;
    void OnMemberLeave(int32_t memberID) override;
    void BreakParty() override;
    void SetMemberList(std::vector<CPartyMember>& members) override;
    void AddMember(CPartyMember& member) override;
    void OnMemberLevelup(int32_t avatarID, int16_t level) override;
    void SetMemberHP(int32_t avatarID, float hp, float maxHP) override { SetHP(avatarID, hp, maxHP); }
    void SetMemberMP(int32_t avatarID, float mp, float maxMP) override { SetMP(avatarID, mp, maxMP); }
    void SetMemberPos(int32_t avatarID, CNTVector& position) override { SetPos(avatarID, position); }
    void SetMemberZone(int32_t avatarID, int16_t zoneID) override { SetZone(avatarID, zoneID); }
    void SetMemberGuage(CPartyMemberData& data) override { SetGauge(data); }
    bool IsInParty() override { return GetMemberCount() > 0; }
    int32_t GetMemberCount() override;
    bool IsAsking(int16_t questionID) override { return m_QuestBox.IsAsking(questionID); }
    bool RequestMakeParty(int32_t avatarID) override;
    void UpdateGauges(float seconds) override;
    /// The numbered marks of the members on the current world, drawn into the minimap's turned frame.
    void DrawMiniMapMarks(IMinimapCanvas& map) override;

    // The setters with their answer: 0, or kNoMember when nothing changed.
    int32_t SetHP(int32_t avatarID, float hp, float maxHP);
    int32_t SetMP(int32_t avatarID, float mp, float maxMP);
    int32_t SetPos(int32_t avatarID, const CNTVector& position);
    int32_t SetZone(int32_t avatarID, int16_t zoneID);
    int32_t SetGauge(const CPartyMemberData& data);

    int32_t FindMemberSlot(int32_t avatarID) const;
    bool IsMySlot(int32_t slot);
    int32_t GetMySlot();
    /// 1 for a member standing, 2 sitting or seated, 0 otherwise or out of view.
    int32_t GetMemberRecoveryFactor(int32_t slot);
    bool RespondInvitation(bool accept);
    bool RequestLeave();
    void AskLeave();
    void OnQuestionResult(int16_t answer);

    const PartySlot& Slot(int32_t i) const { return m_Slots[static_cast<size_t>(i)]; }
    int32_t InviterID() const { return m_nInviterID; }
    int32_t InvitedID() const { return m_nInvitedID; }
    bool WasOpen() const { return m_bWasOpen; }
    int32_t X() const { return m_nX; }
    int32_t Y() const { return m_nY; }
    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    /// The tooltip of a member line: the world's name and the position in hundreds.
    std::string LineTooltip(int32_t slot);

    CInQuestBox m_QuestBox;
    CLogInButton m_CloseButton;
    CLogInButton m_LeaveButton;

private:
    void Relayout();
    void DrawWindow();
    void DrawMemberLine(int32_t slot, int32_t lineY);
    void PartyLine(const std::string& text);
    CAvatarEntity* MyAvatar();
    CAvatarEntity* AvatarInView(int32_t avatarID);
    PartySlot* MemberSlot(int32_t avatarID);

    GUI_MainGame& m_Main;
    std::array<PartySlot, kSlots> m_Slots{};
    bool m_bWasOpen = false;
    int16_t m_nAnsweredID = CInQuestBox::kClosed;
    int32_t m_nInviterID = -1;
    int32_t m_nInvitedID = -1;
    float m_fLineAlpha = 0.6f;
    CStaticText m_Title;
    CStaticText m_LineText;
    CGUIWindow m_TitleImage;
    CGUIWindow m_Line;
    CGUIWindow m_Line2;
    CGUIWindow m_HPGauge;
    CGUIWindow m_HPLight;
    HelpMsg m_Tooltip;
};
