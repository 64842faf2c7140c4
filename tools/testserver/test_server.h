#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "netlib/nt_packet.h"

namespace testserver {

/// One message the client sent, exactly as it came off the wire (header included, fields masked).
struct ClientMessage {
    uint16_t type = 0;
    std::vector<uint8_t> bytes;

    /// The message in a packet, read position at its start, ready for typed extraction.
    CNTPacket ToPacket() const;
};

/// How the server answers one synchronous request type: a message of replyType carrying the request's
/// id, then the fields that body inserts; sent after delay, or never.
struct ReplyScript {
    uint16_t replyType = 0;
    std::function<void(CNTPacket&)> body;
    std::chrono::milliseconds delay{0};
    bool never = false;
    /// Who scripted it, for a script that answers some types itself: a type scripted again by anybody else
    /// is theirs from then on.
    const void* owner = nullptr;
};

/// A message built as the game server builds it: u16 type, u16 length, then the fields that fill inserts.
CNTPacket BuildMessage(uint16_t type, const std::function<void(CNTPacket&)>& fill = {});
/// The same with the given fields, in wire order.
template <class... Fields>
CNTPacket BuildFieldsMessage(uint16_t type, const Fields&... fields) {
    return BuildMessage(type, [&](CNTPacket& p) { (p << ... << fields); });
}
/// The bytes of a built message.
std::vector<uint8_t> MessageBytes(const CNTPacket& message);

/// One message the server wrote to its client: its type, and the index (in GetReceived) of the request it
/// answered, kNoCause for one pushed on the server's own account (a step of its world, a test's push).
struct SentMessage {
    static constexpr size_t kNoCause = static_cast<size_t>(-1);
    uint16_t type = 0;
    size_t cause = kNoCause;
};

/// A scripted game server on 127.0.0.1. It serves one client at a time (a new connection replaces the
/// previous one), records and answers what the client sends, and pushes whatever a test asks for,
/// including bytes that are no valid message.
class TestServer {
public:
    /// How long the server waits on its client: a send it does not read, the end of a connection it closes.
    static constexpr std::chrono::seconds kClientPatience{60};

    /// Listens on the given port; 0 picks a free one (see GetPort).
    explicit TestServer(uint16_t port = 0);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    uint16_t GetPort() const { return m_port; }
    /// Number of connections accepted so far.
    int GetAcceptedCount();
    bool WaitForClient(std::chrono::milliseconds timeout, int accepted = 1);
    /// True once the current client has closed its side (or was closed or reset here).
    bool WaitForClientGone(std::chrono::milliseconds timeout);

    void ScriptReply(uint16_t requestType, ReplyScript script);
    /// Called on the server's thread for every message the client sends.
    void SetOnMessage(std::function<void(const ClientMessage&)> callback);

    bool Push(const CNTPacket& message);
    bool PushBytes(const std::vector<uint8_t>& bytes);
    bool PushBytes(const void* bytes, size_t n);
    /// Writes the bytes as pieces of the given sizes (the rest as one more piece), pausing in between so
    /// that each piece reaches the client on its own.
    bool PushPieces(const std::vector<uint8_t>& bytes, const std::vector<size_t>& pieces,
                    std::chrono::milliseconds pause = std::chrono::milliseconds(20));
    /// Closes the connection in order (the client reads the end of the stream).
    void CloseClient();
    /// Resets the connection (the client's next read fails with a reset).
    void ResetClient();

    std::vector<ClientMessage> GetReceived();
    /// From now on every whole message written (Push and the scripted replies, not raw bytes) is noted;
    /// off by default, so a server that runs for days keeps no growing log.
    void RecordSent();
    /// The messages noted so far.
    std::vector<SentMessage> GetSent();
    size_t CountReceived(uint16_t type);
    /// Whether the type's reply script is the one `owner` set, not replaced since.
    bool IsScriptOwnedBy(uint16_t requestType, const void* owner);
    /// Waits until `count` messages of the type were received and the message callback has returned for
    /// each.
    bool WaitForReceived(uint16_t type, size_t count, std::chrono::milliseconds timeout);
    /// Waits until a received message that `match` picks out has been through the message callback.
    bool WaitForHandled(const std::function<bool(const ClientMessage&)>& match,
                        std::chrono::milliseconds timeout);

private:
    struct Scheduled {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> bytes;
        size_t cause = SentMessage::kNoCause;
    };

    void Run();
    void Wake();
    void AcceptClient();
    void ReadClient();
    void HandleMessage(ClientMessage message);
    void SendDue();
    void DropClient(bool reset);
    bool WriteAll(const uint8_t* bytes, size_t n);
    /// Writes a whole message and notes it as answering `cause`.
    bool PushMessage(const uint8_t* bytes, size_t n, size_t cause);

    int m_listenFd = -1;
    int m_wakeFd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;

    std::mutex m_writeMutex;  // guards m_clientFd and writes to it
    int m_clientFd = -1;

    std::mutex m_mutex;  // everything below
    std::condition_variable m_cv;
    bool m_bStop = false;
    int m_nAccepted = 0;
    bool m_bClientGone = false;
    int m_nDropRequest = 0;  // 1 close, 2 reset
    std::vector<ClientMessage> m_received;
    bool m_bRecordSent = false;
    std::vector<SentMessage> m_sent;
    /// The index of the received message whose callback runs on the server's thread; what that callback
    /// pushes answers it.
    size_t m_nAnswering = SentMessage::kNoCause;
    /// The first this many received messages have been through the message callback.
    size_t m_nHandled = 0;
    std::map<uint16_t, ReplyScript> m_scripts;
    std::vector<Scheduled> m_scheduled;
    std::function<void(const ClientMessage&)> m_onMessage;

    std::vector<uint8_t> m_readBuffer;  // server thread only
};

}  // namespace testserver
