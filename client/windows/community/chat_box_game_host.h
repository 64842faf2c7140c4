#pragma once

#include "client/windows/community/chat_box.h"
#include "client/windows/community/chat_command.h"

/// The chat box's host in the game: the option settings, the frame clock, the game data's name set, the
/// party, the avatars of the game client, and the chat-line processor the typed lines go to.
class CChatBoxGameHost : public IChatBoxHost, public IChatCommandHost {
public:
    CChatBoxGameHost(GUI_MainGame& main, CChatBox& box) : m_Main(main), m_Command(box, *this) {}
    bool TimestampsOn() override;
    std::pair<int32_t, int32_t> ClockTime() override;
    bool IsGMNickname(const std::string& nickname) override;
    bool IsPartyMemberName(const std::string& name) override;
    bool ShowBalloon(const std::string& nickname, const std::string& text, int16_t type) override;
    std::optional<std::string> OwnBalloonText() override;
    void ProcessChatLine(const std::string& recipient, const std::string& text) override;
    void OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string& text) override;

    std::string OwnNickname() override;
    bool IsInParty() override;
    bool IsInGuild() override;
    int32_t OwnLevel() override;
    uint64_t OwnGold() override;
    bool ShoutCostAccepted() override;
    std::string ServerGroupName() override;
    void SetOwnBalloon(const std::string& text, int16_t type) override;
    void CommandNotBuilt(int32_t code, const std::string& line) override;

    CChatCommand& Command() { return m_Command; }

private:
    GUI_MainGame& m_Main;
    CChatCommand m_Command;
};
