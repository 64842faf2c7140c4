/*
 * Runs the client end of a connection: it connects within a time limit, receives on a thread of
 * its own and hands complete messages to handlers on whichever thread asks for a dispatch pass.
 * The receive thread only fills the queue; DispatchQueue empties it under the connection lock, and
 * a synchronous request runs such passes itself while it waits. Where both locks are held, the
 * connection lock is taken before the queue mutex. The end of a connection is flagged by the
 * receive thread and reported later through EndGame. Reconnecting first joins the old thread, then
 * clears its leftovers.
 */
#include "netlib/nt_base.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "netlib/debug.h"
#include "netlib/nt_proxy.h"
#include "netlib/winsock_errors.h"
#include "platform/clock.h"

namespace {

// The connection whose dispatch pass runs on this thread, if any.
thread_local const CNTBaseClient* t_pDispatching = nullptr;

// Held through a whole dispatch pass, so passes from different threads follow one another;
// handlers can still send, because the lock is re-entrant.
class ConnectionGuard {
public:
    explicit ConnectionGuard(CLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~ConnectionGuard() { m_lock.Leave(); }
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

private:
    CLock& m_lock;
};

// Marks this thread as dispatching for a client. The earlier mark is put back at the end, so a
// handler that dispatches another connection returns to the right state.
class DispatchMark {
public:
    explicit DispatchMark(const CNTBaseClient* client) : m_previous(t_pDispatching) {
        t_pDispatching = client;
    }
    ~DispatchMark() { t_pDispatching = m_previous; }
    DispatchMark(const DispatchMark&) = delete;
    DispatchMark& operator=(const DispatchMark&) = delete;

private:
    const CNTBaseClient* m_previous;
};

// Large reads, framed in memory: a read never needs to stop at a message boundary.
constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CNTBase

CNTClient* CNTBase::GetClientFromMachineID(uint16_t) {
    return nullptr;
}

void CNTBase::Disconnect() {}

uint32_t CNTBase::SendToServer(CNTPacket&) {
    return 0;
}

// Only waits; some other thread has to set the reply. CNTBaseClient replaces this with a version
// that dispatches the queue while waiting.
bool CNTBase::WaitForReply(CNestedReply& reply, std::chrono::steady_clock::time_point deadline) {
    return reply.WaitUntil(deadline);
}

// ---------------------------------------------------------------------------------------------------------
// CNTBaseClient: set-up and connection

CNTBaseClient::CNTBaseClient() {
    m_dispatchBatch.reserve(kReadChunk);
}

// The order matters. The keep-alive thread uses this object, so it ends first; Close then wakes
// the receive thread, which may be in a poll without a timeout, and only after that can the join
// in ReapConnection return.
CNTBaseClient::~CNTBaseClient() {
    StopKeepAlive();
    Close();
    ReapConnection();
}

uint32_t CNTBaseClient::ProcessPacketFromServer(CNTPacket&) {
    return 0;
}

bool CNTBaseClient::Startup() {
    return true;
}

// Copies at most one byte less than the array holds, so the cleared last byte always ends the
// string; longer names are cut. Takes effect at the next ConnectToServer.
void CNTBaseClient::SetServerAddr(const char* address) {
    std::memset(m_szServerAddr, 0, sizeof m_szServerAddr);
    if (address != nullptr) std::strncpy(m_szServerAddr, address, sizeof m_szServerAddr - 1);
}

bool CNTBaseClient::Attach(CNTProxy* proxy) {
    m_pProxy = proxy;
    if (proxy != nullptr) proxy->SetConnection(this);
    return true;
}

bool CNTBaseClient::Attach(CNTStub* stub) {
    m_pStub = stub;
    return true;
}

// Joins before closing, since the thread still uses the descriptor number, which the system could
// hand out again after a close. Unless the thread is ending by itself, Close must come first or
// the join waits on. Must not run on the receive thread.
void CNTBaseClient::ReapConnection() {
    if (m_recvThread.joinable()) m_recvThread.join();
    m_connectionFd.Reset();
}

int CNTBaseClient::CreateSendSocket() {
    const int fd = GetSocketCalls().Socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        CDebug::AppendDebugMsg("socket() Failed : %d", winsock::FromErrno(errno));
        return -1;
    }
    m_connectionFd = CUniqueFd(fd, &GetSocketCalls());
    // m_connectionFd owns the descriptor, while the socket number only marks the connection as
    // open. It is set before the connect is made, so on failure Close is needed to take it back to
    // -1.
    SetSocket(fd);
    return fd;
}

// Returns 0 or a Winsock-style error code. The socket is switched to non-blocking so that the wait
// happens in Poll, where the deadline can be kept, and it stays non-blocking afterwards.
int CNTBaseClient::ConnectWithTimeout(int fd, const sockaddr_in& address) {
    CSocketCalls& calls = GetSocketCalls();
    if (calls.SetNonBlocking(fd, true) != 0) return winsock::FromErrno(errno);
    if (calls.Connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    // An interrupted connect carries on in the background just like one in progress, so both are
    // waited for instead of being started again.
    if (errno != EINPROGRESS && errno != EINTR) return winsock::FromErrno(errno);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_dwConnectTimeoutMs.load());
    for (;;) {
        // Worked out anew on each round, so that signals interrupting the poll cannot stretch the
        // timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return winsock::kTimedOut;
        pollfd waiting{fd, POLLOUT, 0};
        const int ready = calls.Poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return winsock::FromErrno(errno);
        if (ready == 0) return winsock::kTimedOut;
        // Being writable only says that the attempt has finished. Whether it succeeded is in
        // SO_ERROR, where a refused connection, for example, shows up.
        int error = 0;
        socklen_t length = sizeof error;
        if (calls.GetSockOpt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return winsock::FromErrno(errno);
        return error == 0 ? 0 : winsock::FromErrno(error);
    }
}

// Returns false without touching anything while a connection is open. Must not be called from the
// receive thread, which is joined here.
bool CNTBaseClient::ConnectToServer() {
    if (IsConnected()) return false;
    ReapConnection();

    // Nothing of an earlier connection's traffic carries over: bytes left to send, a half-collected
    // message, undispatched messages, an unreported end. The time synchronisation does: the server's clock
    // runs on, so the first synchronisation of the new connection is answered with what the last one
    // predicts.
    ResetSendState();
    // Possible without a lock only because ReapConnection has already joined the thread that owned
    // this state.
    ResetRecvState();
    ClearQueue();
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        m_bEndPending = false;
    }

    const int fd = CreateSendSocket();
    if (fd == -1) return false;

    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Only the low 16 bits of the setting are used, in network byte order.
    address.sin_port = htons(static_cast<uint16_t>(m_dwServerPort & 0xffff));
    // A dotted address is taken as it is; anything else goes to the resolver.
    if (inet_aton(m_szServerAddr, &address.sin_addr) == 0 &&
        !GetSocketCalls().ResolveIPv4(m_szServerAddr, &address.sin_addr)) {
        // Close puts the socket number back to -1, so that a later attempt is not refused as
        // already connected; ReapConnection then releases the descriptor.
        Close();
        ReapConnection();
        CDebug::AppendDebugMsg("서버 어드레스를 찾을 수 엄다");
        return false;
    }
    const int error = ConnectWithTimeout(fd, address);
    if (error != 0) {
        Close();
        ReapConnection();
        CDebug::AppendDebugMsg("ConnectToServer() : error %d", error);
        return false;
    }
    CDebug::AppendDebugMsg("ConnectToServer() : Success");
    m_dwTrafficWindowStart.store(platform::GetTickCount());
    return RecvFromServer();
}

bool CNTBaseClient::RecvFromServer() {
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        // Set before the thread exists. A thread that ended at once would clear the flag first,
        // and setting it afterwards would claim a receiver that is gone.
        m_bReceiving = true;
    }
    try {
        m_recvThread = std::thread(&CNTBaseClient::RecvFromServer_Proc, this);
    } catch (const std::system_error&) {
        {
            std::lock_guard<std::mutex> queue(m_queueMutex);
            m_bReceiving = false;
        }
        // The descriptor itself stays open until the next ConnectToServer or the destructor
        // releases it.
        Close();
        return false;
    }
    return true;
}

bool CNTBaseClient::IsReceiving() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    // Still true for a while after Close, until the receive thread has actually ended.
    return m_bReceiving;
}

// ---------------------------------------------------------------------------------------------------------
// The receive thread

void CNTBaseClient::RecvFromServer_Proc(CNTBaseClient* client) {
    // The descriptor is passed along because the socket number turns to -1 on Close, while the
    // descriptor stays valid until this thread has been joined.
    if (client->IssueNetRead()) client->ReceiveLoop(client->m_connectionFd.Get());
    // Every connection that got this far reports its end once, also when its first read failed.
    std::lock_guard<std::mutex> queue(client->m_queueMutex);
    // Both flags change under the mutex that WaitForReply sleeps on, so a waiter sees the end
    // either before it sleeps or through the notification.
    client->m_bReceiving = false;
    client->m_bEndPending = true;
    client->m_queueCv.notify_all();
}

// Each round accounts for finished sends, chooses what to poll for, waits and then reads at most
// one chunk. Each return ends the connection's reception; the caller then flags the end.
void CNTBaseClient::ReceiveLoop(int fd) {
    CSocketCalls& calls = GetSocketCalls();
    std::vector<uint8_t> chunk(kReadChunk);
    for (;;) {
        // Comes before the poll events are chosen, because accounting for a send may post a chunk
        // that blocks and so needs POLLOUT.
        if (!ProcessSendCompletions()) return;
        if (!IsConnected()) {
            // Closed by this side: the read in flight ends as cancelled.
            CDebug::AppendDebugMsg("여전히 Recv할 때 ERROR_OPERATION_ABORTED 에러가 발생한다.");
            return;
        }
        // A full queue stops the reading (the server's sends then block in TCP) until a dispatch pass
        // takes messages and wakes this thread.
        bool full = false;
        {
            std::lock_guard<std::mutex> queue(m_queueMutex);
            full = PauseReadingIfFullLocked();
        }
        const short events = static_cast<short>((full ? 0 : POLLIN) | (IsSendBlocked() ? POLLOUT : 0));
        // poll skips negative descriptors. Passing the socket with no events would still report a
        // hang-up or error, and with a full queue the loop would spin on it without reading.
        pollfd fds[2] = {{events != 0 ? fd : -1, events, 0}, {GetWakeFd(), POLLIN, 0}};
        if (calls.Poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            CDebug::AppendDebugMsg("Recv error!!! WSAGetOverlappedResult() : error %d",
                                   winsock::FromErrno(errno));
            return;
        }
        // Drained before the state is looked at again: a signal that arrives later stays in the
        // counter and makes the next poll return at once.
        if (fds[1].revents & POLLIN) DrainWake();
        if (!IsConnected()) continue;
        if ((fds[0].revents & POLLOUT) && !RetryBlockedSend()) return;
        // Hang-ups and errors also lead to Recv, which returns the bytes still buffered and then
        // the end or the error code.
        if (full || (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) continue;

        const ssize_t got = calls.Recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got == 0) return;  // the server closed the connection
        if (got < 0) {
            const int error = winsock::FromErrno(errno);
            // Nothing to read after all, or a signal came in: the loop simply polls again.
            if (error == winsock::kInterrupted || winsock::IsNotFailure(error)) continue;
            CDebug::AppendDebugMsg("%s", winsock::RecvErrorText(error));
            return;
        }
        const int fed = FeedReceived(chunk.data(), static_cast<uint32_t>(got));
        AddRecvBytes(static_cast<uint32_t>(got));
        if (fed == 2) {
            CDebug::AppendDebugMsg("error!!! CollectPacket() : error");
            return;
        }
        // The next read could not be issued; IssueNetRead has already logged why.
        if (fed != 0) return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Dispatch

bool CNTBaseClient::IsDispatchingOnThisThread() const {
    return t_pDispatching == this;
}

// Takes one batch and runs its handlers in order of arrival. New messages can be queued meanwhile,
// as the queue mutex is free while handlers run. The whole batch is delivered even if a handler
// closes the connection.
bool CNTBaseClient::DispatchQueue(bool reportEnd, uint32_t maxMessages) {
    // A pass within a pass would overwrite the batch and the packet that the outer one is still
    // reading, so it is refused with false.
    if (IsDispatchingOnThisThread()) return false;
    bool endNow = false;
    {
        ConnectionGuard guard(GetLock());
        DispatchMark mark(this);
        uint32_t count = 0;
        bool wakeReader = false;
        {
            std::lock_guard<std::mutex> queue(m_queueMutex);
            count = TakeQueuedLocked(m_dispatchBatch, maxMessages, wakeReader);
            // The end is reported behind the last message received before it.
            if (reportEnd && m_bEndPending && m_nQueued == 0) {
                // Cleared together with the decision, so no other pass reports the same end again.
                // If the message limit left something queued, the report waits for a later pass.
                m_bEndPending = false;
                endNow = true;
            }
        }
        if (wakeReader) Wake();
        size_t offset = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* message = m_dispatchBatch.data() + offset;
            const uint16_t length = static_cast<uint16_t>(message[2] | message[3] << 8);
            std::memcpy(m_dispatchPacket.GetBuf(), message, length);
            m_dispatchPacket.SetBufSize(length);
            m_dispatchPacket.SetBufPoint(0);
            ProcessPacketFromServer(m_dispatchPacket);
            offset += length;
        }
    }
    {
        // A request waiting on another thread may have just been answered by this pass.
        std::lock_guard<std::mutex> queue(m_queueMutex);
        if (m_nQueueWaiters > 0) m_queueCv.notify_all();
    }
    // Called after the connection lock and the dispatch mark are gone, so EndGame does not count
    // as running inside a pass.
    if (endNow) EndGame();
    return true;
}

// The limit keeps a long backlog from holding up the caller; what remains waits for the next call.
uint32_t CNTBaseClient::ProcessQueuedMessageFromServer() {
    DispatchQueue(true, kMaxMessagesPerPass);
    return 0;
}

// Reports the end without dispatching and, unlike DispatchQueue, without regard to messages still
// queued. Called from a handler it leaves the flag set for a later call.
void CNTBaseClient::ReportEndIfDue() {
    if (IsDispatchingOnThisThread()) return;
    bool endNow = false;
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        endNow = m_bEndPending;
        m_bEndPending = false;
    }
    if (endNow) EndGame();
}

void CNTBaseClient::DispatchForFrame() {
    if (GetDispatchInRecvThread()) {
        ProcessQueuedMessageFromServer();
    } else {
        ReportEndIfDue();
    }
}

// The waiting thread dispatches messages itself, so handlers of unrelated messages may run here
// too. A connection end is not reported from here; it stays pending for a later DispatchForFrame
// or ProcessQueuedMessageFromServer.
bool CNTBaseClient::WaitForReply(CNestedReply& reply, std::chrono::steady_clock::time_point deadline) {
    if (IsDispatchingOnThisThread()) {
        // A handler cannot wait for a reply: the queue that would bring it is the one being dispatched.
        CDebug::AppendDebugMsg("Synchronous request %d made inside a dispatch pass: no reply can arrive",
                               reply.GetRequestID());
        return false;
    }
    for (;;) {
        DispatchQueue(false, kMaxMessagesPerPass);
        if (reply.IsSet()) return true;
        std::unique_lock<std::mutex> queue(m_queueMutex);
        // The pass stopped at its message limit, or more came in since: dispatch again before
        // sleeping.
        if (m_nQueued > 0) continue;
        bool inTime = m_bReceiving;
        if (inTime) {
            // Counted under the mutex, which lets FeedReceived and DispatchQueue skip the
            // notification when nobody waits.
            ++m_nQueueWaiters;
            inTime = m_queueCv.wait_until(queue, deadline,
                                          [&] { return m_nQueued > 0 || !m_bReceiving || reply.IsSet(); });
            --m_nQueueWaiters;
        }
        // Woken in time with the receive thread still running: go round again to dispatch what
        // came or to find the reply set.
        if (inTime && m_bReceiving) continue;
        // The deadline passed or the connection ended: what came before still counts.
        queue.unlock();
        // No message limit this time, as there is no further round that could find a reply deeper
        // in the queue. The mutex had to be released first because DispatchQueue takes it itself.
        DispatchQueue(false, UINT32_MAX);
        return reply.IsSet();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sending, heartbeat and time synchronisation

uint32_t CNTBaseClient::SendToServer(CNTPacket& packet) {
    if (packet.IsOverflowed()) {
        // Fields were cut off while it was built: the server must not see it.
        CDebug::AppendDebugMsg("Send Error!!! message %d overflowed its buffer and was not sent",
                               packet.GetType());
        // Differs from kError, so the heartbeat and time replies below do not close the connection
        // because of it.
        return kNoBuffer;
    }
    return SendPacket(packet.GetBuf(), packet.GetBufSize());
}

void CNTBaseClient::Disconnect() {
    // A client that sends and then leaves must not lose what it sent: the requests still queued behind a
    // send in flight go out before the shutdown.
    FlushSends(std::chrono::milliseconds(kDisconnectFlushMs));
    // Runs whether or not the flush got everything out, so a stalled server cannot keep the
    // connection open.
    Close();
}

// One period's upkeep, run by the keep-alive thread. The heartbeat goes through the connection
// lock and so may wait for a dispatch pass to finish.
void CNTBaseClient::UpdateFrame() {
    CheckTraffic();
    m_qwFrameTimeStamp.store(platform::SteadyNanoseconds(), std::memory_order_relaxed);
    CS_HeartBeat();
}

void CNTBaseClient::CheckTraffic() {
    const uint32_t now = platform::GetTickCount();
    // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x00000100
    // gives 512. The byte counters thus cover the current window only.
    if (now - m_dwTrafficWindowStart.load() < kTrafficWindowMs) return;
    InitSendBytes();
    InitRecvBytes();
    m_dwTrafficWindowStart.store(now);
}

uint32_t CNTBaseClient::CS_HeartBeat() {
    // A keep-alive that outlives its connection has nothing to keep alive.
    if (!IsConnected()) return 0;
    CNTPacket packet;
    packet << kHeartBeatType << static_cast<uint16_t>(0);
    // The qualified call picks this class's own SendToServer even where a derived class overrides
    // it.
    if (CNTBaseClient::SendToServer(packet) == kError) {
        CDebug::AppendDebugMsg("HearBeat 보내다가에러 났다");
        Close();
    }
    return 0;
}

// The server's time is extrapolated from the previous synchronisation and sent back before the new
// values replace the old ones. A stored time of 0 stands for no synchronisation yet, so the first
// call sends nothing.
uint32_t CNTBaseClient::SC_SetNetTime(uint32_t& serverTime, uint32_t& latency) {
    const uint32_t now = platform::GetTickCount();
    const uint32_t netTime = m_dwNetTime.load();
    if (netTime != 0) {
        // If server time 50000 was stored at local tick 1000, a call at tick 4000 answers 53000.
        uint32_t predicted = m_dwServerTime.load() + (now - netTime);
        CS_ResponseNetTime(predicted);
    }
    m_dwNetTime.store(now);
    m_dwLatency.store(latency);
    m_dwServerTime.store(serverTime);
    return 0;
}

uint32_t CNTBaseClient::CS_ResponseNetTime(uint32_t& value) {
    CNTPacket packet;
    packet << kResponseNetTimeType << static_cast<uint16_t>(0) << value;
    if (CNTBaseClient::SendToServer(packet) == kError) {
        CDebug::AppendDebugMsg("Send Error!!! NetTime보내다가에러 났다");
        Close();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Keep-alive

void CNTBaseClient::StartKeepAlive(uint32_t periodMs) {
    // Ends an earlier keep-alive first: assigning to a std::thread that is still joinable would
    // terminate the program.
    StopKeepAlive();
    {
        std::lock_guard<std::mutex> lock(m_keepAliveMutex);
        // StopKeepAlive leaves the flag set, and the new thread would end at once if it stayed so.
        m_bKeepAliveStop = false;
    }
    m_keepAliveThread = std::thread([this, periodMs] {
        std::unique_lock<std::mutex> lock(m_keepAliveMutex);
        // A timeout with the flag still clear means another beat, and a set flag ends the loop
        // even in mid-period. The first beat comes one full period after the start.
        while (!m_keepAliveCv.wait_for(lock, std::chrono::milliseconds(periodMs),
                                       [this] { return m_bKeepAliveStop; })) {
            // Released during the beat, so StopKeepAlive can set the flag while UpdateFrame waits
            // for the connection lock.
            lock.unlock();
            UpdateFrame();
            lock.lock();
        }
    });
}

// Returns once a beat in progress has finished, and does no harm when no thread runs. Must not be
// called on the keep-alive thread, which cannot join itself, nor by a thread holding the
// connection lock, which a beat may be waiting for.
void CNTBaseClient::StopKeepAlive() {
    {
        std::lock_guard<std::mutex> lock(m_keepAliveMutex);
        m_bKeepAliveStop = true;
    }
    m_keepAliveCv.notify_all();
    if (m_keepAliveThread.joinable()) m_keepAliveThread.join();
}
