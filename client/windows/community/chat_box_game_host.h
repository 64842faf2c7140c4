#pragma once

#include <memory>

#include "client/base/chat_type.h"
#include "client/gui/text_render.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/chat_command.h"
#include "client/windows/community/cheat_key.h"

/// The chat box's host in the game: the option settings, the frame clock, the game data's name set, the
/// party, the avatars of the game client, and the chat-line processor the typed lines go to with the
/// game-master parser before it.
class CChatBoxGameHost : public IChatBoxHost, public IChatCommandHost, public ICheatKeyHost {
public:
    CChatBoxGameHost(GUI_MainGame& main, CChatBox& box)
        : m_Main(main), m_Command(box, *this), m_CheatKey(box, *this) {}
    bool TimestampsOn() override;
    std::pair<int32_t, int32_t> ClockTime() override;
    bool IsGMNickname(const std::string& nickname) override;
    bool IsPartyMemberName(const std::string& name) override;
    bool ShowBalloon(const std::string& nickname, const std::string& text, ChatType type) override;
    std::optional<std::string> OwnBalloonText() override;
    void ProcessChatLine(const std::string& recipient, const std::string& text) override;
    void OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string& text) override;
    bool IsOtherInputActive() override;
    bool IsGuildCreationTyping() override;
    bool StandTakesLine() override;

    std::string OwnNickname() override;
    bool IsInParty() override;
    bool IsInGuild() override;
    int32_t OwnLevel() override;
    uint64_t OwnGold() override;
    bool ShoutCostAccepted() override;
    std::string ServerGroupName() override;
    void SetOwnBalloon(const std::string& text, ChatType type) override;
    void UnhandledCommand(int32_t code, const std::string& line) override;
    int32_t ProcessGMLine(const std::string& line) override;
    void ApplyDisplayFlag(int32_t code, const std::string& rest) override;
    void ToggleInterface() override;
    void Quit() override;
    void LeaveWorld(int32_t screen) override;
    bool IsTradeFree() override;
    bool IsInBarter() override;
    int32_t FindAvatarIdByNickname(const std::string& name) override;
    void RequestBarter(int32_t avatarID) override;
    void ShowWaitingQuestion(const std::string& text, int32_t purpose) override;
    bool IsHoldingItem() override;
    void ShowError(int32_t textID) override;
    std::optional<int32_t> AvatarActionState(int32_t avatarID) override;
    void OpenOtherStore(int32_t avatarID) override;
    void CloseStandWithPickedGoods() override;
    IParty& Party() override;
    IFriendList& FriendList() override;
    IGuild& Guild() override;

    /// The status overlay the display commands switch; without one they are traced as unhandled.
    void SetStatusOverlay(CTextRender* overlay) { m_pOverlay = overlay; }
    /// The application's moves between worlds; without them the moves are traced as unhandled.
    void SetWarp(std::unique_ptr<IGMWarp> warp) { m_pWarp = std::move(warp); }

    int32_t HelperType(const std::string& nickname) override;
    void ShowResult(int32_t code) override;
    void ShowErrorText(const std::string& text) override;
    bool IsKnownWorld(int32_t worldID) override;
    void SetOwnTransparent(bool on) override;
    CNTVector GoalTileCentre() override;
    void ClearSpawnList() override;
    std::vector<NpcInScope> NpcsInScope() override;
    void FreeWarp(int16_t worldID, const CNTVector& position) override;
    bool AxisMove(int16_t worldID, const CNTVector& position) override;
    std::optional<std::string> TakeItem(TItem& item) override;

    CChatCommand& Command() { return m_Command; }
    CCheatKey& CheatKey() { return m_CheatKey; }

private:
    GUI_MainGame& m_Main;
    CChatCommand m_Command;
    CCheatKey m_CheatKey;
    CTextRender* m_pOverlay = nullptr;
    std::unique_ptr<IGMWarp> m_pWarp;
};
