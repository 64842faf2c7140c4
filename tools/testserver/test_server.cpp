/*
 * Runs a scripted TCP server on the loopback address, with one background thread that polls the
 * listening socket, a wake-up eventfd and the current client. Client bytes are cut into messages,
 * recorded, matched against the scripts, shown to the callback and answered from a queue of timed
 * replies. Other threads write to the client directly but ask the background thread to drop it, so
 * that only this thread closes the client socket while it runs. m_mutex guards the records,
 * scripts and requests, m_writeMutex the client socket; no method here takes one while holding the
 * other.
 */
#include "tools/testserver/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testserver {

CNTPacket ClientMessage::ToPacket() const {
    CNTPacket packet;
    // Bytes past the packet's buffer are cut off.
    const size_t n = std::min<size_t>(bytes.size(), kNTPacketBufSize);
    if (n != 0) std::memcpy(packet.GetBuf(), bytes.data(), n);
    packet.SetBufSize(static_cast<uint16_t>(n));
    packet.SetBufPoint(0);
    return packet;
}

CNTPacket BuildMessage(uint16_t type, const std::function<void(CNTPacket&)>& fill) {
    CNTPacket packet;
    packet << type << static_cast<uint16_t>(0);
    if (fill) fill(packet);
    return packet;
}

std::vector<uint8_t> MessageBytes(const CNTPacket& message) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(message.GetBuf());
    return std::vector<uint8_t>(bytes, bytes + message.GetBufSize());
}

TestServer::TestServer(uint16_t port) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) throw std::runtime_error("test server: socket failed");
    const int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 8) != 0) {
        // Saved first because close may overwrite errno. The socket is closed by hand since the
        // destructor does not run when the constructor throws.
        const int error = errno;
        ::close(m_listenFd);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                                 std::strerror(error));
    }
    // With port 0 the system has picked the port at bind, so the real number is read back.
    socklen_t length = sizeof address;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_readBuffer.reserve(1 << 16);
    // Started last: Run uses both descriptors at once.
    m_thread = std::thread(&TestServer::Run, this);
}

TestServer::~TestServer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    // The flag is set before the wake, so the loop finds it on its next round. The join comes
    // before the closes, so the thread never polls a closed descriptor.
    Wake();
    m_thread.join();
    DropClient(false);
    ::close(m_listenFd);
    ::close(m_wakeFd);
}

// The eventfd keeps its count, so a wake sent before the thread reaches poll still ends that poll
// at once, and several wakes merge into one.
void TestServer::Wake() {
    const uint64_t one = 1;
    const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    (void)written;
}

int TestServer::GetAcceptedCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nAccepted;
}

bool TestServer::WaitForClient(std::chrono::milliseconds timeout, int accepted) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Compares with the total since the start, so a test that waits for a reconnect passes 2, not
    // 1.
    return m_cv.wait_for(lock, timeout, [&] { return m_nAccepted >= accepted; });
}

bool TestServer::WaitForClientGone(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, timeout, [&] { return m_bClientGone; });
}

void TestServer::ScriptReply(uint16_t requestType, ReplyScript script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replies already queued were built from the earlier script and still go out.
    m_scripts[requestType] = std::move(script);
}

bool TestServer::IsScriptOwnedBy(uint16_t requestType, const void* owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto script = m_scripts.find(requestType);
    return script != m_scripts.end() && script->second.owner == owner;
}

void TestServer::SetOnMessage(std::function<void(const ClientMessage&)> callback) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onMessage = std::move(callback);
}

bool TestServer::Push(const CNTPacket& message) {
    size_t cause = SentMessage::kNoCause;
    // On the server's own thread a push comes from the message callback, so it is tied to the
    // message being answered; a push from another thread gets no cause.
    if (std::this_thread::get_id() == m_thread.get_id()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        cause = m_nAnswering;
    }
    return PushMessage(reinterpret_cast<const uint8_t*>(message.GetBuf()), message.GetBufSize(), cause);
}

bool TestServer::PushMessage(const uint8_t* bytes, size_t n, size_t cause) {
    if (!PushBytes(bytes, n)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Noted only after the whole write succeeded. The type is little-endian: bytes 34 12 (hex)
    // give 0x1234.
    if (m_bRecordSent && n >= 4) {
        m_sent.push_back({static_cast<uint16_t>(bytes[0] | bytes[1] << 8), cause});
        m_cv.notify_all();
    }
    return true;
}

bool TestServer::PushBytes(const std::vector<uint8_t>& bytes) {
    return PushBytes(bytes.data(), bytes.size());
}

bool TestServer::PushBytes(const void* bytes, size_t n) {
    std::lock_guard<std::mutex> lock(m_writeMutex);
    return WriteAll(static_cast<const uint8_t*>(bytes), n);
}

bool TestServer::PushPieces(const std::vector<uint8_t>& bytes, const std::vector<size_t>& pieces,
                            std::chrono::milliseconds pause) {
    size_t offset = 0;
    for (size_t piece : pieces) {
        // A piece larger than what is left is cut: for 10 bytes and pieces 3 and 100, it writes 3,
        // then 7, and nothing remains for the last write.
        piece = std::min(piece, bytes.size() - offset);
        if (!PushBytes(bytes.data() + offset, piece)) return false;
        offset += piece;
        std::this_thread::sleep_for(pause);
    }
    return offset == bytes.size() || PushBytes(bytes.data() + offset, bytes.size() - offset);
}

// The caller holds m_writeMutex, so two messages cannot mix. send may take only part: of 10 bytes,
// 6 taken leaves 4 for the next turn. MSG_NOSIGNAL turns a write to a closed connection into an
// error instead of a SIGPIPE that would end the process.
bool TestServer::WriteAll(const uint8_t* bytes, size_t n) {
    if (m_clientFd < 0) return false;
    while (n > 0) {
        const ssize_t sent = ::send(m_clientFd, bytes, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

void TestServer::CloseClient() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nDropRequest = 1;
        // Cleared together with the request, so the wait below sees this drop and not an earlier
        // one. The loop sets it again even if no client was connected.
        m_bClientGone = false;
    }
    Wake();
    // From a message callback (the server's own thread) the drop happens when the callback returns.
    if (std::this_thread::get_id() != m_thread.get_id()) WaitForClientGone(kClientPatience);
}

void TestServer::ResetClient() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nDropRequest = 2;
        m_bClientGone = false;
    }
    Wake();
    // From a message callback (the server's own thread) the drop happens when the callback returns.
    if (std::this_thread::get_id() != m_thread.get_id()) WaitForClientGone(kClientPatience);
}

void TestServer::DropClient(bool reset) {
    // Waits for a write in progress, so the descriptor is not closed under it. m_bClientGone is
    // left to the callers, because a client replaced by a new one is not reported as gone.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_clientFd < 0) return;
    if (reset) {
        // Lingering for zero seconds makes close discard unsent data and send a reset.
        const linger abort{1, 0};
        ::setsockopt(m_clientFd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(m_clientFd);
    m_clientFd = -1;
}

std::vector<ClientMessage> TestServer::GetReceived() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void TestServer::RecordSent() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bRecordSent = true;
}

std::vector<SentMessage> TestServer::GetSent() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

size_t TestServer::CountReceived(uint16_t type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_received.begin(), m_received.end(),
                                             [type](const ClientMessage& m) { return m.type == type; }));
}

bool TestServer::WaitForReceived(uint16_t type, size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counted once the message callback is through with them: what a callback does about a request has
    // happened when the wait for it returns.
    return m_cv.wait_for(lock, timeout, [&] {
        // A message is recorded before its callback and counted after it, so m_received can be one
        // longer than m_nHandled.
        const auto handled = m_received.begin() + static_cast<std::ptrdiff_t>(m_nHandled);
        return static_cast<size_t>(std::count_if(m_received.begin(), handled,
                                                 [type](const auto& m) { return m.type == type; })) >= count;
    });
}

bool TestServer::WaitForHandled(const std::function<bool(const ClientMessage&)>& match,
                                std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    size_t looked = 0;  // the handled messages already looked at
    // looked survives the wake-ups, so match sees each message once. It runs with m_mutex held and
    // must not call methods that lock it.
    return m_cv.wait_for(lock, timeout, [&] {
        for (; looked < m_nHandled; ++looked)
            if (match(m_received[looked])) return true;
        return false;
    });
}

void TestServer::Run() {
    for (;;) {
        int timeoutMs = -1;
        int dropRequest = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStop) return;
            dropRequest = m_nDropRequest;
            // Taken and cleared under one lock, so each request is carried out once.
            m_nDropRequest = 0;
            const auto now = std::chrono::steady_clock::now();
            for (const Scheduled& s : m_scheduled) {
                // The cast drops fractions, so 1 is added: 2.7 ms left becomes 3, where 2 would
                // wake the loop too early. A reply 5 ms overdue gives -4, raised to 0, and poll
                // returns at once. With nothing queued the timeout stays -1, which waits without
                // limit.
                const auto wait =
                    std::chrono::duration_cast<std::chrono::milliseconds>(s.due - now).count() + 1;
                timeoutMs = timeoutMs < 0 ? static_cast<int>(std::max<int64_t>(wait, 0))
                                          : std::min(timeoutMs, static_cast<int>(std::max<int64_t>(wait, 0)));
            }
        }
        if (dropRequest != 0) {
            DropClient(dropRequest == 2);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bClientGone = true;
            m_cv.notify_all();
            continue;
        }
        int clientFd = -1;
        {
            std::lock_guard<std::mutex> lock(m_writeMutex);
            clientFd = m_clientFd;
        }
        pollfd fds[3] = {{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}, {clientFd, POLLIN, 0}};
        const int ready = ::poll(fds, clientFd >= 0 ? 3 : 2, timeoutMs);
        if (ready < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            // Reading resets the count; otherwise poll would report the eventfd again every round.
            const ssize_t taken = ::read(m_wakeFd, &count, sizeof count);
            (void)taken;
        }
        if (fds[0].revents & POLLIN) AcceptClient();
        if (clientFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) ReadClient();
        SendDue();
    }
}

void TestServer::AcceptClient() {
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // Small writes leave at once instead of being gathered, which PushPieces relies on.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A client that stops reading must not hang a test for ever; one that reads slowly on a loaded machine
    // (or holds its reading back on purpose for a while) still gets every byte.
    const timeval sendTimeout{static_cast<time_t>(kClientPatience.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    DropClient(false);
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_clientFd = fd;
    }
    // Half a message from the previous client must not become the start of the new stream, nor may
    // its queued replies reach the new client. Received messages and scripts are kept.
    m_readBuffer.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scheduled.clear();
    m_bClientGone = false;
    ++m_nAccepted;
    m_cv.notify_all();
}

void TestServer::ReadClient() {
    uint8_t chunk[16384];
    // Must not block: if a new client was accepted in this same round, the event belonged to the
    // old one and the new socket may have nothing to read.
    const ssize_t got = ::recv(m_clientFd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {
        DropClient(false);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClientGone = true;
        m_cv.notify_all();
        return;
    }
    m_readBuffer.insert(m_readBuffer.end(), chunk, chunk + got);
    size_t offset = 0;
    while (m_readBuffer.size() - offset >= 4) {
        const uint8_t* head = m_readBuffer.data() + offset;
        // The length includes the four header bytes; a 0 would never move offset forward.
        const uint16_t length = static_cast<uint16_t>(head[2] | head[3] << 8);
        if (length < 4) {
            // Not a message the server could frame: it hangs up, as a game server would.
            m_readBuffer.clear();
            DropClient(false);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bClientGone = true;
            m_cv.notify_all();
            return;
        }
        // An incomplete message stays in the buffer: with 10 bytes and a first length of 6, the
        // other 4 wait for the next read if their header announces 8.
        if (m_readBuffer.size() - offset < length) break;
        ClientMessage message;
        message.type = static_cast<uint16_t>(head[0] | head[1] << 8);
        message.bytes.assign(head, head + length);
        offset += length;
        HandleMessage(std::move(message));
    }
    m_readBuffer.erase(m_readBuffer.begin(), m_readBuffer.begin() + static_cast<std::ptrdiff_t>(offset));
}

void TestServer::HandleMessage(ClientMessage message) {
    std::function<void(const ClientMessage&)> onMessage;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto script = m_scripts.find(message.type);
        if (script != m_scripts.end() && !script->second.never) {
            CNTPacket request = message.ToPacket();
            uint16_t type = 0;
            uint16_t length = 0;
            uint16_t requestID = 0;
            request >> type >> length >> requestID;
            // The body runs with m_mutex held, so it must only fill the packet and not call the
            // server's locking methods.
            CNTPacket reply = BuildMessage(script->second.replyType, [&](CNTPacket& p) {
                p << requestID;
                if (script->second.body) script->second.body(p);
            });
            // The size before the push_back below is the index this request will get. Even with no
            // delay the reply is only queued, so what the callback pushes goes out before it.
            m_scheduled.push_back({std::chrono::steady_clock::now() + script->second.delay,
                                   MessageBytes(reply), m_received.size()});
        }
        onMessage = m_onMessage;
        m_nAnswering = m_received.size();
        m_received.push_back(message);
        m_cv.notify_all();
    }
    // Called on a copy and without the lock, so the callback may push, change scripts or replace
    // itself.
    if (onMessage) onMessage(message);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nAnswering = SentMessage::kNoCause;
    ++m_nHandled;
    m_cv.notify_all();
}

void TestServer::SendDue() {
    std::vector<Scheduled> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        // Replies not yet due stay in front, and both groups keep their queue order: due times 10,
        // 50 and 5 at time 20 send 10, then 5.
        auto it = std::stable_partition(m_scheduled.begin(), m_scheduled.end(),
                                        [&](const Scheduled& s) { return s.due > now; });
        for (auto moved = it; moved != m_scheduled.end(); ++moved) due.push_back(std::move(*moved));
        m_scheduled.erase(it, m_scheduled.end());
    }
    // Sent after the lock is released, since PushMessage takes m_mutex itself. A reply that finds
    // no client is dropped.
    for (const Scheduled& s : due) PushMessage(s.bytes.data(), s.bytes.size(), s.cause);
}

}  // namespace testserver
