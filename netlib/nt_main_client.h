#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "netlib/nt_base.h"
#include "netlib/wire_values.h"

/// The library's connection class with the server-message dispatcher. Replies to synchronous requests go
/// to the request waiting for their id, the time synchronisation is answered here, and every other
/// message goes to the one dispatch point, DispatchToStub.
class CNTMainClient : public CNTBaseClient {
public:
    static constexpr uint16_t kSetNetTimeType = 10005;
    static constexpr uint16_t kDroppedType = 11006;

    /// The 27 message types that answer a synchronous request; each carries the request id first.
    static bool IsReplyType(uint16_t type);

    /// Dispatches one message whose read position is at its start; always 0.
    uint32_t ProcessPacketFromServer(CNTPacket& packet) override;
    /// The same for a message given as its bytes (header included); bytes beyond one buffer are ignored.
    uint32_t ProcessMessageBytes(std::span<const uint8_t> bytes);

    /// The handler messages whose numbers the boundary rule refused or clamped (netlib/wire_values.h).
    CWireValueLog& GetMessageValueLog() { return m_messageValueLog; }

protected:
    /// The one dispatch point of the handler messages: the read position stands behind the header. The
    /// decode table calls the matching handler of the attached stub; unknown types are dropped here.
    virtual void DispatchToStub(uint16_t type, CNTPacket& packet);

private:
    CWireValueLog m_messageValueLog;
};
