/*
 * Shows an activity on the desktop through a service behind a local socket. ConnectPresenceService
 * walks the socket list and returns a link once the handshake has been written; after that
 * UpdateActivity and ClearActivity build JSON commands for Send, and RunCallbacks drains the
 * socket, answers pings and notices the end. They share one descriptor without a lock, so the
 * calls belong on one thread. The first hard failure closes it for good: later calls send nothing,
 * and the caller has to connect anew.
 */
#include "client/session/presence_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/cp949.h"
#include "platform/unique_fd.h"

// The service speaks frames of a little-endian 32-bit opcode, a 32-bit length and that many bytes of JSON
// over a local stream socket.

namespace {

constexpr uint32_t kOpHandshake = 0;
constexpr uint32_t kOpFrame = 1;
constexpr uint32_t kOpClose = 2;
constexpr uint32_t kOpPing = 3;
constexpr uint32_t kOpPong = 4;
constexpr size_t kHeaderBytes = 8;
/// A frame longer than this is no frame of the service's: the link is dropped.
constexpr uint32_t kMaxFrameBytes = 64 * 1024;
// Bounds one wait for buffer space; a Send that keeps making progress may wait more than once.
constexpr int kSendWaitMs = 200;
constexpr int kSocketCount = 10;

/// The text as a JSON string, converted from the game's code page.
std::string JsonString(std::string_view cp949) {
    const std::string utf8 = platform::cp949::ToUtf8(cp949);
    std::string out = "\"";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

/// "key":"value" for a text that is not empty (the service refuses empty fields).
void AddField(std::string& object, const char* key, const std::string& value) {
    if (value.empty()) return;
    // The object must come in with its opening brace: a size of 1 then means no field yet, so no
    // comma. The key is written unescaped.
    if (object.size() > 1) object += ',';
    object += '"';
    object += key;
    object += "\":";
    object += JsonString(value);
}

class CIpcPresenceCore : public IPresenceCore {
public:
    explicit CIpcPresenceCore(int fd) : m_File(fd) {}

    bool Send(uint32_t op, std::string_view payload) {
        if (!m_File) return false;
        std::string frame(kHeaderBytes, '\0');
        const auto length = static_cast<uint32_t>(payload.size());
        // Built byte by byte, so the host's byte order does not matter: opcode 1 with 300 payload
        // bytes gives 01 00 00 00 2c 01 00 00.
        for (int i = 0; i < 4; ++i) {
            frame[static_cast<size_t>(i)] = static_cast<char>((op >> (8 * i)) & 0xff);
            frame[static_cast<size_t>(4 + i)] = static_cast<char>((length >> (8 * i)) & 0xff);
        }
        frame.append(payload);
        size_t sent = 0;
        while (sent < frame.size()) {
            // Without MSG_NOSIGNAL, writing to a service that has gone away would raise SIGPIPE,
            // which by default ends the process.
            const ssize_t n = ::send(m_File.Get(), frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{m_File.Get(), POLLOUT, 0};
                if (::poll(&p, 1, kSendWaitMs) > 0) continue;
            }
            // A timeout ends the link too: part of the frame may be out already, and the service
            // would take the next header for the rest of it.
            Drop();
            return false;
        }
        return true;
    }

    bool RunCallbacks() override {
        if (!m_File) return false;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(m_File.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                m_in.append(chunk, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // Zero from recv means the service closed its end; frames still waiting in m_in are
            // not handled then.
            Drop();
            return false;
        }
        while (m_in.size() >= kHeaderBytes) {
            uint32_t op = 0, length = 0;
            for (int i = 0; i < 4; ++i) {
                op |= static_cast<uint32_t>(static_cast<unsigned char>(m_in[static_cast<size_t>(i)]))
                      << (8 * i);
                length |= static_cast<uint32_t>(static_cast<unsigned char>(m_in[static_cast<size_t>(4 + i)]))
                          << (8 * i);
            }
            // Checked before waiting for the body, or a bad length would let m_in grow call after
            // call.
            if (length > kMaxFrameBytes) {
                Drop();
                return false;
            }
            // An incomplete frame stays in m_in for the next call. Of 20 bytes whose first header
            // says 6, 14 are used up and the other 6 wait for the rest of their header.
            if (m_in.size() < kHeaderBytes + length) break;
            const std::string payload = m_in.substr(kHeaderBytes, length);
            m_in.erase(0, kHeaderBytes + length);
            if (op == kOpClose) {
                Drop();
                return false;
            }
            if (op == kOpPing && !Send(kOpPong, payload)) return false;
            // Replies and events are not acted on: the activity is sent again every few seconds anyway.
        }
        return true;
    }

    bool UpdateActivity(const SPresenceActivity& a) override {
        std::string assets = "{";
        AddField(assets, "large_image", a.largeImage);
        AddField(assets, "large_text", a.largeText);
        AddField(assets, "small_image", a.smallImage);
        AddField(assets, "small_text", a.smallText);
        assets += '}';
        std::string activity = "{";
        AddField(activity, "details", a.details);
        AddField(activity, "state", a.state);
        if (activity.size() > 1) activity += ',';
        activity += "\"assets\":" + assets + '}';
        return Send(kOpFrame, Command("\"activity\":" + activity));
    }

    // The result is dropped here; a link that broke shows as false from the next RunCallbacks.
    void ClearActivity() override { Send(kOpFrame, Command({})); }

private:
    // An empty extra leaves the pid as the only argument, which is how an activity is cleared:
    // {"cmd":"SET_ACTIVITY","args":{"pid":42},"nonce":"1"}. The nonce rises with each command of
    // the link.
    std::string Command(const std::string& extra) {
        std::string args = "{\"pid\":" + std::to_string(::getpid());
        if (!extra.empty()) args += ',' + extra;
        return "{\"cmd\":\"SET_ACTIVITY\",\"args\":" + args + "},\"nonce\":\"" + std::to_string(++m_nNonce) +
               "\"}";
    }
    void Drop() { m_File.Reset(); }

    platform::UniqueFd m_File;
    std::string m_in;
    uint64_t m_nNonce = 0;
};

int ConnectSocket(const std::string& path) {
    sockaddr_un address{};
    // Keeps one byte free for the closing zero, which the zeroed struct supplies.
    if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Non-blocking from the start: a service too busy to accept is taken as no service, not waited for.
    platform::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) return -1;
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -1;
    return fd.Release();
}

}  // namespace

std::vector<std::string> DefaultPresenceSockets() {
    if (const char* named = std::getenv("ORVIK_PRESENCE_SOCKET"); named && *named) return {named};
    std::string folder = "/tmp";
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        if (const char* value = std::getenv(variable); value && *value) {
            folder = value;
            break;
        }
    }
    std::vector<std::string> sockets;
    for (int i = 0; i < kSocketCount; ++i) sockets.push_back(folder + "/discord-ipc-" + std::to_string(i));
    return sockets;
}

std::unique_ptr<IPresenceCore> ConnectPresenceService(uint64_t appID,
                                                      const std::vector<std::string>& sockets) {
    for (const std::string& path : sockets) {
        const int fd = ConnectSocket(path);
        if (fd < 0) continue;
        auto core = std::make_unique<CIpcPresenceCore>(fd);
        // True means only that the handshake was written; no reply is awaited, so a refusal can
        // show up no earlier than in RunCallbacks. On failure the core closes its descriptor as it
        // goes out of scope, and the next path is tried.
        if (core->Send(kOpHandshake, "{\"v\":1,\"client_id\":\"" + std::to_string(appID) + "\"}"))
            return core;
    }
    return nullptr;
}
