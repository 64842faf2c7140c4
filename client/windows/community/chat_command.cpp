/*
 * Turns a finished chat line into requests to the server and an echo in the own chat box.
 * ProcessChatLine offers the line to the game-master parser, then GetCommandCode looks its first
 * word up in one table; a line that is no command goes out as chat in the box's current mode, and
 * a known word goes to ExecuteCommand. Arguments are not handed over with the code: the handlers
 * read them again from m_line, which has to be set before ExecuteCommand runs. Refusals appear as
 * lines in the chat box or in the error window. A shout may take two steps, with the chat box's
 * question between OnShout and OnQuestionAnswer.
 */
#include "client/windows/community/chat_command.h"

#include <array>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/session/game_client.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/gui_main_game.h"
#include "netlib/cstring.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// One spelling of a command. Rows may share a code, which is how a command gets short forms:
// "/guild", "/gild", "/gu" and "/gi" all give 23. A row matches when either its string-table text
// or its literal equals the typed word.
struct CommandWord {
    int32_t code;
    int32_t textID;  // 0: the literal word alone
    const char* word;
};

// In the order they are compared; a word from the string table is read at each call.
constexpr CommandWord kCommandWords[] = {
    {0, 405, "/!"},
    {1, 406, "/@"},
    {3, 407, nullptr},
    {13, 408, "/#"},
    {5, 410, nullptr},
    {4, 413, nullptr},
    {6, 415, "/$"},
    {7, 417, nullptr},
    {8, 419, nullptr},
    {10, 420, "/%"},
    {11, 422, nullptr},
    {12, 424, nullptr},
    {2, 425, "/^"},
    {14, 426, nullptr},
    {17, 688, "/quit"},
    {18, 0, "/server"},
    {18, 0, "/\xBC\xAD\xB9\xF6"},
    {19, 0, "/avatar"},
    {19, 0, "/\xBE\xC6\xB9\xD9\xC5\xB8"},
    {16, 634, "/pk"},
    {16, 636, nullptr},
    {16, 635, nullptr},
    {29, 76, nullptr},
    {30, 77, nullptr},
    {23, 868, "/g"},
    {23, 869, "/guild"},
    {23, 0, "/gild"},
    {23, 0, "/gu"},
    {23, 0, "/gi"},
    {24, 870, "/guildinvite"},
    {24, 0, "/guinv"},
    {24, 0, "/giinv"},
    {26, 871, "/guildquit"},
    {26, 0, "/guquit"},
    {26, 0, "/giquit"},
    {25, 872, "/guildsecede"},
    {25, 0, "/guse"},
    {25, 0, "/gise"},
    {27, 873, "/guildnotice"},
    {27, 0, "/guno"},
    {28, 874, "/guildinfo"},
    {28, 0, "/guin"},
    {20, 0, "/fps"},
    {21, 0, "/server_name"},
    {22, 0, "/version"},
    {31, 0, "/time"},
    {32, 0, "/cin"},
};

// Applied to the typed word and to the string-table words, which makes their comparison blind to
// case. The literals in the table are compared as they stand, so a new one must be written in
// lower case or it can't match.
std::string Lowered(const std::string& word) {
    CString s(word.c_str());
    s.MakeLower();
    return static_cast<const char*>(s);
}

// Splits at spaces only; a tab stays inside its word. A run of spaces counts as one separator, so
// "/@  Bob hi" gives "/@", "Bob" and "hi". No empty word is ever returned, which lets callers read
// the first character of a word without a length check.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        size_t start = line.find_first_not_of(' ', i);
        if (start == std::string::npos) break;
        size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        i = end == std::string::npos ? line.size() : end;
    }
    return words;
}

}  // namespace

// Looks up the first word only, and as a whole: "/g" and "/guildinvite" can't be mistaken for each
// other, whatever their order. Returns kNotCommand for ordinary chat and kUnknownCommand for a
// slash word that no row holds; the caller treats the two differently.
int32_t CChatCommand::GetCommandCode(const std::string& line) {
    std::vector<std::string> words = Words(line);
    // A second slash makes the line ordinary chat: "//hello" is sent as text, while "/hello" is
    // looked up. The size test comes first because the word may be a lone "/".
    if (words.empty() || words[0][0] != '/' || (words[0].size() > 1 && words[0][1] == '/'))
        return kNotCommand;
    std::string word = Lowered(words[0]);
    for (const CommandWord& entry : kCommandWords) {
        // textID 0 marks a row without a string-table word and must not be looked up. The first
        // matching row wins, so a string-table text that equals a later row's word would hide that
        // row.
        if (entry.textID != 0 && word == Lowered(LoadTextStringCopy(entry.textID))) return entry.code;
        if (entry.word && word == entry.word) return entry.code;
    }
    return kUnknownCommand;
}

// The recipient matters only for a plain line in whisper mode; the whisper command takes its
// recipient from the line itself. What the send methods and ExecuteCommand return is not passed
// on.
void CChatCommand::ProcessChatLine(const std::string& recipient, const std::string& line) {
    // Any result but -1 means that the line has been dealt with. This has to stay ahead of the
    // lookup below, since a game-master word is unknown to that table and would be dropped there.
    if (m_Host.ProcessGMLine(line) != -1) return;
    int32_t code = GetCommandCode(line);
    // A mistyped command is dropped without a message rather than sent as chat, where others would
    // read it.
    if (code == kUnknownCommand) return;
    if (code == kNotCommand) {
        switch (m_Box.ChatMode()) {
            case 1:
                SendWhisper(recipient, line);
                break;
            case 2:
                SendPartyChat(line);
                break;
            case 3:
                SendGuildChat(line);
                break;
            default:
                SendChat(line);
                break;
        }
        return;
    }
    // GetCommandText, SecondWord and SplitWhisper all read this copy. Were it set after the call,
    // a command would run with the arguments of the one before.
    m_line = line;
    ExecuteCommand(code);
}

// Cuts at the first space and keeps the rest untouched, further spaces included: "/g  hi" gives "
// hi". With no space, or with nothing behind it, the text is left as the caller had it.
bool CChatCommand::GetCommandText(std::string& text) const {
    size_t blank = m_line.find(' ');
    if (blank == std::string::npos || blank + 1 >= m_line.size()) return false;
    text = m_line.substr(blank + 1);
    return true;
}

// May fail halfway: for "/@ Bob" the recipient is already filled in when false is returned, and
// the text is untouched. ExecuteCommand relies on that to get the fitting refusal from
// SendWhisper.
bool CChatCommand::SplitWhisper(std::string& recipient, std::string& text) const {
    std::vector<std::string> words = Words(m_line);
    if (words.size() < 2) return false;
    recipient = words[1];
    // The search starts at the first space so that a name which also occurs inside the command
    // word is not found there. For "/@ Bob hi" the name is at 3, the search for the text starts at
    // 6, and the text "hi" begins at 7.
    size_t at = m_line.find(recipient, m_line.find(' '));
    size_t start = m_line.find_first_not_of(' ', at + recipient.size());
    if (start == std::string::npos) return false;
    text = m_line.substr(start);
    return true;
}

// Runs the command for a code, with arguments from m_line. The result is false when a chat line
// was refused or the code has no case here; the other commands return true even if their handler
// turned the request down.
bool CChatCommand::ExecuteCommand(int32_t code) {
    std::string rest;
    // The result can be ignored because rest stays empty when nothing follows the word, and the
    // cases that use it test for that or pass it on.
    GetCommandText(rest);
    switch (code) {
        case 0:
            return !rest.empty() && SendChat(rest);
        case 1: {
            std::string recipient, text;
            // A failed split needs no handling here: SendWhisper refuses an empty recipient with
            // text 397 and an empty text with 398.
            SplitWhisper(recipient, text);
            return SendWhisper(recipient, text);
        }
        case 4:
            // The on and off commands of a setting share one kind number, 1 for partyOn, 2 for
            // shoutOn and 3 for bigShoutOn. The pairing of flag and kind must be the same in both
            // cases, or the client and the server would disagree about the setting.
            SetFlag(m_Box.m_Environment.partyOn, 1, true);
            return true;
        case 5:
            SetFlag(m_Box.m_Environment.partyOn, 1, false);
            return true;
        case 7:
            SetFlag(m_Box.m_Environment.shoutOn, 2, true);
            return true;
        case 8:
            SetFlag(m_Box.m_Environment.shoutOn, 2, false);
            return true;
        case 11:
            SetFlag(m_Box.m_Environment.bigShoutOn, 3, true);
            return true;
        case 12:
            SetFlag(m_Box.m_Environment.bigShoutOn, 3, false);
            return true;
        case 6:
            OnShout(false);
            return true;
        case 10:
            OnShout(true);
            return true;
        case 13:
            return SendPartyChat(rest);
        case 16:
            return true;
        case 23:
            return SendGuildChat(rest);
        case 2:
            RequestTradeByName(SecondWord());
            return true;
        case 14:
            OnStore(SecondWord());
            return true;
        case 17:
            m_Host.Quit();
            return true;
        case 18:
            m_Host.LeaveWorld(1);
            return true;
        case 19:
            m_Host.LeaveWorld(2);
            return true;
        case 20:
        case 21:
        case 22:
        case 31:
            m_Host.ApplyDisplayFlag(code, rest);
            return true;
        case 32:
            m_Host.ToggleInterface();
            return true;
        case 3:
            OnParty(SecondWord());
            return true;
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
            OnGuildCommand(code, rest);
            return true;
        case 29:
        case 30:
            OnFriend(code == 30 ? 1 : 0, SecondWord());
            return true;
        default:
            m_Host.UnhandledCommand(code, m_line);
            return false;
    }
}

// Only the membership test is made here; the other conditions for an invitation are in
// InviteToParty.
void CChatCommand::OnParty(const std::string& name) {
    if (m_Host.Party().IsMemberName(CString(name.c_str()))) {
        m_Host.ShowError(350);
        return;
    }
    InviteToParty(name);
}

// Goes through the refusals in order, so that one reason is shown at a time and nothing is sent
// until all have passed: six members or more, a party question already open, then a name with no
// avatar in view. The request itself carries the avatar's id, not the name, hence the lookup.
bool CChatCommand::InviteToParty(const std::string& name) {
    IParty& party = m_Host.Party();
    if (party.GetMemberCount() >= 6) {
        m_Host.ShowError(257);
        return false;
    }
    if (party.IsAsking(100)) {
        m_Box.AddChatMessage(ChatType::kParty, LoadTextStringCopy(321), std::nullopt, "");
        return false;
    }
    const int32_t id = m_Host.FindAvatarIdByNickname(name);
    if (id == 0) {
        m_Host.ShowError(55);
        return false;
    }
    party.RequestMakeParty(id);
    m_Box.AddChatMessage(ChatType::kParty, platform::FormatText(LoadTextStringCopy(322), name), std::nullopt,
                         "");
    return true;
}

// The limit is tested before the name, so with a full list even a bare command prints the notice.
void CChatCommand::OnFriend(int16_t list, const std::string& name) {
    // The block list shares the friend list's limit.
    if (m_Host.FriendList().IsFull(0)) {
        m_Box.AddChatMessage(ChatType::kGuild, "full friend list", std::nullopt, "");
        return;
    }
    // Without a name there is nothing to list: no request.
    if (name.empty()) return;
    m_Host.FriendList().RequestInsert(CString(name.c_str()), list);
}

// Codes 25, 26 and 27 only prepare a question; the numbers 2000, 2003 and 2001 tell the guild
// object which one to ask. Missing arguments go to the error window, while refusals about the own
// standing in the guild are guild lines in the chat box.
void CChatCommand::OnGuildCommand(int32_t code, const std::string& rest) {
    IGuild& guild = m_Host.Guild();
    auto guildLine = [this](int32_t textID) {
        m_Box.AddChatMessage(ChatType::kGuild, LoadTextStringCopy(textID), std::nullopt, "");
    };
    // The whole rest of the line is the name here, not just the second word, so spaces inside or
    // after it are kept.
    const CString name(rest.c_str());
    switch (code) {
        case 24:
            if (rest.empty()) {
                m_Host.ShowError(865);
            } else if (name == guild.GetMasterName()) {
                m_Host.ShowError(864);
            } else {
                // The name is stored before the invitation goes out, so that it is already in
                // place when anything comes back.
                guild.SetLastInvited(name);
                guild.Invite(name);
            }
            return;
        case 25:
            if (!guild.IsKnown())
                guildLine(804);
            else if (guild.IsMaster())
                guildLine(852);
            else
                guild.AskGuildQuestion(2000);
            return;
        case 26:
            if (rest.empty()) {
                m_Host.ShowError(866);
                return;
            }
            // The question carries only its number, so the member it is about has to be set first.
            guild.SetSelectedMember(name);
            guild.AskGuildQuestion(2003);
            return;
        case 27:
            if (!guild.IsMaster()) {
                guildLine(867);
            } else if (rest.empty()) {
                m_Host.ShowError(853);
            } else if (guild.SetNoticeToSend(rest)) {
                // Asked only when the guild object accepted the notice; on false nothing more
                // happens here.
                guild.AskGuildQuestion(2001);
            }
            return;
        default:
            if (!guild.IsKnown()) guildLine(804);
            return;
    }
}

// Empty when the line holds the command word alone. Each handler that uses it decides what an
// empty name means: the trade command prints a hint, the friend command does nothing.
std::string CChatCommand::SecondWord() const {
    std::vector<std::string> words = Words(m_line);
    return words.size() >= 2 ? words[1] : std::string();
}

// Each outcome past the first test leaves a trade notice in the chat box. When a name was given
// and no barter is open, a waiting box is shown as well, whether or not the avatar was found.
void CChatCommand::RequestTradeByName(const std::string& name) {
    if (!m_Host.IsTradeFree()) return;
    auto line = [this](const std::string& text) {
        m_Box.AddChatMessage(ChatType::kTradeNotice, text, std::nullopt, "");
    };
    if (name.empty()) {
        line(LoadTextStringCopy(400));
        return;
    }
    if (m_Host.IsInBarter()) {
        line(LoadTextStringCopy(401));
        return;
    }
    // An id of 0 means no such avatar in view, so the branch is entered only with a usable id.
    if (int32_t id = m_Host.FindAvatarIdByNickname(name)) {
        m_Host.RequestBarter(id);
        // 192 serves twice, as the text's id and as the purpose of the box. The box for a failed
        // lookup below gets -1 instead, which keeps the two apart.
        m_Host.ShowWaitingQuestion(platform::FormatText(LoadTextStringCopy(192), name), 192);
        line(platform::FormatText(LoadTextStringCopy(402), name));
        return;
    }
    // Reached only when the lookup gave no id; the own name then gets its own text, 403, instead
    // of the one for an unknown name.
    std::string text = name == m_Host.OwnNickname() ? LoadTextStringCopy(403)
                                                    : platform::FormatText(LoadTextStringCopy(404), name);
    m_Host.ShowWaitingQuestion(text, -1);
    line(text);
}

// Opens the stand of a named avatar. Holding an item and an avatar that isn't vending are reported
// in the error window; a name that isn't found ends without a message.
void CChatCommand::OnStore(const std::string& name) {
    if (m_Host.IsHoldingItem()) {
        m_Host.ShowError(296);
        return;
    }
    // Comes before the lookup, so a stand with picked goods closes even if the new name leads
    // nowhere.
    m_Host.CloseStandWithPickedGoods();
    int32_t id = m_Host.FindAvatarIdByNickname(name);
    // Both an id of 0 and an avatar that has no state end up as an empty optional, so the single
    // test below covers both.
    std::optional<int32_t> state = id ? m_Host.AvatarActionState(id) : std::nullopt;
    if (!state) return;
    if (GUI_MainGame::IsVendingState(*state))
        m_Host.OpenOtherStore(id);
    else
        m_Host.ShowError(353);
}

// Tells the server only about a change: giving the same "on" command twice sends one request. The
// flag is a reference into the chat box's environment and is switched at once, without waiting for
// an answer.
void CChatCommand::SetFlag(bool& flag, uint8_t kind, bool on) {
    if (flag == on) return;
    flag = on;
    SendEnvironment(kind, on ? 1 : 0);
}

void CChatCommand::SendEnvironment(uint8_t kind, uint8_t value) {
    struct_Client_Environment environment;
    environment.m_nKind = kind;
    environment.m_nValue = value;
    GetGameClient().CS_Set_Environment(environment);
}

// The own line is not awaited from the server: it is written to the chat box and the balloon right
// after the request. The other send methods follow the same pattern, each with its own chat type.
bool CChatCommand::SendChat(const std::string& text) {
    GetGameClient().CS_Chat(CQuvCharString<200>(text.c_str()));
    std::string nickname = m_Host.OwnNickname();
    m_Box.AddChatMessage(ChatType::kNormal, nickname + " : " + text, std::nullopt, nickname);
    m_Host.SetOwnBalloon(text, ChatType::kNormal);
    return true;
}

bool CChatCommand::SendWhisper(const std::string& recipient, const std::string& text) {
    std::string nickname = m_Host.OwnNickname();
    // The first failing test decides the text, so with both parts empty the recipient is
    // complained about. 0 means that no reason to refuse was found.
    int32_t refusal = recipient.empty() ? 397 : text.empty() ? 398 : recipient == nickname ? 399 : 0;
    // Tested only when nothing else was wrong, and before the name goes into its 20-character
    // string: a shortened name could be another player's.
    if (refusal == 0 && recipient.size() > CChatBox::kMaxWhisperName) refusal = 397;
    if (refusal != 0) {
        m_Box.AddChatMessage(ChatType::kWhisper, LoadTextStringCopy(refusal), std::nullopt, "");
        return false;
    }
    GetGameClient().CS_Wisper_Chat_Wide(CQuvCharString<20>(recipient.c_str()),
                                        CQuvCharString<200>(text.c_str()));
    // Only recipients that passed the checks get into the history.
    m_Box.AddWhisperNameHistory(recipient);
    m_Box.AddChatMessage(ChatType::kWhisper, nickname + " : " + text, std::nullopt, nickname);
    m_Host.SetOwnBalloon(text, ChatType::kWhisper);
    return true;
}

bool CChatCommand::SendPartyChat(const std::string& text) {
    // Empty text is tested before membership, so an empty line outside a party gives 398 and not
    // 340.
    int32_t refusal = text.empty() ? 398 : !m_Host.IsInParty() ? 340 : 0;
    if (refusal != 0) {
        m_Box.AddChatMessage(ChatType::kParty, LoadTextStringCopy(refusal), std::nullopt, "");
        return false;
    }
    GetGameClient().CS_Chat_To_Party(CString(text.c_str()));
    std::string nickname = m_Host.OwnNickname();
    m_Box.AddChatMessage(ChatType::kParty, nickname + ": " + text, std::nullopt, nickname);
    m_Host.SetOwnBalloon(text, ChatType::kParty);
    return true;
}

bool CChatCommand::SendGuildChat(const std::string& text) {
    // An empty line is refused as the party chat refuses it; only the membership refusal is a guild line.
    if (text.empty()) {
        m_Box.AddChatMessage(ChatType::kParty, LoadTextStringCopy(398), std::nullopt, "");
        return false;
    }
    if (!m_Host.IsInGuild()) {
        m_Box.AddChatMessage(ChatType::kGuild, LoadTextStringCopy(804), std::nullopt, "");
        return false;
    }
    GetGameClient().CS_Guild_Chat(CQuvCharString<200>(text.c_str()));
    std::string nickname = m_Host.OwnNickname();
    // Name and text are joined by a string-table format here, not by a fixed separator as in the
    // other channels.
    m_Box.AddChatMessage(ChatType::kGuild,
                         platform::FormatText(LoadTextStringCopy(kTextGuildChat), nickname, text),
                         std::nullopt, nickname);
    m_Host.SetOwnBalloon(text, ChatType::kGuild);
    return true;
}

bool CChatCommand::SendShout(const std::string& text) {
    GetGameClient().CS_Shout(CString(text.c_str()));
    std::string nickname = m_Host.OwnNickname();
    m_Box.AddChatMessage(ChatType::kShout, nickname + " : " + text, std::nullopt, nickname);
    m_Host.SetOwnBalloon(text, ChatType::kShout);
    return true;
}

// Does not look at level or gold; OnShout does that before it sends or asks.
bool CChatCommand::SendBigShout(const std::string& text) {
    GetGameClient().CS_Big_Shout(CString(text.c_str()));
    std::string group = m_Host.ServerGroupName();
    // Drops a bracketed tail from the group name: "Alpha[3]" becomes "Alpha", and the line reads
    // "[Alpha] Bob : hi". Without a bracket find gives npos and the whole name is kept.
    group = group.substr(0, group.find('['));
    std::string nickname = m_Host.OwnNickname();
    m_Box.AddChatMessage(ChatType::kBigShout, platform::FormatText("[%s] %s", group, nickname + " : " + text),
                         std::nullopt, nickname);
    m_Host.SetOwnBalloon(text, ChatType::kBigShout);
    return true;
}

void CChatCommand::OnShout(bool big) {
    // Both limits are inclusive: level 15 with 100 gold is enough for a shout, level 50 with 600
    // gold for a big one.
    const int32_t level = big ? 50 : 15;
    const uint64_t cost = big ? 600 : 100;
    if (m_Host.OwnLevel() < level) {
        m_Box.AddChatMessage(ChatType::kSystem, LoadTextStringCopy(big ? 339 : 338), Rgba::kWhite, "");
        return;
    }
    if (m_Host.OwnGold() < cost) {
        m_Box.AddChatMessage(ChatType::kSystem, LoadTextStringCopy(kTextDontHaveEnoughDien), Rgba::kWhite,
                             "");
        return;
    }
    std::string text;
    GetCommandText(text);
    // With the option set the shout goes out at once and the input starts afresh. Otherwise the
    // text is handed to the question and comes back through OnQuestionAnswer, since m_line may
    // hold another command by then.
    if (m_Host.ShoutCostAccepted()) {
        big ? SendBigShout(text) : SendShout(text);
        m_Box.StartChatInput("");
        return;
    }
    m_Box.AskShoutCost(big ? CChatBox::kAskBigShout : CChatBox::kAskShout,
                       platform::FormatText(LoadTextStringCopy(big ? 344 : 343), static_cast<int32_t>(cost)),
                       text);
}

void CChatCommand::OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string& text) {
    // Any answer but the first sends nothing and leaves the input as it is.
    if (answer != CInQuestBox::kFirst) return;
    if (purpose == CChatBox::kAskShout) {
        SendShout(text);
    } else if (purpose == CChatBox::kAskBigShout) {
        SendBigShout(text);
    } else {
        // A purpose that is no shout question has to leave here, or the input would be cleared for
        // a question this class doesn't handle.
        return;
    }
    m_Box.StartChatInput("");
}
