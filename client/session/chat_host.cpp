#include "client/session/chat_host.h"

#include "client/gui/gui_host.h"

int32_t CChatHost::GetMessageAreaHeight() {
    // An empty chat box: its margin without a line.
    return ScaleY(20.0f);
}

CChatHost& GetChatHost() {
    return CSingleObject<CChatHost>::Get();
}
