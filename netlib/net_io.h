#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "netlib/lock.h"

class CNetIO;

/// The socket calls a connection makes. The default forwards to the system; tests derive from it to
/// shape what the system returns (short sends, a full socket buffer, errors). Failures report through
/// errno as the system calls do.
class CSocketCalls {
public:
    virtual ~CSocketCalls() = default;
    virtual int Socket(int domain, int type, int protocol);
    virtual int Connect(int fd, const sockaddr* address, socklen_t length);
    virtual ssize_t Recv(int fd, void* buffer, size_t n, int flags);
    virtual ssize_t Send(int fd, const void* bytes, size_t n, int flags);
    virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs);
    virtual int Shutdown(int fd, int how);
    virtual int Close(int fd);
    virtual int SetSockOpt(int fd, int level, int name, const void* value, socklen_t length);
    virtual int GetSockOpt(int fd, int level, int name, void* value, socklen_t* length);
    virtual int SetNonBlocking(int fd, bool on);
    /// The first IPv4 address of a host name; false when it cannot be resolved.
    virtual bool ResolveIPv4(const char* host, in_addr* out);
};

/// The process's system socket calls.
CSocketCalls& SystemSocketCalls();

/// An owned descriptor, closed through the given calls (the system's when null) on Reset or with its
/// owner.
class CUniqueFd {
public:
    CUniqueFd() = default;
    CUniqueFd(int fd, CSocketCalls* calls) : m_fd(fd), m_pCalls(calls) {}
    ~CUniqueFd() { Reset(); }
    CUniqueFd(CUniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_pCalls(other.m_pCalls) {}
    CUniqueFd& operator=(CUniqueFd&& other) noexcept {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
            m_pCalls = other.m_pCalls;
        }
        return *this;
    }
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;

    int Get() const { return m_fd; }
    void Reset();

private:
    int m_fd = -1;
    CSocketCalls* m_pCalls = nullptr;
};

/// The queued outgoing bytes of one connection, sent in chunks of at most 16384 bytes.
class CNetIO_SendBuffer {
public:
    static constexpr uint32_t kInitialCapacity = 8192;
    static constexpr uint32_t kGrowStep = 1024;
    static constexpr uint32_t kMaxChunk = 16384;

    CNetIO_SendBuffer();
    ~CNetIO_SendBuffer();
    CNetIO_SendBuffer(const CNetIO_SendBuffer&) = delete;
    CNetIO_SendBuffer& operator=(const CNetIO_SendBuffer&) = delete;

    void Attach(CNetIO* owner) { m_pOwner = owner; }
    /// Drops every queued byte; capacity and block are kept.
    void Init();
    /// Appends one message and posts the first chunk when nothing is in flight: 0 accepted, 2 error.
    uint32_t Send(const void* bytes, uint32_t n);
    /// Accounts m bytes of the chunk in flight as sent and posts the next chunk: 0 or 2.
    uint32_t SendComplete(uint32_t m);

    /// The largest capacity seen while bytes were appended behind a chunk in flight.
    static uint32_t GetSendBufferMax() { return m_dwSendBufferMAX.load(std::memory_order_relaxed); }

    uint32_t GetCapacity() const { return m_dwCapacity; }
    uint32_t GetPending() const { return m_dwPending; }
    uint32_t GetSentPoint() const { return m_dwSentPoint; }
    uint32_t GetWritePoint() const { return m_dwWritePoint; }
    bool IsSending() const { return m_dwSending != 0; }
    const uint8_t* GetData() const { return m_pData; }

private:
    uint32_t PostNextChunk();

    CNetIO* m_pOwner = nullptr;
    uint8_t* m_pData = nullptr;
    uint32_t m_dwSentPoint = 0;
    uint32_t m_dwWritePoint = 0;
    uint32_t m_dwPending = 0;
    uint32_t m_dwSending = 0;
    uint32_t m_dwCapacity = 0;

    static std::atomic<uint32_t> m_dwSendBufferMAX;
};

/// The socket I/O of one TCP connection: framing of the received byte stream into whole messages by
/// their headers, and the send buffer. The receive thread (CNTBaseClient) drives it: it waits on the
/// socket and on a wake-up descriptor, which stands in for the two completion events.
class CNetIO {
public:
    static constexpr int kRecvBufferSize = 16384;
    static constexpr uint16_t kMinType = 101;
    static constexpr uint16_t kMaxType = 62000;
    static constexpr int kHeaderSize = 4;

    // Results of CollectPacket and of the send operations.
    static constexpr uint32_t kComplete = 0;
    static constexpr uint32_t kError = 2;
    static constexpr uint32_t kNoBuffer = 3;
    static constexpr uint32_t kMoreWanted = 5;

    CNetIO();
    virtual ~CNetIO();
    CNetIO(const CNetIO&) = delete;
    CNetIO& operator=(const CNetIO&) = delete;

    /// Resets the receive state and counters; the socket becomes -1.
    void Init();
    /// Checks that the next read can be taken in (the receive itself is made by the receive thread).
    bool IssueNetRead();
    /// Accounts n bytes just placed at the receive buffer's read point: kComplete, kMoreWanted or kError.
    uint32_t CollectPacket(uint32_t n);
    /// Appends one message to the send buffer: 0 accepted, 2 error (also when there is no connection).
    uint32_t SendPacket(const void* bytes, uint32_t n);
    /// Posts one send of n bytes: 0 (sent, or in flight until the socket takes it) or 2.
    uint32_t SendPacket2(const void* bytes, uint32_t n);
    /// Accounts a completed send of m bytes and posts the next chunk: 0 or 2.
    uint32_t SendComplete(uint32_t m);
    /// Shuts the connection down; the receive thread then ends. Does nothing without a connection.
    void Close();

    void AddSendBytes(uint32_t n) { m_dwSendBytes.fetch_add(n, std::memory_order_relaxed); }
    void AddRecvBytes(uint32_t n) { m_dwRecvBytes.fetch_add(n, std::memory_order_relaxed); }
    uint32_t GetSendBytes() const { return m_dwSendBytes.load(std::memory_order_relaxed); }
    uint32_t GetRecvBytes() const { return m_dwRecvBytes.load(std::memory_order_relaxed); }
    void InitSendBytes() { m_dwSendBytes.store(0, std::memory_order_relaxed); }
    void InitRecvBytes() { m_dwRecvBytes.store(0, std::memory_order_relaxed); }

    int GetSocket() const { return m_socket.load(std::memory_order_acquire); }
    void SetSocket(int socket) { m_socket.store(socket, std::memory_order_release); }
    bool IsConnected() const { return GetSocket() != -1; }

    /// The receive buffer: the message being collected, from its first header byte.
    uint8_t* GetBuf() { return m_recvBuf; }
    int GetReadBufPoint() const { return m_nReadBufPoint; }
    int GetBytesWanted() const { return m_nBytesWanted; }
    int GetPhase() const { return m_nPhase; }
    int GetMessageLength() const { return m_nMessageLength; }

    /// Socket options: 0 when the socket now holds the value, -1 otherwise.
    int SetRecvBuffer(int value);
    int SetSendBuffer(int value);
    int SetRecvTimeOut(int value);
    int SetSendTimeOut(int value);

    /// The connection lock: send buffer, socket and dispatch passes. Re-entrant.
    CLock& GetLock() { return m_lock; }
    CNetIO_SendBuffer& GetSendBuffer() { return m_sendBuffer; }

    /// Null puts back the system calls. Install before connecting.
    void SetSocketCalls(CSocketCalls* calls) { m_pCalls = calls ? calls : &SystemSocketCalls(); }
    CSocketCalls& GetSocketCalls() { return *m_pCalls; }

    /// Wakes the receive thread (a send completed or was posted, or the connection was closed).
    void Wake();
    /// Takes the receive thread's wake-up signals.
    void DrainWake();
    int GetWakeFd() const { return m_wakeFd.Get(); }

    /// True while a posted chunk waits for room in the socket.
    bool IsSendBlocked();
    /// On the receive thread (and on the one flushing before a disconnect): accounts posted sends that
    /// completed, posting the next chunks. False when the connection must end (logged).
    bool ProcessSendCompletions();
    /// When the socket has room (receive thread, or a flush before a disconnect): posts the chunk that was
    /// waiting for it again. False when that send failed (logged).
    bool RetryBlockedSend();
    /// True while bytes handed to SendPacket have not all been taken by the socket.
    bool HasUnsentBytes();
    /// Hands the socket every byte still in the send buffer, waiting for room up to the bound. False when
    /// some could not go out in time or the send failed (logged).
    bool FlushSends(std::chrono::milliseconds bound);

protected:
    /// Receive state back to "collecting a header".
    void ResetRecvState();
    /// Send buffer emptied and nothing in flight.
    void ResetSendState();
    int SetIntOption(int name, int value, bool logMismatch);

private:
    friend class CNetIO_SendBuffer;
    enum class SendPost { Done, Blocked, Failed };
    SendPost PostSend(const void* bytes, uint32_t n, int* wsaError);

    CLock m_lock;
    uint8_t m_recvBuf[kRecvBufferSize];
    int m_nReadBufPoint = 0;
    int m_nBytesWanted = kHeaderSize;
    int m_nPhase = 0;
    int m_nMessageLength = 0;
    std::atomic<int> m_socket{-1};
    std::atomic<uint32_t> m_dwSendBytes{0};
    std::atomic<uint32_t> m_dwRecvBytes{0};
    CNetIO_SendBuffer m_sendBuffer;

    CSocketCalls* m_pCalls;
    CUniqueFd m_wakeFd;
    // The chunk in flight (changed under the lock): its length, whether it waits for room in the socket,
    // and the bytes of a completed send not yet accounted (-1: none). The receive thread peeks at the
    // last two without the lock, so that it does not wait for a dispatch pass when there is nothing to do.
    uint32_t m_dwFlightLength = 0;
    std::atomic<bool> m_bSendBlocked{false};
    std::atomic<int64_t> m_nCompletedSend{-1};
};

/// CNetIO with the queue of complete received messages. Messages are kept back to back as they came
/// off the wire (each one's header gives its length), so queueing is one copy of the message bytes. The
/// queue is bounded: once it holds kMaxQueuedBytes the receive thread stops reading until a dispatch pass
/// has taken messages, so a flooding server is held back by TCP instead of growing the client's memory.
class CNetClientIO : public CNetIO {
public:
    /// The receive thread reads no more while this much waits (one read may pass it by its size).
    static constexpr size_t kMaxQueuedBytes = 1 << 20;

    CNetClientIO();
    ~CNetClientIO() override;

    /// Moves the complete message of the receive buffer to the queue and rearms the header phase.
    bool MakeCompletePacket();
    /// Frames n received bytes as reads of exactly the bytes wanted would have: 0 when all were taken,
    /// 2 when the stream cannot be framed (the caller logs it), 1 when the next read could not be issued.
    int FeedReceived(const uint8_t* bytes, uint32_t n);

    /// Number of complete messages waiting to be dispatched.
    uint32_t GetQueuedCount();
    /// Bytes of the messages waiting to be dispatched.
    size_t GetQueuedBytes();
    /// Takes the oldest messages (back to back), at most maxMessages of them, and returns their count.
    uint32_t TakeQueued(std::vector<uint8_t>& out, uint32_t maxMessages = UINT32_MAX);

protected:
    void ClearQueue();
    /// MakeCompletePacket with the queue mutex already held.
    void QueueCompletePacket();
    /// TakeQueued with the queue mutex held; true when the receive thread waits for room and must be woken.
    uint32_t TakeQueuedLocked(std::vector<uint8_t>& out, uint32_t maxMessages, bool& wakeReader);
    /// With the queue mutex held: true when the queue is full; the receive thread then waits to be woken.
    bool PauseReadingIfFullLocked();

    std::mutex m_queueMutex;
    std::condition_variable m_queueCv;
    std::vector<uint8_t> m_queue;
    size_t m_queueHead = 0;  // bytes of m_queue already taken
    uint32_t m_nQueued = 0;
    int m_nQueueWaiters = 0;
    bool m_bReadPaused = false;
};
