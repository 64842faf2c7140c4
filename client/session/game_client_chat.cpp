/*
 * Turns the server's chat, notice and event messages into chat lines, notices, info lines, speech
 * balloons and message boxes. The normal, whisper and shout handlers follow one path: check the
 * session, find the speaker's raw nickname, drop the message if that name is blocked, then post a
 * line built with the display name. Event notices are looked up by id in the chat host and go out
 * twice, as a notice and as a grey info line. Two handlers only keep a time for later use: the
 * offset to the server's clock and the last time notice.
 */
#include <string>

#include "client/base/chat_type.h"
#include "client/base/client_log.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/session/chat_host.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/result_table.h"
#include "client/session/window_families.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_rule_data.h"
#include "netlib/world_records.h"
#include "platform/clock.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

// Chat lines, notices, world events and the server's time.

namespace {

constexpr Rgba kEventColour{155, 155, 155, 255};

// Notice kind for the lines the two event handlers build themselves; SC_Information passes on the
// kind the server sent instead.
constexpr uint8_t kNoticeEvent = 4;
constexpr uint8_t kInformationHighlighted = 5;
constexpr int32_t kOkBox = 1;
// Top bit of the 16-bit word SC_Event_Notice receives; the other 15 bits are the event id.
constexpr uint16_t kLongDelayBit = 0x8000;

void ChatTrace(const char* text) {
    GetClientProfile().WriteLine(text);
}

/// The friend list's block list holds the name.
bool IsBlockedName(const std::string& nickname) {
    // The lookup takes the raw nickname, so callers test it before they turn it into a display
    // name with GetChatName.
    CWindowFamilies& windows = GetWindowFamilies();
    return windows.FriendList().IsBlocked(CString(nickname.c_str()));
}

/// The party window's name of a member; "NULL" for an avatar outside the party.
std::string PartyMemberName(int32_t avatarID) {
    CWindowFamilies& windows = GetWindowFamilies();
    return std::string(static_cast<const char*>(windows.Party().GetMemberName(avatarID)));
}

// An avatar without a record gives an empty name, not a failure. The avatar itself must not be
// null; the callers check that first.
std::string Nickname(CAvatarEntity* avatar) {
    const TAvatar* record = GetSessionHost().GetAvatarRecord(avatar);
    return record ? std::string(static_cast<const char*>(record->GetNickname())) : std::string();
}

/// "name : text", the shape of every spoken line.
std::string SpokenLine(const std::string& displayName, const char* text) {
    return displayName + " : " + text;
}

}  // namespace

GS_RESULT CGameClient::SC_Event_Time(COLEDateTime serverTime) {
    // Keeps the difference and not the time itself, so that the local clock plus this offset gives
    // the server's time at any later moment. With the server at 12:00:05 and the local clock at
    // 12:00:00 the offset is plus five seconds.
    m_ServerTimeOffset = serverTime - COLEDateTime::GetTickCount();
    return 0;
}

GS_RESULT CGameClient::SC_Event_Push(std::uint64_t frameTimeStamp) {
    const uint64_t now = platform::SteadyNanoseconds();
    // Both values are unsigned, so a stamp later than now would wrap to a huge ping; it counts as
    // 0 instead. The stamp has to be a reading of the same steady clock, in nanoseconds.
    const uint64_t elapsed = now >= frameTimeStamp ? now - frameTimeStamp : 0;
    // Nanoseconds to whole milliseconds, rounded down: 45,300,000 becomes 45.
    GetChatHost().AddPingSample(static_cast<int64_t>(elapsed / 1000000u));
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_Chat(std::uint16_t& machineID, CQuvCharString<200>& text) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    ChatTrace("SC_OtherAvatar_Chat");
    CAvatarEntity* speaker = m_pClientSession->FindAvatarEntity(machineID);
    if (!speaker) return GS_FAILURE;
    CChatHost& chat = GetChatHost();
    const std::string nick = Nickname(speaker);
    // A blocked speaker is no error: the handler returns 0 before either the line or the balloon
    // is made.
    if (IsBlockedName(nick)) return 0;
    // The text shows the display name, while the last argument hands over the raw nickname of the
    // speaker.
    chat.AddChatMessage(ChatType::kNormal, SpokenLine(chat.GetChatName(nick), text), std::nullopt, nick);
    speaker->SetChatBalloon(text.GetString(), ChatType::kNormal);
    return 0;
}

GS_RESULT CGameClient::SC_Wisper_Chat(std::int32_t& senderID, CQuvCharString<200>& text) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    ChatTrace("SC_Wisper_Chat");
    // The message carries only an id, so a whisper whose sender is not among the session's avatars
    // fails here. SC_Wisper_Chat_Wide brings the name along and does not depend on this lookup.
    CAvatarEntity* speaker = m_pClientSession->FindAvatarEntity(static_cast<uint32_t>(senderID));
    if (!speaker) return GS_FAILURE;
    CChatHost& chat = GetChatHost();
    const std::string nick = Nickname(speaker);
    if (IsBlockedName(nick)) return 0;
    // The right side of the arrow is the player's own nickname, so without an own avatar the line
    // cannot be built.
    if (!m_pMyAvatarEntity) return GS_FAILURE;
    const std::string line = platform::FormatText("[%s -> %s] %s ", chat.GetChatName(nick),
                                                  Nickname(m_pMyAvatarEntity), text.GetString());
    chat.AddChatMessage(ChatType::kWhisper, line, Rgba::kYellow, "");
    speaker->SetChatBalloon(text.GetString(), ChatType::kWhisper);
    return 0;
}

GS_RESULT CGameClient::SC_Wisper_Chat_Wide(std::int32_t& value, CQuvCharString<20>& senderName,
                                           CQuvCharString<200>& text) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    ChatTrace("SC_Wisper_Chat_Wide");
    CChatHost& chat = GetChatHost();
    const std::string nick = senderName.GetString();
    if (IsBlockedName(nick)) return 0;
    if (!m_pMyAvatarEntity) return GS_FAILURE;
    const std::string line = platform::FormatText("[%s -> %s] %s ", chat.GetChatName(nick),
                                                  Nickname(m_pMyAvatarEntity), text.GetString());
    chat.AddChatMessage(ChatType::kWhisper, line, Rgba::kYellow, nick);
    // Set only after the block check has passed, so a blocked sender does not become the whisper
    // target.
    chat.SetWhisperTarget(nick);
    // The sender may be out of view. The line is already posted by then, and only the balloon is
    // left out.
    if (CAvatarEntity* speaker = m_pClientSession->FindAvatarEntity(static_cast<uint32_t>(value)))
        speaker->SetChatBalloon(text.GetString(), ChatType::kWhisper);
    return 0;
}

GS_RESULT CGameClient::SC_Chat_To_Party(std::int32_t& senderID, CString& text) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CChatHost& chat = GetChatHost();
    // The name comes from the party window and not from the session's avatars, so a member who is
    // out of view still gets a named line.
    const std::string name = chat.GetChatName(PartyMemberName(senderID));
    chat.AddChatMessage(ChatType::kParty, SpokenLine(name, text), std::nullopt, "");
    return 0;
}

GS_RESULT CGameClient::SC_Shout(CString& name, CString& text) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CChatHost& chat = GetChatHost();
    const std::string nick = static_cast<const char*>(name);
    if (IsBlockedName(nick)) return 0;
    // The block check stands before this one, so a blocked name returns 0 even while shouts are
    // switched off; any other shout then returns GS_FAILURE.
    if (!chat.IsShoutAllowed()) return GS_FAILURE;
    chat.AddChatMessage(ChatType::kShout, SpokenLine(chat.GetChatName(nick), text), std::nullopt, nick);
    return 0;
}

GS_RESULT CGameClient::SC_Big_Shout(std::int16_t& serverID, CString& name, CString& text) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CChatHost& chat = GetChatHost();
    const std::string nick = static_cast<const char*>(name);
    if (IsBlockedName(nick)) return 0;
    if (!chat.IsBigShoutAllowed()) return GS_FAILURE;
    const std::string spoken = SpokenLine(chat.GetChatName(nick), text);
    // Held as a copy because it is cut below: "Alpha[Busy]" becomes "Alpha", and a name without a
    // bracket stays whole.
    std::string channel = chat.GetServerName(serverID);
    // A channel name may carry a bracketed remark of its own; the prefix shows the name before it.
    if (const size_t bracket = channel.find('['); bracket != std::string::npos) channel.resize(bracket);
    // With channel "Alpha", display name "Red" and text "hi" the line reads "[Alpha] Red : hi".
    chat.AddChatMessage(ChatType::kBigShout, platform::FormatText("[%s] %s", channel, spoken), std::nullopt,
                        nick);
    return 0;
}

GS_RESULT CGameClient::SC_Chat_Result(std::uint8_t& result) {
    ChatTrace("SC_Chat_Result");
    // Only result 1 puts up a line, the one about a missing recipient; other values leave nothing
    // but the trace.
    if (result == 1)
        GetChatHost().AddChatMessage(ChatType::kWhisper, LoadTextStringCopy(kTextNoRecipient), Rgba::kGold,
                                     "");
    return 0;
}

GS_RESULT CGameClient::SC_Information(std::uint8_t& kind, CString& text) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    ChatTrace("SC_Information");
    const std::string line = static_cast<const char*>(text);
    // The kind is reduced to 1 or 0 for the info line, while the notice below receives it
    // unchanged.
    GetSessionHost().AddInfoLine(kind == kInformationHighlighted ? 1 : 0, line, std::nullopt);
    GetChatHost().AddNotice(kind, line);
    return 0;
}

GS_RESULT CGameClient::SC_Event_Increase_MonsterKilledCount(std::int16_t&) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    ChatTrace("SC_Event_Increase_MonsterKilledCount");
    return 0;
}

GS_RESULT CGameClient::SC_Event_Occurrence(std::int16_t eventID, CNTVector& position) {
    ChatTrace("SC_Event_Occurrence");
    const CEventNotice* notice = GetChatHost().FindEventNotice(eventID);
    if (!notice) return GS_FAILURE;
    // World units are divided by 100 and the sign of Z is turned round, then both are rounded to
    // whole numbers: x 12345 and z -6789 show as "X:123 Z:68".
    const std::string line = platform::FormatText("%s (X:%.f Z:%.f)", notice->m_strText2, position.x / 100.0f,
                                                  position.z / -100.0f);
    // The event's text stands first in the line, so an event whose text begins with "Null" is
    // dropped before anything is shown.
    if (line.starts_with("Null")) return 0;
    GetChatHost().AddNotice(kNoticeEvent, line);
    GetSessionHost().AddInfoLine(0, line, kEventColour);
    return 0;
}

GS_RESULT CGameClient::SC_Event_Notice(std::uint16_t notice) {
    ChatTrace("SC_Event_Notice");
    // The word packs two values: 0x8007 means 10 minutes and event 7, and 0x0007 means 1 minute
    // and event 7.
    const int32_t minutes = (notice & kLongDelayBit) ? 10 : 1;
    const auto id = static_cast<int16_t>(notice & ~kLongDelayBit);
    const CEventNotice* entry = GetChatHost().FindEventNotice(id);
    if (!entry) return GS_FAILURE;
    // The text asks for the delay as text: the formatter writes the number in decimal for it.
    const std::string line =
        platform::FormatText(LoadTextStringCopy(kTextMinutesLater), minutes, entry->m_strText1);
    GetChatHost().AddNotice(kNoticeEvent, line);
    GetSessionHost().AddInfoLine(0, line, kEventColour);
    return 0;
}

GS_RESULT CGameClient::SC_Event_Trade_NPC(std::uint8_t value, std::vector<std::int32_t>& list) {
    ChatTrace("SC_Event_Trade_NPC");
    GetWindowFamilies().NpcInterface().SetEventTradeList(value, list);
    return 0;
}

GS_RESULT CGameClient::SC_Event_NPC_Trade_Response(CString& text) {
    ChatTrace("SC_Event_NPC_Trade_Response");
    GetErrorMsgWnd().ShowText(static_cast<const char*>(text), kOkBox);
    return 0;
}

GS_RESULT CGameClient::SC_Show_Message(CString& text) {
    const std::string line = static_cast<const char*>(text);
    // An empty text opens no box.
    if (!line.empty()) GetErrorMsgWnd().ShowText(line, kOkBox);
    return 0;
}

GS_RESULT CGameClient::SC_Information_Color(CString& text, std::uint32_t& color) {
    const std::string line = static_cast<const char*>(text);
    // The server chooses the colour here, packed into 32 bits; an empty text adds no line.
    if (!line.empty()) GetSessionHost().AddInfoLine(0, line, Rgba::FromWire(color));
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Chat(CString& name, CQuvCharString<200>& text) {
    // The string table supplies the shape of the line, so its placeholders must take the name
    // first and the text second.
    const std::string line = platform::FormatText(LoadTextStringCopy(kTextGuildChat),
                                                  static_cast<const char*>(name), text.GetString());
    GetChatHost().AddChatMessage(ChatType::kGuild, line, std::nullopt, "");
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Invite_Reject(CString& name) {
    const std::string line =
        platform::FormatText(LoadTextStringCopy(kTextGuildInviteRejected), static_cast<const char*>(name));
    GetChatHost().AddChatMessage(ChatType::kGuild, line, std::nullopt, "");
    return 0;
}

GS_RESULT CGameClient::SC_Time_Notice(COLEDateTime& date, std::uint8_t& flag) {
    // A zero date means no time was given, and the last notice is kept as it was.
    if (static_cast<double>(date) == 0.0) return 0;
    COLEDateTime when = date;
    // The span's arguments are days, hours, minutes and seconds, so flag 1 moves the time half an
    // hour on: 20:00 is kept as 20:30. The sum is made on a copy, and the caller's date does not
    // change.
    if (flag == 1) when += COLEDateTimeSpan(0, 0, 30, 0);
    // A time notice has no wording: the system line it posts is empty, and the time it names is kept for
    // whoever asks for the last notice.
    m_LastTimeNotice = when;
    GetChatHost().AddChatMessage(ChatType::kSystem, "", Rgba::kPink, "");
    return 0;
}
