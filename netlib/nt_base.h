#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "netlib/net_io.h"
#include "netlib/nt_packet.h"

class CNTClient;
class CNTProxy;
class CNestedReply;

/// The base of handler objects: the game client's handler interface derives from it.
class CNTStub {
public:
    virtual ~CNTStub() = default;
};

/// The endpoint through which the request proxy sends.
class CNTBase {
public:
    CNTBase() = default;
    virtual ~CNTBase() = default;

    virtual CNTClient* GetClientFromMachineID(uint16_t machineID);
    virtual void Disconnect();
    /// 0 sent or queued, 2 send error, 3 the message cannot be sent.
    virtual uint32_t SendToServer(CNTPacket& packet);
    /// Blocks until the reply has been stored or the deadline has passed; a connection dispatches what it
    /// receives meanwhile on the waiting thread. True when the reply arrived.
    virtual bool WaitForReply(CNestedReply& reply, std::chrono::steady_clock::time_point deadline);

    uint16_t GetMachineID() const { return m_wMachineID.load(std::memory_order_relaxed); }
    void SetMachineID(uint16_t machineID) { m_wMachineID.store(machineID, std::memory_order_relaxed); }

private:
    std::atomic<uint16_t> m_wMachineID{0};
};

/// The game client's one connection to the game server. A receive thread frames what arrives and queues
/// it; every handler runs on the thread that dispatches the queue: the main thread once per frame, or the
/// thread that waits for a synchronous reply while it waits. The end of a connection is reported to the
/// main thread too, through EndGame in its next dispatch pass.
class CNTBaseClient : public CNetClientIO, public CNTBase {
public:
    static constexpr uint16_t kHeartBeatType = 1021;
    static constexpr uint16_t kResponseNetTimeType = 1010;
    static constexpr uint32_t kTrafficWindowMs = 5000;
    static constexpr uint32_t kKeepAlivePeriodMs = 5000;
    static constexpr uint32_t kConnectTimeoutMs = 10000;
    /// How long Disconnect waits for room in the socket for the requests still queued.
    static constexpr uint32_t kDisconnectFlushMs = 2000;
    static constexpr size_t kServerAddrSize = 30;
    /// A frame's dispatch pass handles at most this many messages, so a flood cannot keep a frame from
    /// ending; the rest waits for the next frame (nothing is dropped).
    static constexpr uint32_t kMaxMessagesPerPass = 1024;

    CNTBaseClient();
    ~CNTBaseClient() override;

    /// The application's reaction to a lost connection: called once for each connection that ended
    /// after its receive thread had started, after the messages received before the end, from
    /// ProcessQueuedMessageFromServer or DispatchForFrame, with no lock held.
    virtual void EndGame() = 0;
    /// Handles one received message; the connection lock is held.
    virtual uint32_t ProcessPacketFromServer(CNTPacket& packet);

    /// Nothing needs starting on this platform; kept so the start-up order stays the documented one.
    bool Startup();
    void SetServerAddr(const char* address);
    const char* GetServerAddr() const { return m_szServerAddr; }
    void SetServerPort(uint32_t port) { m_dwServerPort = port; }
    uint32_t GetServerPort() const { return m_dwServerPort; }
    bool Attach(CNTProxy* proxy);
    bool Attach(CNTStub* stub);
    CNTProxy* GetProxy() const { return m_pProxy; }
    CNTStub* GetStub() const { return m_pStub; }

    /// Connects (only while there is no connection) and starts the receive thread. A new connection
    /// starts clean: send buffer, receive state, queue and time synchronisation are reset.
    bool ConnectToServer();
    int CreateSendSocket();
    bool RecvFromServer();
    static void RecvFromServer_Proc(CNTBaseClient* client);

    /// Dispatches the queued messages in arrival order on the calling thread, at most kMaxMessagesPerPass
    /// of them, then reports a connection end that came behind them once none is left. Returns 0.
    uint32_t ProcessQueuedMessageFromServer();
    /// The per-frame duty of the main thread in the states that do not dispatch: the queue is dispatched
    /// while the own-dispatch flag is raised, and a connection end is reported either way.
    void DispatchForFrame();

    uint32_t SendToServer(CNTPacket& packet) override;
    /// Sends what is still queued (bounded by kDisconnectFlushMs), then closes.
    void Disconnect() override;
    bool WaitForReply(CNestedReply& reply, std::chrono::steady_clock::time_point deadline) override;

    void UpdateFrame();
    void CheckTraffic();
    uint32_t CS_HeartBeat();
    uint32_t SC_SetNetTime(uint32_t& serverTime, uint32_t& latency);
    uint32_t CS_ResponseNetTime(uint32_t& value);

    uint32_t GetNetTime() const { return m_dwNetTime.load(std::memory_order_relaxed); }
    void SetNetTime(uint32_t value) { m_dwNetTime.store(value, std::memory_order_relaxed); }
    uint32_t GetLatency() const { return m_dwLatency.load(std::memory_order_relaxed); }
    void SetLatency(uint32_t value) { m_dwLatency.store(value, std::memory_order_relaxed); }
    uint32_t GetServerTime() const { return m_dwServerTime.load(std::memory_order_relaxed); }
    /// Steady nanoseconds at the last UpdateFrame; 0 before the first.
    uint64_t GetFrameTimeStamp() const { return m_qwFrameTimeStamp.load(std::memory_order_relaxed); }

    void SetDispatchInRecvThread(bool on) { m_bDispatchInRecvThread.store(on, std::memory_order_relaxed); }
    bool GetDispatchInRecvThread() const { return m_bDispatchInRecvThread.load(std::memory_order_relaxed); }

    void SetConnectTimeout(uint32_t ms) { m_dwConnectTimeoutMs.store(ms, std::memory_order_relaxed); }
    /// Calls UpdateFrame every period on a thread of its own until StopKeepAlive.
    void StartKeepAlive(uint32_t periodMs = kKeepAlivePeriodMs);
    void StopKeepAlive();

    /// True from a successful connect until the receive thread has ended.
    bool IsReceiving();

protected:
    /// One dispatch pass of at most maxMessages; false when a pass of this connection already runs on this
    /// thread.
    bool DispatchQueue(bool reportEnd, uint32_t maxMessages);
    /// True when the calling thread is inside a dispatch pass of this connection.
    bool IsDispatchingOnThisThread() const;

private:
    void ReceiveLoop(int fd);
    /// Joins an ended (or ending) receive thread and releases the previous connection's socket.
    void ReapConnection();
    int ConnectWithTimeout(int fd, const sockaddr_in& address);
    void ReportEndIfDue();

    std::atomic<bool> m_bDispatchInRecvThread{false};
    CNTProxy* m_pProxy = nullptr;
    CNTStub* m_pStub = nullptr;
    std::atomic<uint64_t> m_qwFrameTimeStamp{0};
    uint32_t m_dwServerPort = 0;
    char m_szServerAddr[kServerAddrSize] = {};
    std::atomic<uint32_t> m_dwNetTime{0};
    std::atomic<uint32_t> m_dwServerTime{0};
    std::atomic<uint32_t> m_dwLatency{0};
    std::atomic<uint32_t> m_dwTrafficWindowStart{0};
    std::atomic<uint32_t> m_dwConnectTimeoutMs{kConnectTimeoutMs};

    std::thread m_recvThread;
    CUniqueFd m_connectionFd;
    // Guarded by the queue mutex: the receive thread runs, and its end waits to be reported.
    bool m_bReceiving = false;
    bool m_bEndPending = false;

    std::vector<uint8_t> m_dispatchBatch;
    CNTPacket m_dispatchPacket;

    std::mutex m_keepAliveMutex;
    std::condition_variable m_keepAliveCv;
    bool m_bKeepAliveStop = false;
    std::thread m_keepAliveThread;
};
