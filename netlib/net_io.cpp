/*
 * Carries the bytes of one TCP connection in both directions. Outgoing messages gather in a
 * growing buffer and leave one chunk at a time; the count the socket took is parked in an atomic
 * slot, and accounting for it posts the next chunk until the buffer is empty. Incoming bytes are
 * cut into messages by a 4-byte header and appended to a queue, from which a consumer takes
 * batches. The connection lock covers the sending side and a separate mutex the queue, while the
 * half-collected message has no lock and must stay with one thread.
 */
#include "netlib/net_io.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "netlib/debug.h"
#include "netlib/winsock_errors.h"

namespace {

// Holds the connection lock for a scope. Scopes nest on one thread: SendPacket holds it while the
// buffer calls back into SendPacket2, which enters it again, so the lock has to stay re-entrant.
class ConnectionGuard {
public:
    explicit ConnectionGuard(CLock& lock) : m_lock(lock) { m_lock.Enter(); }
    ~ConnectionGuard() { m_lock.Leave(); }
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

private:
    CLock& m_lock;
};

// Little-endian, whatever the host's byte order: the bytes 0x65 0x00 give 101. Reading byte by
// byte also needs no alignment.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// System socket calls

int CSocketCalls::Socket(int domain, int type, int protocol) {
    // Close-on-exec is set in the same call, so a program started by another thread at that moment
    // cannot inherit the socket.
    return ::socket(domain, type | SOCK_CLOEXEC, protocol);
}
int CSocketCalls::Connect(int fd, const sockaddr* address, socklen_t length) {
    return ::connect(fd, address, length);
}
ssize_t CSocketCalls::Recv(int fd, void* buffer, size_t n, int flags) {
    return ::recv(fd, buffer, n, flags);
}
ssize_t CSocketCalls::Send(int fd, const void* bytes, size_t n, int flags) {
    return ::send(fd, bytes, n, flags);
}
int CSocketCalls::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
    return ::poll(fds, count, timeoutMs);
}
int CSocketCalls::Shutdown(int fd, int how) {
    return ::shutdown(fd, how);
}
int CSocketCalls::Close(int fd) {
    return ::close(fd);
}
int CSocketCalls::SetSockOpt(int fd, int level, int name, const void* value, socklen_t length) {
    return ::setsockopt(fd, level, name, value, length);
}
int CSocketCalls::GetSockOpt(int fd, int level, int name, void* value, socklen_t* length) {
    return ::getsockopt(fd, level, name, value, length);
}
int CSocketCalls::SetNonBlocking(int fd, bool on) {
    // The current flags are read first because F_SETFL replaces the whole set; only O_NONBLOCK may
    // change.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) return -1;
    return ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}
// Blocks for as long as the resolver takes. The AF_INET hint is what makes the cast to sockaddr_in
// valid, and *out is left untouched on failure.
bool CSocketCalls::ResolveIPv4(const char* host, in_addr* out) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr) return false;
    *out = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    ::freeaddrinfo(result);
    return true;
}

// The system's socket calls: no state of its own, one for the process.
CSocketCalls& SystemSocketCalls() {
    // Built on first use, so a connection constructed during static initialisation already finds
    // it.
    static CSocketCalls calls;
    return calls;
}

// The descriptor goes back through the same calls object that was given with it, which therefore
// has to outlive this owner. Setting -1 afterwards makes a second Reset, or the destructor after a
// Reset, do nothing.
void CUniqueFd::Reset() {
    if (m_fd < 0) return;
    (m_pCalls ? *m_pCalls : SystemSocketCalls()).Close(m_fd);
    m_fd = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Send buffer

// Shared on purpose: the largest send buffer any connection of the process has grown to.
std::atomic<uint32_t> CNetIO_SendBuffer::m_dwSendBufferMAX{0};

// A failed allocation leaves a null block with capacity 0. The object stays usable: the first
// non-empty Send finds too little room and its realloc of null acts as a fresh malloc.
CNetIO_SendBuffer::CNetIO_SendBuffer() {
    m_pData = static_cast<uint8_t*>(std::malloc(kInitialCapacity));
    if (m_pData == nullptr) {
        CDebug::AppendDebugMsg("malloc() error!");
        return;
    }
    m_dwCapacity = kInitialCapacity;
}

CNetIO_SendBuffer::~CNetIO_SendBuffer() {
    // explicit_bzero, because a plain memset just before free may be optimised away.
    if (m_pData != nullptr) explicit_bzero(m_pData, m_dwCapacity);
    std::free(m_pData);
}

// Clearing m_dwSending matters as much as the positions: while it is set, Send only appends and
// relies on a completion to post the bytes. Left set with nothing in flight, it would stall all
// later sends.
void CNetIO_SendBuffer::Init() {
    m_dwSentPoint = 0;
    m_dwWritePoint = 0;
    m_dwPending = 0;
    m_dwSending = 0;
}

// Only one chunk is in flight at a time. The first Send after an idle period posts directly; later
// ones append behind it and return success, and their bytes leave when SendComplete posts the next
// chunk. The caller must hold the connection lock.
uint32_t CNetIO_SendBuffer::Send(const void* bytes, uint32_t n) {
    // 64-bit sum, so that a large n cannot wrap around and pass the capacity test.
    const uint64_t needed = static_cast<uint64_t>(m_dwWritePoint) + n;
    if (needed > m_dwCapacity) {
        // Rounds up to a multiple of 1024: with 8000 bytes written and 500 more to add, needed is
        // 8500 and the capacity becomes 9216.
        const uint64_t capacity = (needed + kGrowStep - 1) / kGrowStep * kGrowStep;
        void* grown = capacity <= UINT32_MAX ? std::realloc(m_pData, capacity) : nullptr;
        // realloc leaves the old block in place when it fails, so the bytes already queued remain
        // valid; only the new message is refused.
        if (grown == nullptr) {
            CDebug::AppendDebugMsg("realloc() error!");
            return CNetIO::kError;
        }
        m_pData = static_cast<uint8_t*>(grown);
        m_dwCapacity = static_cast<uint32_t>(capacity);
    }
    if (n != 0) std::memcpy(m_pData + m_dwWritePoint, bytes, n);
    m_dwWritePoint += n;
    m_dwPending += n;
    if (m_dwSending != 0) {
        uint32_t seen = m_dwSendBufferMAX.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends as soon as another connection has
        // stored an equal or larger value. The maximum never goes down.
        while (seen < m_dwCapacity &&
               !m_dwSendBufferMAX.compare_exchange_weak(seen, m_dwCapacity, std::memory_order_relaxed)) {
        }
        return CNetIO::kComplete;
    }
    // Set before posting: SendPacket2 may find the connection gone and reset this buffer, which
    // clears the flag. Setting it afterwards would leave it on with nothing in flight.
    m_dwSending = 1;
    return PostNextChunk();
}

// The socket may take less than was posted. If it takes 10000 of a 16384-byte chunk, the sent
// point moves on by 10000 and the next chunk starts right there. Positions return to 0 only once
// everything written has been sent; until then the buffer grows at its end.
uint32_t CNetIO_SendBuffer::SendComplete(uint32_t m) {
    m = std::min(m, m_dwPending);
    m_dwSentPoint += m;
    m_dwPending -= m;
    if (m_dwSentPoint == m_dwWritePoint) {
        // Requests carry passwords; sent bytes do not linger in the buffer until overwritten.
        explicit_bzero(m_pData, m_dwWritePoint);
        Init();
        return CNetIO::kComplete;
    }
    return PostNextChunk();
}

uint32_t CNetIO_SendBuffer::PostNextChunk() {
    // 40000 pending bytes go out as 16384, 16384 and 7232 when the socket takes each chunk whole.
    const uint32_t n = std::min(m_dwPending, kMaxChunk);
    return m_pOwner->SendPacket2(m_pData + m_dwSentPoint, n);
}

// ---------------------------------------------------------------------------------------------------------
// CNetIO

CNetIO::CNetIO() : m_pCalls(&SystemSocketCalls()) {
    m_sendBuffer.Attach(this);
    // Non-blocking, so that neither draining an empty counter nor signalling a full one can hang.
    // The null calls pointer makes the system's close release it, since it did not come from the
    // replaceable socket calls. If eventfd fails, Wake and DrainWake do nothing.
    m_wakeFd = CUniqueFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), nullptr);
    Init();
}

CNetIO::~CNetIO() = default;

// Forgets the socket number without closing the descriptor, and leaves the send buffer alone;
// ResetSendState is the counterpart for that.
void CNetIO::Init() {
    std::memset(m_recvBuf, 0, sizeof m_recvBuf);
    SetSocket(-1);
    ResetRecvState();
    InitSendBytes();
    InitRecvBytes();
}

void CNetIO::ResetRecvState() {
    m_nReadBufPoint = 0;
    m_nPhase = 0;
    m_nBytesWanted = kHeaderSize;
    m_nMessageLength = 0;
}

// The parked completion goes together with the buffer. A count left from an earlier connection
// would otherwise be booked against the first bytes of the next one. The empty value is -1 because
// 0 is a possible send result.
void CNetIO::ResetSendState() {
    ConnectionGuard guard(m_lock);
    m_sendBuffer.Init();
    m_dwFlightLength = 0;
    m_bSendBlocked.store(false, std::memory_order_release);
    m_nCompletedSend.store(-1, std::memory_order_release);
}

// The receive state belongs to the receive thread alone (and to the connect that starts it), so the
// framing steps take no lock.
bool CNetIO::IssueNetRead() {
    const int wanted = m_nBytesWanted;
    const int point = m_nReadBufPoint;
    // The largest message just fits: after its header the point is 4 and 16380 bytes are wanted,
    // together exactly 16384.
    if (point + wanted > kRecvBufferSize) {
        CDebug::AppendDebugMsg("Recv Buffer가 꽉차서 IssueNetRead 그냥 리턴한다..");
        return false;
    }
    if (point < 0) {
        CDebug::AppendDebugMsg("m_nReadBufPoint가 0보다 작다");
        return false;
    }
    // Nothing wanted means that a finished message still sits in the buffer; it has to be moved to
    // the queue, which rearms the header phase, before more can be read.
    if (wanted <= 0) {
        CDebug::AppendDebugMsg("m_nReadBufPoint가 0보다 작거나 같다");
        return false;
    }
    return true;
}

// Works in two phases on bytes already copied to the read point. Phase 0 gathers the 4 header
// bytes, two for the type and two for the length, possibly over several calls; phase 1 counts down
// the body. After kError the position in the stream is lost, so the connection cannot go on.
uint32_t CNetIO::CollectPacket(uint32_t n) {
    if (m_nPhase == 0) {
        const uint32_t total = static_cast<uint32_t>(m_nReadBufPoint) + n;
        if (total < static_cast<uint32_t>(kHeaderSize)) {
            m_nReadBufPoint = static_cast<int>(total);
            m_nBytesWanted = kHeaderSize - static_cast<int>(total);
            return kMoreWanted;
        }
        if (total > static_cast<uint32_t>(kHeaderSize)) {
            CDebug::AppendDebugMsg("헤더길이가 4바이트 보다 크다");
            return kError;
        }
        const uint16_t type = ReadU16(m_recvBuf);
        const uint16_t length = ReadU16(m_recvBuf + 2);
        if (type < kMinType || type > kMaxType) {
            CDebug::AppendDebugMsg("패킷의 메시지 번호가 이상하다. 메시지 번호 : %d", type);
            return kError;
        }
        if (length > kRecvBufferSize) {
            CDebug::AppendDebugMsg("메시지가 너무 길다. 패킷번호 : %d --- 메시지길이 : %d", type, length);
            return kError;
        }
        // The length field counts the header too. Anything below 4 would make the body length
        // negative and would stop TakeQueuedLocked from stepping to the next header.
        if (length < kHeaderSize) {
            CDebug::AppendDebugMsg("Message shorter than its header. type : %d --- length : %d", type,
                                   length);
            return kError;
        }
        m_nPhase = 1;
        m_nMessageLength = length;
        m_nReadBufPoint = kHeaderSize;
        // A length of 10 leaves 6 body bytes to collect. A length of 4 is a message without a body
        // and is complete at once.
        m_nBytesWanted = length - kHeaderSize;
        return m_nBytesWanted == 0 ? kComplete : kMoreWanted;
    }
    // FeedReceived never offers more than was wanted; the test guards direct callers, whose
    // surplus would belong to the following message.
    if (n > static_cast<uint32_t>(m_nBytesWanted)) {
        CDebug::AppendDebugMsg("원하는 길이보다 더 긴 메시지가 왔다. 메시지 길이 : %d", static_cast<int>(n));
        return kError;
    }
    m_nReadBufPoint += static_cast<int>(n);
    m_nBytesWanted -= static_cast<int>(n);
    return m_nBytesWanted == 0 ? kComplete : kMoreWanted;
}

uint32_t CNetIO::SendPacket(const void* bytes, uint32_t n) {
    ConnectionGuard guard(m_lock);
    // Without a connection nothing can go out: the caller hears so instead of a success.
    if (!IsConnected()) {
        // Also drops what was still queued, so that nothing meant for the lost connection can go
        // out on the next one.
        ResetSendState();
        return kError;
    }
    return m_sendBuffer.Send(bytes, n);
}

// The step beneath the send buffer. A vanished connection counts as complete here, unlike in
// SendPacket: the buffer is emptied and the chain of completions ends quietly instead of being
// logged as a send error.
uint32_t CNetIO::SendPacket2(const void* bytes, uint32_t n) {
    ConnectionGuard guard(m_lock);
    if (n > CNetIO_SendBuffer::kMaxChunk) {
        CDebug::AppendDebugMsg("버퍼 최대길이보다 많은 데이타를 보내려고 한다.");
        return kError;
    }
    if (!IsConnected()) {
        ResetSendState();
        return kComplete;
    }
    // Recorded before the attempt, because a blocked chunk is posted again later with this length.
    m_dwFlightLength = n;
    int error = 0;
    if (PostSend(bytes, n, &error) == SendPost::Failed) {
        CDebug::AppendDebugMsg("%s", winsock::SendErrorText(error));
        return kError;
    }
    return kComplete;
}

// Done means that the socket took some bytes, possibly fewer than n; the count waits in
// m_nCompletedSend for ProcessSendCompletions. One slot is enough because no further chunk is
// posted before that count has been taken out.
CNetIO::SendPost CNetIO::PostSend(const void* bytes, uint32_t n, int* wsaError) {
    for (;;) {
        // MSG_DONTWAIT, since the caller holds the connection lock and must not sleep with it;
        // MSG_NOSIGNAL turns a broken connection into an error code instead of a SIGPIPE that
        // would end the process.
        const ssize_t sent = m_pCalls->Send(GetSocket(), bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            // The completion is accounted on the receive thread, as the send event would be.
            m_bSendBlocked.store(false, std::memory_order_release);
            m_nCompletedSend.store(sent, std::memory_order_release);
            Wake();
            return SendPost::Done;
        }
        const int error = winsock::FromErrno(errno);
        if (error == winsock::kInterrupted) continue;
        if (winsock::IsNotFailure(error)) {
            m_bSendBlocked.store(true, std::memory_order_release);
            // The receive thread may be polling for input only; waking it makes it poll again,
            // this time for room to write as well.
            Wake();
            return SendPost::Blocked;
        }
        *wsaError = error;
        return SendPost::Failed;
    }
}

uint32_t CNetIO::SendComplete(uint32_t m) {
    ConnectionGuard guard(m_lock);
    // Cleared first: the call below may post the next chunk, which stores its own length here.
    m_dwFlightLength = 0;
    return m_sendBuffer.SendComplete(m);
}

bool CNetIO::IsSendBlocked() {
    return m_bSendBlocked.load(std::memory_order_acquire);
}

// Accounting for one chunk may post the next, which can fill the slot again at once. The loop
// therefore drains the buffer step by step, without recursion, until the socket blocks or nothing
// is left.
bool CNetIO::ProcessSendCompletions() {
    if (m_nCompletedSend.load(std::memory_order_acquire) < 0) return true;
    // The test before the lock is only a hint. A flushing thread may take the completion in
    // between, so the loop looks at the slot again under the lock.
    ConnectionGuard guard(m_lock);
    while (m_nCompletedSend.load(std::memory_order_relaxed) >= 0) {
        const uint32_t m = static_cast<uint32_t>(m_nCompletedSend.exchange(-1, std::memory_order_relaxed));
        AddSendBytes(m);
        if (SendComplete(m) != kComplete) {
            CDebug::AppendDebugMsg("SendComplete() error!!! on %d at %s\n", 456, "NTBaseClient");
            return false;
        }
        if (m == 0) {
            CDebug::AppendDebugMsg("%d 사이즈의 패킷을 송신했당!!!", 0);
            CDebug::AppendDebugMsg("Send Overlapped구조체에서 에러났다.");
            break;
        }
    }
    return true;
}

bool CNetIO::RetryBlockedSend() {
    if (!IsSendBlocked()) return true;
    ConnectionGuard guard(m_lock);
    // Checked again under the lock, as another thread may have posted the chunk already. A closed
    // connection is no send failure, so it gives true.
    if (!m_bSendBlocked.load(std::memory_order_relaxed) || !IsConnected()) return true;
    int error = 0;
    // The address is worked out anew instead of being kept from the first attempt: a Send in the
    // meantime may have moved the block with realloc.
    const uint8_t* chunk = m_sendBuffer.GetData() + m_sendBuffer.GetSentPoint();
    if (PostSend(chunk, m_dwFlightLength, &error) == SendPost::Failed) {
        CDebug::AppendDebugMsg("Send error!!! WSAGetOverlappedResult() : error %d", error);
        return false;
    }
    return true;
}

bool CNetIO::HasUnsentBytes() {
    ConnectionGuard guard(m_lock);
    return m_sendBuffer.GetPending() != 0;
}

// Runs on the closing thread rather than waiting for the receive thread, which may itself be waiting for
// the lock a dispatch pass on this thread holds.
bool CNetIO::FlushSends(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // A connection lost on the way counts as success only if nothing was left to send.
        if (!IsConnected()) return !HasUnsentBytes();
        if (!ProcessSendCompletions() || !RetryBlockedSend()) return false;
        if (!HasUnsentBytes()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ConnectionGuard guard(m_lock);
            CDebug::AppendDebugMsg("Disconnect: %u bytes could not be sent in time",
                                   static_cast<unsigned>(m_sendBuffer.GetPending()));
            return false;
        }
        // Waits only while the socket is full; otherwise a completion is ready to be accounted and
        // the loop goes straight on. The wait is cut into slices of at most 50 ms, so a close or a
        // retry made by the receive thread is noticed soon.
        if (IsSendBlocked()) {
            pollfd room{GetSocket(), POLLOUT, 0};
            if (m_pCalls->Poll(&room, 1, static_cast<int>(std::min<int64_t>(left.count(), 50))) < 0 &&
                errno != EINTR)
                return false;
        }
    }
}

void CNetIO::Close() {
    ConnectionGuard guard(m_lock);
    // The exchange lets one caller alone do the shutdown, and makes IsConnected false before the
    // receive thread is woken to look at it.
    const int socket = m_socket.exchange(-1, std::memory_order_acq_rel);
    if (socket == -1) return;
    // Graceful close in the background; the descriptor itself is released once the receive thread, which
    // may still be waiting on it, has ended.
    linger dontLinger{};
    m_pCalls->SetSockOpt(socket, SOL_SOCKET, SO_LINGER, &dontLinger, sizeof dontLinger);
    m_pCalls->Shutdown(socket, SHUT_RDWR);
    // Shutdown alone may not be noticed: with a full queue and no blocked send, the receive thread
    // is not polling the socket at all, only the wake-up descriptor.
    Wake();
}

// An eventfd takes 8-byte values and adds them up. Several wakes before the thread gets to run
// merge into one, and a single DrainWake clears them all.
void CNetIO::Wake() {
    if (m_wakeFd.Get() < 0) return;
    const uint64_t one = 1;
    const ssize_t written = ::write(m_wakeFd.Get(), &one, sizeof one);
    (void)written;  // a full counter already wakes the thread
}

void CNetIO::DrainWake() {
    if (m_wakeFd.Get() < 0) return;
    uint64_t count = 0;
    const ssize_t taken = ::read(m_wakeFd.Get(), &count, sizeof count);
    (void)taken;  // nothing to take is as good as taken
}

int CNetIO::SetIntOption(int name, int value, bool logMismatch) {
    const int socket = GetSocket();
    m_pCalls->SetSockOpt(socket, SOL_SOCKET, name, &value, sizeof value);
    int now = 0;
    socklen_t length = sizeof now;
    if (m_pCalls->GetSockOpt(socket, SOL_SOCKET, name, &now, &length) != 0 || now != value) {
        if (logMismatch) CDebug::AppendDebugMsg("Error. setsockopt() didn't work actually.");
        return -1;
    }
    return 0;
}

int CNetIO::SetRecvBuffer(int value) {
    return SetIntOption(SO_RCVBUF, value, true);
}
int CNetIO::SetSendBuffer(int value) {
    return SetIntOption(SO_SNDBUF, value, true);
}

namespace {

// Milliseconds are split for timeval, 2500 becoming 2 s and 500000 µs, and the value read back is
// joined again for the comparison. The read-back decides the result, not the return value of the
// set call.
int SetTimeOption(CSocketCalls& calls, int socket, int name, int valueMs) {
    timeval wanted{valueMs / 1000, (valueMs % 1000) * 1000};
    calls.SetSockOpt(socket, SOL_SOCKET, name, &wanted, sizeof wanted);
    timeval now{};
    socklen_t length = sizeof now;
    if (calls.GetSockOpt(socket, SOL_SOCKET, name, &now, &length) != 0) return -1;
    return now.tv_sec * 1000 + now.tv_usec / 1000 == valueMs ? 0 : -1;
}

}  // namespace

int CNetIO::SetRecvTimeOut(int value) {
    return SetTimeOption(*m_pCalls, GetSocket(), SO_RCVTIMEO, value);
}
int CNetIO::SetSendTimeOut(int value) {
    return SetTimeOption(*m_pCalls, GetSocket(), SO_SNDTIMEO, value);
}

// ---------------------------------------------------------------------------------------------------------
// CNetClientIO

CNetClientIO::CNetClientIO() {
    m_queue.reserve(30 * 64);
}

CNetClientIO::~CNetClientIO() = default;

bool CNetClientIO::MakeCompletePacket() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    QueueCompletePacket();
    return true;
}

// The length has to be read before ResetRecvState sets it to 0. Wiping just the message's own
// bytes is enough, since nothing was written beyond them.
void CNetClientIO::QueueCompletePacket() {
    uint8_t* buf = GetBuf();
    const int length = GetMessageLength();
    m_queue.insert(m_queue.end(), buf, buf + length);
    ++m_nQueued;
    std::memset(buf, 0, static_cast<size_t>(length));
    ResetRecvState();
}

// Copies at most the bytes still wanted, so each step ends at a header or message boundary at the
// latest. For a 10-byte message followed by a 4-byte one, a 14-byte read is taken as 4, 6 and 4
// bytes. A trailing part stays in the receive buffer for the next call.
int CNetClientIO::FeedReceived(const uint8_t* bytes, uint32_t n) {
    // One queue lock for all the messages of a read, not one per message.
    std::unique_lock<std::mutex> queue(m_queueMutex, std::defer_lock);
    uint32_t offset = 0;
    int result = 0;
    while (offset < n) {
        if (!IssueNetRead()) {
            result = 1;
            break;
        }
        const uint32_t take = std::min(static_cast<uint32_t>(GetBytesWanted()), n - offset);
        std::memcpy(GetBuf() + GetReadBufPoint(), bytes + offset, take);
        const uint32_t collected = CollectPacket(take);
        if (collected == kError) {
            result = 2;
            break;
        }
        if (collected == kComplete) {
            // Taken at the first complete message and kept to the end of the read; a read that
            // completes none never touches the mutex.
            if (!queue.owns_lock()) queue.lock();
            QueueCompletePacket();
        }
        offset += take;
    }
    // Messages framed before an error are already queued, so waiters are told even when the result
    // is not 0.
    if (queue.owns_lock() && m_nQueueWaiters > 0) m_queueCv.notify_all();
    return result;
}

uint32_t CNetClientIO::GetQueuedCount() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    return m_nQueued;
}

size_t CNetClientIO::GetQueuedBytes() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    // Bytes before m_queueHead have been handed out and merely await removal, so they do not
    // count.
    return m_queue.size() - m_queueHead;
}

uint32_t CNetClientIO::TakeQueued(std::vector<uint8_t>& out, uint32_t maxMessages) {
    bool wakeReader = false;
    uint32_t count = 0;
    {
        std::lock_guard<std::mutex> queue(m_queueMutex);
        count = TakeQueuedLocked(out, maxMessages, wakeReader);
    }
    if (wakeReader) Wake();
    return count;
}

// Taking everything swaps the two vectors, which also hands the caller's old storage back for
// reuse. Taking a part walks the headers to find the end of the last message wanted and copies
// that range.
uint32_t CNetClientIO::TakeQueuedLocked(std::vector<uint8_t>& out, uint32_t maxMessages, bool& wakeReader) {
    out.clear();
    uint32_t count = 0;
    if (maxMessages >= m_nQueued && m_queueHead == 0) {
        // All of it: swap instead of copying.
        out.swap(m_queue);
        count = m_nQueued;
    } else {
        size_t end = m_queueHead;
        while (count < maxMessages && count < m_nQueued) {
            const uint8_t* message = m_queue.data() + end;
            // CollectPacket accepts only lengths from 4 to 16384, and exactly that many bytes were
            // queued, so each step lands on the next header.
            end += static_cast<size_t>(message[2] | message[3] << 8);
            ++count;
        }
        out.assign(m_queue.begin() + static_cast<std::ptrdiff_t>(m_queueHead),
                   m_queue.begin() + static_cast<std::ptrdiff_t>(end));
        m_queueHead = end;
    }
    m_nQueued -= count;
    if (m_nQueued == 0) {
        m_queue.clear();
        m_queueHead = 0;
    } else if (m_queueHead >= m_queue.size() / 2) {
        // What was taken goes once it is the larger part, so the bytes moved stay in proportion.
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(m_queueHead));
        m_queueHead = 0;
    }
    // True once per pause, at the moment the backlog falls below the limit; clearing the flag
    // prevents needless wakes afterwards.
    wakeReader = m_bReadPaused && m_queue.size() - m_queueHead < kMaxQueuedBytes;
    if (wakeReader) m_bReadPaused = false;
    return count;
}

// The flag is set under the same mutex under which TakeQueuedLocked tests it, so a pass that makes
// room cannot miss a reader about to pause.
bool CNetClientIO::PauseReadingIfFullLocked() {
    m_bReadPaused = m_queue.size() - m_queueHead >= kMaxQueuedBytes;
    return m_bReadPaused;
}

// Drops the pause without waking anyone, which fits its use in ConnectToServer, where the previous
// receive thread has already been joined.
void CNetClientIO::ClearQueue() {
    std::lock_guard<std::mutex> queue(m_queueMutex);
    m_queue.clear();
    m_queueHead = 0;
    m_nQueued = 0;
    m_bReadPaused = false;
}
