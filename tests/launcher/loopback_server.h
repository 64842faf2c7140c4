#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace launchertest {

/// An HTTP server on 127.0.0.1 with a port of the system's choosing, serving fixed bodies by path.
/// Unknown paths answer 404 with an HTML body. Every request is recorded.
class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    using Handler = std::function<Reply(const std::string& path)>;
    /// A body that comes `chunk` bytes at a time, one chunk each `interval`, and never ends: the server hangs
    /// up after the test's patience, so a test of a missing guard fails instead of hanging.
    struct SlowBody {
        size_t chunk = 100;
        std::chrono::milliseconds interval{100};
        /// The length announced in the header; none: the body would end with the connection.
        std::optional<uint64_t> declared;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;
    void Serve(const std::string& path, std::string body, int status = 200);
    /// Answers every path that starts with prefix (after the fixed bodies).
    void ServePrefix(const std::string& prefix, Handler handler);
    void ServeSlow(const std::string& path, SlowBody body);
    /// Runs before a path is answered, on the server's thread.
    void OnRequest(std::function<void(const std::string& path)> hook);

    std::vector<std::string> Requests() const;
    size_t CountRequests(const std::string& path) const;

private:
    void ServeSlowly(httplib::Response& response, const SlowBody& slow);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_lock;
    std::map<std::string, Reply> m_fixed;
    std::map<std::string, SlowBody> m_slow;
    std::atomic<bool> m_stopping{false};
    std::vector<std::pair<std::string, Handler>> m_prefixes;
    std::function<void(const std::string&)> m_hook;
    std::vector<std::string> m_requests;
};

/// Accepts connections on 127.0.0.1 and never answers: a server that hangs.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string BaseUrl() const;

private:
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::vector<int> m_accepted;
    std::thread m_thread;
};

/// Answers every request with a 200 header announcing a body of `declared` bytes, then sends `chunk` bytes
/// every `interval`: a server that trickles.
class TrickleServer {
public:
    TrickleServer(size_t chunk, std::chrono::milliseconds interval, uint64_t declared = 1000000000);
    ~TrickleServer();
    TrickleServer(const TrickleServer&) = delete;
    TrickleServer& operator=(const TrickleServer&) = delete;
    std::string BaseUrl() const;

private:
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

/// A folder listing in the web server's upper-case anchor style, with the parent-folder link first.
std::string ListingPage(const std::string& parent, const std::vector<std::string>& targets);

}  // namespace launchertest
