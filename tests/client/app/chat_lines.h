#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/windows/community/chat_box.h"

namespace clienttest {

/// One message of the chat box, whole however it wrapped.
struct SeenChatLine {
    int32_t type = 0;
    std::string text;
    Rgba colour{};
    std::string speaker;
};

/// The chat box's messages, oldest first.
inline std::vector<SeenChatLine> ChatMessages(const CChatBox& box) {
    std::vector<SeenChatLine> out;
    for (const ChatMessageLine& line : box.Messages())
        if (line.firstLine)
            out.push_back({static_cast<int32_t>(line.type), line.fullText, line.colour, line.speaker});
    return out;
}

}  // namespace clienttest
