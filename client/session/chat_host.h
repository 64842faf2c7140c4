#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/single_object.h"

struct CEventNotice;

/// What the chat, notice and event handlers reach above the session: the chat box with its names and the
/// friend list's block list, the party's member names, the event notices, the marquee, the NPC service
/// window, the statistics overlay and the application's chat settings. The application installs it.
class CChatHost {
public:
    virtual ~CChatHost() = default;

    /// Appends a line to the chat box; the nickname is empty for lines nobody spoke. Without a colour the
    /// line takes its type's own.
    virtual void AddChatMessage(ChatType type, const std::string& text, std::optional<Rgba> colour,
                                const std::string& nickname) = 0;
    /// The nickname as the chat box shows it (game masters carry a prefix).
    virtual std::string GetChatName(const std::string& nickname) = 0;
    /// The name a whisper reply goes to.
    virtual void SetWhisperTarget(const std::string& nickname) = 0;

    /// The player lets shouts and big shouts through (both on until an option page turns them off).
    virtual bool IsShoutAllowed() = 0;
    virtual bool IsBigShoutAllowed() = 0;
    /// The channel name of a server id; empty when no channel has it.
    virtual std::string GetServerName(int16_t serverID) = 0;
    /// The server id of the channel chosen last.
    virtual int16_t GetSelectedServerID() = 0;

    /// The height of the chat box's message area with its tab bar, whose top the floating notices sit above.
    virtual int32_t GetMessageAreaHeight() = 0;
    /// The event notice of an id from the event notice table; null when it has none.
    virtual const CEventNotice* FindEventNotice(int16_t noticeID) = 0;
    /// A notice of the marquee by kind.
    virtual void AddNotice(uint8_t kind, const std::string& text) = 0;
    /// A round-trip sample, in milliseconds, for the statistics overlay.
    virtual void AddPingSample(int64_t ms) = 0;
};

/// The host the application's globals installed, or a test's.
CChatHost& GetChatHost();
