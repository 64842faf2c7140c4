#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/session/chat_host.h"

class CChatBox;

/// The chat handlers' way to the application: the scene engine's chat box (its lines, names, reply target
/// and chat environment) and marquee, the server-select screen's channels, the statistics overlay and the
/// game data's event notices.
class CAppChatHost : public CChatHost {
public:
    void AddChatMessage(ChatType type, const std::string& text, std::optional<Rgba> colour,
                        const std::string& nickname) override;
    std::string GetChatName(const std::string& nickname) override;
    void SetWhisperTarget(const std::string& nickname) override;
    bool IsShoutAllowed() override;
    bool IsBigShoutAllowed() override;
    std::string GetServerName(int16_t serverID) override;
    int16_t GetSelectedServerID() override;
    const CEventNotice* FindEventNotice(int16_t noticeID) override;
    void AddNotice(uint8_t kind, const std::string& text) override;
    void AddPingSample(int64_t ms) override;
    int32_t GetMessageAreaHeight() override;
};
