/*
 * Runtime support for the macro-built request methods: it checks a built message for overflow,
 * sends and wipes it, turns the outcome into a result and judges replies. The lookups scan the
 * constant row table, so their pointers stay valid for the whole run.
 */
#include "netlib/cs_request_table.h"

#include <string.h>
#include <cstring>

#include "netlib/debug.h"
#include "netlib/nt_proxy.h"
#include "platform/clock.h"

CSAttackTime CSAttackTime::Now() {
    const platform::SystemTime utc = platform::GetSystemTime();
    return {platform::GetTickCount(), utc.wSecond, utc.wMilliseconds};
}

bool CSCheckFits(const CNTPacket& packet, const char* name) {
    if (!packet.IsOverflowed()) return true;
    // Only the name: a request body may hold a password.
    CDebug::AppendDebugMsg("%s: the request does not fit in one message and was not sent", name);
    return false;
}

void CSWipe(CNTPacket& packet) {
    explicit_bzero(packet.GetBuf(), packet.GetBufSize());
}

bool CSSendRequest(CNTProxy& proxy, CNTPacket& packet, const char* name, bool secret) {
    // The && keeps an overflowed message from ever reaching Send.
    const bool sent = CSCheckFits(packet, name) && proxy.Send(packet);
    // Runs after a refused or failed send too, so a secret packet cannot be sent again.
    if (secret) CSWipe(packet);
    return sent;
}

GS_RESULT CSAsyncResult(const CNTPacket& packet, bool sent, bool hasStatus) {
    if (packet.IsOverflowed()) return GS_FAILURE;
    // Without a status argument, a failed Send still returns GS_SUCCESS; only overflow fails.
    if (hasStatus) return sent ? GS_SUCCESS : GS_FAILURE;
    return GS_SUCCESS;
}

bool CSAcceptReply(CNTProxy& proxy, const CNTPacket& reply, const char* name, const CWireCheck& check) {
    std::uint16_t type = 0;
    std::memcpy(&type, reply.GetBuf(), sizeof type);
    // Noted before the verdict, so accepted replies are passed on too.
    proxy.GetReplyValueLog().Note(type, name, check);
    return !check.Refused();
}

const CSRowInfo* CSFindRequest(std::uint16_t type) {
    for (const CSRowInfo& row : kCSRequests)
        if (row.type == type) return &row;
    return nullptr;
}

const CSRowInfo* CSFindRequest(const char* name) {
    // strcmp on a null pointer is undefined.
    if (name == nullptr) return nullptr;
    for (const CSRowInfo& row : kCSRequests)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}
