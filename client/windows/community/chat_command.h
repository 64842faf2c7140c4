#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/base/chat_type.h"
#include "client/session/community_windows.h"

class CChatBox;

/// What the chat-line processor asks of the game: the own avatar and the groups it belongs to.
class IChatCommandHost {
public:
    virtual ~IChatCommandHost() = default;
    virtual std::string OwnNickname() = 0;
    virtual bool IsInParty() = 0;
    virtual bool IsInGuild() = 0;
    virtual int32_t OwnLevel() = 0;
    virtual uint64_t OwnGold() = 0;
    /// The option to pay for shouts without being asked.
    virtual bool ShoutCostAccepted() = 0;
    /// The name of the current server's group, for big shouts.
    virtual std::string ServerGroupName() = 0;
    /// Shows the text over the own avatar's head, when it exists.
    virtual void SetOwnBalloon(const std::string& text, ChatType type) = 0;
    /// A command code the game does not handle; the line is only traced.
    virtual void UnhandledCommand(int32_t code, const std::string& line) = 0;
    /// The game-master parser sees every line first: 1 when it took the line, -1 otherwise.
    virtual int32_t ProcessGMLine(const std::string& line) = 0;

    /// The flag of a display command by its rest: the status overlay's (20 frame rate, 21 ping, 22 version)
    /// or the tool bar's clock (31).
    virtual void ApplyDisplayFlag(int32_t code, const std::string& rest) = 0;
    virtual void ToggleInterface() = 0;
    virtual void Quit() = 0;
    /// Leaves the world for the server list (1) or avatar selection (2) once the server let it go.
    virtual void LeaveWorld(int32_t screen) = 0;
    /// No refine, treasure, gamble, gift-gamble or skill-upgrade window is in use.
    virtual bool IsTradeFree() = 0;
    /// A barter question is open or the barter window is shown.
    virtual bool IsInBarter() = 0;
    /// The id of the avatar in view with the nickname; 0 for none.
    virtual int32_t FindAvatarIdByNickname(const std::string& name) = 0;
    virtual void RequestBarter(int32_t avatarID) = 0;
    /// The generic question box without buttons.
    virtual void ShowWaitingQuestion(const std::string& text, int32_t purpose) = 0;
    virtual bool IsHoldingItem() = 0;
    /// A string-table text in the error window.
    virtual void ShowError(int32_t textID) = 0;
    /// The action state of the avatar with the id; none without a session or such an avatar.
    virtual std::optional<int32_t> AvatarActionState(int32_t avatarID) = 0;
    /// Asks for another avatar's goods and shows its stand, closing a stand shown before.
    virtual void OpenOtherStore(int32_t avatarID) = 0;
    /// Another avatar's stand whose goods were picked (one waits for its purchase) closes.
    virtual void CloseStandWithPickedGoods() = 0;
    /// The party the invitation command asks into.
    virtual IParty& Party() = 0;
    /// The lists the friend and block commands add names to.
    virtual IFriendList& FriendList() = 0;
    /// The guild the guild commands act on.
    virtual IGuild& Guild() = 0;
};

/// Turns a finished chat line into chat in the current mode, or into the slash command it names.
class CChatCommand {
public:
    static constexpr int32_t kNotCommand = -1;
    static constexpr int32_t kUnknownCommand = 15;

    CChatCommand(CChatBox& box, IChatCommandHost& host) : m_Box(box), m_Host(host) {}

    void ProcessChatLine(const std::string& recipient, const std::string& line);
    static int32_t GetCommandCode(const std::string& line);
    bool ExecuteCommand(int32_t code);

    bool SendChat(const std::string& text);
    bool SendWhisper(const std::string& recipient, const std::string& text);
    bool SendPartyChat(const std::string& text);
    bool SendGuildChat(const std::string& text);
    bool SendShout(const std::string& text);
    bool SendBigShout(const std::string& text);
    /// The chat box's question answered: 103 pays for a shout, 104 for a big shout.
    void OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string& text);
    void SendEnvironment(uint8_t kind, uint8_t value);

    /// Everything after the command word; false when nothing follows it.
    bool GetCommandText(std::string& text) const;
    /// The second word and everything after it.
    bool SplitWhisper(std::string& recipient, std::string& text) const;

private:
    void SetFlag(bool& flag, uint8_t kind, bool on);
    /// The shout flows: level and gold first, then sent at once or asked for.
    void OnShout(bool big);
    void RequestTradeByName(const std::string& name);
    void OnStore(const std::string& name);
    void OnParty(const std::string& name);
    bool InviteToParty(const std::string& name);
    /// List 0 friends, 1 blocked names.
    void OnFriend(int16_t list, const std::string& name);
    /// The guild commands 24 to 28 with the rest of the line.
    void OnGuildCommand(int32_t code, const std::string& rest);
    std::string SecondWord() const;

    CChatBox& m_Box;
    IChatCommandHost& m_Host;
    std::string m_line;
};
