/*
 * Resolves the chat host through the CSingleObject holder of its type.
 */
#include "client/session/chat_host.h"

CChatHost& GetChatHost() {
    return CSingleObject<CChatHost>::Get();
}
