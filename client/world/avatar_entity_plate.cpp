// What an avatar shows around its body: the chat balloon, the name plate with its emblems and bars, the
// sounds that follow it, and the equipment bonuses of the own avatar.
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"

void CAvatarEntity::SetChatBalloon(const std::string& text, int32_t chatType) {
    if (text.empty()) return;
    ClearChatBalloon();
    m_strChat = text;
    m_nChatType = chatType;
    m_ChatTimer.SetTime(GetAvatarHost().GetBalloonTime(chatType));
}

void CAvatarEntity::ClearChatBalloon() {
    m_strChat.clear();
    m_nChatType = 0;
    m_ChatTimer.SetTime(20.0f);
    m_ChatText.Reset();
}

void CAvatarEntity::DrawNamePlate() {}

void CAvatarEntity::RenderHeadText() {}

void CAvatarEntity::UpdateSound() {}

void CAvatarEntity::UpdateItemOptionParam() {}
