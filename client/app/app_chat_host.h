#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/session/chat_host.h"

/// The chat handlers' way to the application: the scene engine's chat box and marquee, the server-select
/// screen's channels, the statistics overlay and the game data's event notices. What the community
/// windows will own (the reply target, the NPC window's trade list, the shout settings) is kept here until
/// they exist.
class CAppChatHost : public CChatHost {
public:
    void AddChatMessage(int32_t type, const std::string& text, uint32_t colour,
                        const std::string& nickname) override;
    std::string GetChatName(const std::string& nickname) override;
    void SetWhisperTarget(const std::string& nickname) override { m_strWhisperTarget = nickname; }
    bool IsShoutAllowed() override { return m_bAllowShout != 0; }
    bool IsBigShoutAllowed() override { return m_bAllowBigShout != 0; }
    std::string GetServerName(int16_t serverID) override;
    int16_t GetSelectedServerID() override;
    const CEventNotice* FindEventNotice(int16_t noticeID) override;
    void AddNotice(uint8_t kind, const std::string& text) override;
    void AddPingSample(int64_t ms) override;
    /// The chat box keeps no lines on screen until the chat window is built: its margin without a line.
    int32_t GetMessageAreaHeight() override;

    const std::string& GetWhisperTarget() const { return m_strWhisperTarget; }

    uint8_t m_bAllowShout = 1;
    uint8_t m_bAllowBigShout = 1;

private:
    std::string m_strWhisperTarget;
};
