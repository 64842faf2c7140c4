#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "netlib/cs_request_table.h"
#include "netlib/lock.h"
#include "netlib/nt_packet.h"
#include "netlib/wire_values.h"

class CNTBase;

/// One pending synchronous request: its id, and the reply once the dispatcher has stored it.
class CNestedReply {
public:
    explicit CNestedReply(uint16_t requestID) : m_wRequestID(requestID) {}
    CNestedReply(const CNestedReply&) = delete;
    CNestedReply& operator=(const CNestedReply&) = delete;

    uint16_t GetRequestID() const { return m_wRequestID; }
    /// The whole reply, read position just behind the request id; valid once IsSet.
    CNTPacket& GetReply() { return m_reply; }
    /// Stores the reply and signals the waiting request.
    void SetReply(const CNTPacket& reply);
    bool IsSet() const { return m_bSet.load(std::memory_order_acquire); }
    /// Waits for SetReply until the deadline; true when it came.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    uint16_t m_wRequestID;
    CNTPacket m_reply;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::atomic<bool> m_bSet{false};
};

/// The sending side of the client: requests go through Send; synchronous ones register a CNestedReply
/// and wait for the reply that carries their id.
///
/// A synchronous request builder: PreNestedRequestReply (null: GS_FAILURE, nothing sent); build u16 type,
/// u16 0, u16 GetRequestID(), then the fields; SendNestedRequest; on true extract the reply's fields from
/// GetReply(), on false store 3 in the status argument. The record is freed when its owner goes.
class CNTProxy {
public:
    static constexpr uint16_t kMaxRequestID = 10000;
    static constexpr uint32_t kReplyTimeoutMs = 20000;

    CNTProxy() = default;
    virtual ~CNTProxy() = default;
    CNTProxy(const CNTProxy&) = delete;
    CNTProxy& operator=(const CNTProxy&) = delete;

    /// Sends nothing and reports success.
    virtual bool Send(CNTPacket& packet);
    virtual void ProcessProxyError();

    /// Makes and registers the record of a new synchronous request; null when there is no memory or no
    /// free request id.
    std::unique_ptr<CNestedReply> PreNestedRequestReply();
    /// Waits for the reply up to the reply timeout and unregisters the record. Without a reply the
    /// connection is closed (ProcessProxyError) and the result is false.
    bool WaitForNestedRequestReply(CNestedReply* reply);
    /// Sends a built request and waits for its reply. A request whose send failed fails at once.
    bool SendNestedRequest(CNTPacket& request, CNestedReply* reply);

    /// The dispatcher's hand-over: stores the reply in the request waiting for this id. False (the
    /// reply is dropped) when no request waits for it.
    bool DeliverReply(uint16_t requestID, const CNTPacket& reply);
    bool HasPendingReplies();
    bool IsPending(uint16_t requestID);

    void SetConnection(CNTBase* connection) { m_pConnection.store(connection, std::memory_order_release); }
    CNTBase* GetConnection() const { return m_pConnection.load(std::memory_order_acquire); }

    /// The replies whose numbers the boundary rule refused or clamped (netlib/wire_values.h).
    CWireValueLog& GetReplyValueLog() { return m_replyValueLog; }

    uint16_t GetNextRequestID();
    void SetNextRequestID(uint16_t requestID);
    /// How long a synchronous request waits for its reply.
    void SetReplyTimeout(std::chrono::milliseconds timeout) { m_replyTimeoutMs.store(timeout.count()); }
    std::chrono::milliseconds GetReplyTimeout() const {
        return std::chrono::milliseconds(m_replyTimeoutMs.load());
    }

private:
    void Unregister(const CNestedReply* reply);

    std::map<int16_t, CNestedReply*> m_mapPending;
    uint16_t m_wNextRequestID = 1;
    std::atomic<CNTBase*> m_pConnection{nullptr};
    CLock m_lock;
    std::atomic<int64_t> m_replyTimeoutMs{kReplyTimeoutMs};
    CWireValueLog m_replyValueLog;
};

/// The proxy of the game client: sends through the attached connection and closes it on a send error.
/// The request builders are members of this class.
class CNTProxy_CLToGS : public CNTProxy {
public:
    /// True only when the message went out or was queued behind a send in flight.
    bool Send(CNTPacket& packet) override;
    void ProcessProxyError() override;

#include "netlib/cs_request_decls.h"
};
