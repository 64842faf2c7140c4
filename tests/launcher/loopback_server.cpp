#include "tests/launcher/loopback_server.h"
#include "tests/support/patience.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace launchertest {

LoopbackHttpServer::LoopbackHttpServer() : m_server(std::make_unique<httplib::Server>()) {
    // The pattern matches every path, so the routing happens inside: a slow body wins over a fixed
    // reply, a fixed reply over a prefix handler, and without a match the 404 set up below is
    // sent.
    m_server->Get("(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string path = request.path;
        std::function<void(const std::string&)> hook;
        Reply reply{404, "<html><body>404 - File or directory not found.</body></html>"};
        {
            std::lock_guard lock(m_lock);
            m_requests.push_back(path);
            // The hook is copied under the lock but called after it is released, so it may itself
            // call Serve or Requests, which take the same lock.
            hook = m_hook;
        }
        // The tables are searched only after the hook returns, so a reply it registers already
        // applies to this request.
        if (hook) hook(path);
        bool found = false;
        Handler handler;
        std::optional<SlowBody> slow;
        {
            std::lock_guard lock(m_lock);
            if (auto it = m_slow.find(path); it != m_slow.end()) {
                slow = it->second;
            } else if (auto it = m_fixed.find(path); it != m_fixed.end()) {
                reply = it->second;
                found = true;
            } else {
                // The first registered match wins: with "/a/" added before "/a/b/", a request for
                // "/a/b/c" goes to the handler of "/a/".
                for (const auto& [prefix, h] : m_prefixes) {
                    if (path.compare(0, prefix.size(), prefix) == 0) {
                        handler = h;
                        break;
                    }
                }
            }
        }
        if (slow) {
            ServeSlowly(response, *slow);
            return;
        }
        // The handler also runs without the lock, on the copy taken above.
        if (!found && handler) reply = handler(path);
        response.status = reply.status;
        response.set_content(reply.body, "application/octet-stream");
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("cannot bind the loopback server");
    // The port is bound already; the constructor returns only once the server runs, so a test can
    // send requests straight away.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The flag is set before the stop so that a slow body still waiting gives up at its next 5 ms
    // step and does not hold up the join.
    m_stopping.store(true);
    m_server->stop();
    m_thread.join();
}

std::string LoopbackHttpServer::BaseUrl() const {
    // The result ends in a slash, so callers append paths without their leading one.
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

void LoopbackHttpServer::Serve(const std::string& path, std::string body, int status) {
    std::lock_guard lock(m_lock);
    // A second call for the same path replaces the reply, so a test can change an answer midway.
    m_fixed[path] = Reply{status, std::move(body)};
}

void LoopbackHttpServer::ServeSlow(const std::string& path, SlowBody body) {
    std::lock_guard lock(m_lock);
    m_slow[path] = body;
}

void LoopbackHttpServer::ServeSlowly(httplib::Response& response, const SlowBody& slow) {
    const auto since = std::chrono::steady_clock::now();
    // One chunk per call: the server's thread waits out the interval in short steps, so that stopping the
    // server or the test's patience ends the body.
    auto next = [this, slow, since](httplib::DataSink& sink, size_t room) {
        const auto due = std::chrono::steady_clock::now() + slow.interval;
        while (std::chrono::steady_clock::now() < due) {
            // Returning false makes httplib abandon the response, which the client sees as a
            // broken transfer.
            if (m_stopping.load() || std::chrono::steady_clock::now() - since > testsupport::kPatience)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The last chunk is cut to what remains: 10 declared bytes in chunks of 4 go out as 4, 4
        // and 2.
        const std::string bytes(std::min(slow.chunk, room), 's');
        return sink.write(bytes.data(), bytes.size());
    };
    if (slow.declared) {
        response.set_content_provider(
            static_cast<size_t>(*slow.declared), "application/zip",
            [next](size_t, size_t length, httplib::DataSink& sink) { return next(sink, length); });
    } else {
        // Without a declared length nothing marks the body as done, so it runs until the client
        // leaves, the server stops or the patience runs out.
        response.set_content_provider(
            "application/zip", [next](size_t, httplib::DataSink& sink) { return next(sink, SIZE_MAX); });
    }
}

void LoopbackHttpServer::ServePrefix(const std::string& prefix, Handler handler) {
    std::lock_guard lock(m_lock);
    m_prefixes.emplace_back(prefix, std::move(handler));
}

void LoopbackHttpServer::OnRequest(std::function<void(const std::string& path)> hook) {
    std::lock_guard lock(m_lock);
    m_hook = std::move(hook);
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(m_lock);
    // The caller gets a copy made under the lock, so it can be read while further requests arrive.
    return m_requests;
}

size_t LoopbackHttpServer::CountRequests(const std::string& path) const {
    std::lock_guard lock(m_lock);
    size_t n = 0;
    for (const std::string& r : m_requests) n += r == path;
    return n;
}

SilentServer::SilentServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero for the system to choose, and getsockname writes the chosen one
    // back into the address.
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
        while (!m_stop.load()) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms timeout lets the loop see the stop flag soon even when no client connects.
            if (::poll(&p, 1, 50) > 0) {
                const int fd = ::accept(m_listen, nullptr, nullptr);
                // The connection is kept open without reading or answering, because closing it
                // would end the client's wait at once. Only this thread touches the list until it
                // is joined, so the destructor may then walk it without a lock.
                if (fd >= 0) m_accepted.push_back(fd);
            }
        }
    });
}

SilentServer::~SilentServer() {
    m_stop.store(true);
    m_thread.join();
    for (int fd : m_accepted) ::close(fd);
    ::close(m_listen);
}

std::string SilentServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

TrickleServer::TrickleServer(size_t chunk, std::chrono::milliseconds interval, uint64_t declared) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this, chunk, interval, declared] {
        // A client still connected after this is hung up on, so a test of a missing guard fails instead of
        // hanging: no test waits longer for a guard to end a transfer.
        constexpr auto kGiveUp = testsupport::kPatience;
        std::vector<std::pair<int, std::chrono::steady_clock::time_point>> clients;
        auto next = std::chrono::steady_clock::now();
        // The length is only announced: the sends below are not counted against it.
        const std::string header =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n";
        const std::string bytes(chunk, 't');
        while (!m_stop.load()) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                const int fd = ::accept(m_listen, nullptr, nullptr);
                if (fd >= 0) {
                    // The request is read and dropped, so any path gets the same header and drip.
                    char request[4096];
                    ::recv(fd, request, sizeof request, 0);
                    ::send(fd, header.data(), header.size(), MSG_NOSIGNAL);
                    clients.emplace_back(fd, std::chrono::steady_clock::now());
                }
            }
            if (std::chrono::steady_clock::now() < next) continue;
            // The next tick follows from the last due time and not from now, so a delayed loop
            // catches up and the average pace holds.
            next += interval;
            for (auto& [fd, since] : clients) {
                // The send below does not wait, so a client with a full buffer loses bytes but
                // does not hold up the others, and one that has hung up raises no SIGPIPE.
                if (fd < 0) continue;
                ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (std::chrono::steady_clock::now() - since > kGiveUp) {
                    ::close(fd);
                    // The -1 marks the slot as closed, so later ticks skip it and the loop at the
                    // end does not close the descriptor again.
                    fd = -1;
                }
            }
        }
        for (auto& [fd, since] : clients)
            if (fd >= 0) ::close(fd);
    });
}

TrickleServer::~TrickleServer() {
    m_stop.store(true);
    m_thread.join();
    ::close(m_listen);
}

std::string TrickleServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

std::string ListingPage(const std::string& parent, const std::vector<std::string>& targets) {
    std::string page =
        "<html><head><title>127.0.0.1 - "
        "/ClientFiles/</title></head><body><H1>/ClientFiles/</H1><hr>\r\n<pre>";
    page += "<A HREF=\"" + parent + "\">[To Parent Directory]</A><br><br>\r\n";
    for (const std::string& target : targets) {
        std::string text = target;
        // The search starts before the last character so that a folder's trailing slash is not
        // taken as the separator: "/a/b/" shows as "b/", and "/a/x.zip" as "x.zip".
        if (const size_t slash = text.find_last_of('/', text.size() - 2); slash != std::string::npos)
            text = text.substr(slash + 1);
        page += " 1/2/2024  3:04 PM        12 <A HREF=\"" + target + "\">" + text + "</A><br>\r\n";
    }
    page += "</pre><hr></body></html>\r\n";
    return page;
}

}  // namespace launchertest
