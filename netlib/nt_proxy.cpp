/*
 * Matches synchronous requests with their replies by request id. A builder gets a registered
 * record from PreNestedRequestReply, passes it to SendNestedRequest and waits there until
 * DeliverReply, called with the same id, fills the record or the deadline passes. The table of
 * pending records and the next id are guarded by m_lock, while each record guards its own reply
 * with a mutex. The base class sends nothing; CNTProxy_CLToGS sends through the attached
 * connection and disconnects it on a send error.
 */
#include "netlib/nt_proxy.h"

#include <new>

#include "netlib/debug.h"
#include "netlib/nt_base.h"

namespace {

class ProxyGuard {
public:
    explicit ProxyGuard(CLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~ProxyGuard() { m_lock.Leave(); }
    ProxyGuard(const ProxyGuard&) = delete;
    ProxyGuard& operator=(const ProxyGuard&) = delete;

private:
    CLock& m_lock;
};

}  // namespace

void CNestedReply::SetReply(const CNTPacket& reply) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The reply is copied before the flag is set, so a thread that sees IsSet without taking
        // the mutex finds it complete.
        m_reply = reply;
        m_bSet.store(true, std::memory_order_release);
    }
    m_cv.notify_all();
}

bool CNestedReply::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_until(lock, deadline, [this] { return IsSet(); });
}

bool CNTProxy::Send(CNTPacket&) {
    return true;
}

void CNTProxy::ProcessProxyError() {}

std::unique_ptr<CNestedReply> CNTProxy::PreNestedRequestReply() {
    ProxyGuard guard(m_lock);
    // An id still waiting for its reply is passed over: two requests never share one id.
    for (int tries = 0; tries < kMaxRequestID; ++tries) {
        const uint16_t id = m_wNextRequestID;
        // Ids run from 1 to 10000 and wrap: after 10000 comes 1, so 0 is never handed out.
        m_wNextRequestID = id < kMaxRequestID ? static_cast<uint16_t>(id + 1) : 1;
        if (m_mapPending.count(static_cast<int16_t>(id)) != 0) continue;
        std::unique_ptr<CNestedReply> reply(new (std::nothrow) CNestedReply(id));
        if (!reply) return nullptr;
        // The table only borrows the record; the caller owns it and must reach Unregister before
        // freeing it.
        m_mapPending[static_cast<int16_t>(id)] = reply.get();
        return reply;
    }
    return nullptr;
}

void CNTProxy::Unregister(const CNestedReply* reply) {
    ProxyGuard guard(m_lock);
    const auto it = m_mapPending.find(static_cast<int16_t>(reply->GetRequestID()));
    // The pointer is compared too, so a second call cannot remove a newer record that has taken
    // the same id.
    if (it != m_mapPending.end() && it->second == reply) m_mapPending.erase(it);
}

bool CNTProxy::WaitForNestedRequestReply(CNestedReply* reply) {
    const auto deadline = std::chrono::steady_clock::now() + GetReplyTimeout();
    CNTBase* connection = GetConnection();
    const bool waited = connection ? connection->WaitForReply(*reply, deadline) : reply->WaitUntil(deadline);
    Unregister(reply);
    // A reply stored by another dispatching thread just before the record left the table still counts.
    if (waited || reply->IsSet()) return true;
    ProcessProxyError();
    return false;
}

bool CNTProxy::SendNestedRequest(CNTPacket& request, CNestedReply* reply) {
    if (!Send(request)) {
        // The send failed and the connection is closed: no reply can come, so there is no wait.
        Unregister(reply);
        return false;
    }
    return WaitForNestedRequestReply(reply);
}

bool CNTProxy::DeliverReply(uint16_t requestID, const CNTPacket& reply) {
    ProxyGuard guard(m_lock);
    const auto it = m_mapPending.find(static_cast<int16_t>(requestID));
    if (it == m_mapPending.end()) return false;
    // Filling the record under m_lock keeps it alive: its waiter must pass Unregister, which takes
    // the same lock, before the owner may free it.
    it->second->SetReply(reply);
    return true;
}

bool CNTProxy::HasPendingReplies() {
    ProxyGuard guard(m_lock);
    return !m_mapPending.empty();
}

bool CNTProxy::IsPending(uint16_t requestID) {
    ProxyGuard guard(m_lock);
    return m_mapPending.count(static_cast<int16_t>(requestID)) != 0;
}

uint16_t CNTProxy::GetNextRequestID() {
    ProxyGuard guard(m_lock);
    return m_wNextRequestID;
}

void CNTProxy::SetNextRequestID(uint16_t requestID) {
    ProxyGuard guard(m_lock);
    m_wNextRequestID = requestID >= 1 && requestID <= kMaxRequestID ? requestID : 1;
}

bool CNTProxy_CLToGS::Send(CNTPacket& packet) {
    CNTBase* connection = GetConnection();
    if (connection == nullptr) return false;
    const uint32_t result = connection->SendToServer(packet);
    if (result == CNetIO::kError) {
        CDebug::AppendDebugMsg("Send Error!!!");
        ProcessProxyError();
        return false;
    }
    return result == CNetIO::kComplete;
}

void CNTProxy_CLToGS::ProcessProxyError() {
    if (CNTBase* connection = GetConnection()) connection->Disconnect();
}
