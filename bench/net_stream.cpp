// Receive path from socket to handler: the test server streams one million 28-byte movement messages
// (12003); the client frames, queues, decodes and dispatches them on the main thread to the handler of an
// attached stub that counts them and sums a field, so decoding and the handler call are measured too. The
// same byte stream read by a bare recv loop is the limit of the machine; both run in turns after one warm-up
// each, and the median of the per-turn ratios is printed.
//
// Requirement: at least 1,000,000 messages per second through the client.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "bench/bench_ratio.h"
#include "netlib/nt_main_client.h"
#include "netlib/nt_stub_gstocl.h"
#include "platform/builtins.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/test_server.h"

namespace {

constexpr uint32_t kMessages = 1'000'000;

template <class... T>
void Ignore(const T&...) {}

// Every message of the stream is the same movement but for its machine id, which the handler sums.
const std::vector<uint8_t>& Stream() {
    static const std::vector<uint8_t> stream = [] {
        testserver::SampleMaker maker(1);
        auto args = maker.Args<SCMessage<12003>>();
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < kMessages; ++i) {
            std::get<0>(args) = static_cast<std::uint16_t>(i);
            const auto message = testserver::WireBytes(testserver::BuildServerMessage<12003>(args));
            bytes.insert(bytes.end(), message.begin(), message.end());
        }
        return bytes;
    }();
    return stream;
}

uint64_t ExpectedSum() {
    uint64_t sum = 0;
    for (uint32_t i = 0; i < kMessages; ++i) sum += static_cast<std::uint16_t>(i);
    return sum;
}

class CountingStub : public CNTStub_GSToCL {
public:
    uint32_t count = 0;
    uint64_t sum = 0;
    // The last message's arguments, written as the message again.
    std::vector<uint8_t> last;

    // Sums a leading machine id, so the decoded values are checked and not only the calls counted.
    void Note() { ++count; }
    template <class First, class... Rest>
    void Note(const First& first, const Rest&... rest) {
        ++count;
        if constexpr (std::is_same_v<First, std::uint16_t>) sum += first;
        Ignore(rest...);
    }

#define SC_MSG(type, handler, ...)                                             \
    GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) override {             \
        Note(SC_PP_MAP(SC_NAME, __VA_ARGS__));                                 \
        if (this->count == kMessages)                                          \
            last = testserver::WireBytes(testserver::BuildServerMessage<type>( \
                SCMessage<type>::Args{SC_PP_MAP(SC_NAME, __VA_ARGS__)}));      \
        return 0;                                                              \
    }
#define SC_NEVER(handler, ...)                                     \
    GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) override { \
        Note(SC_PP_MAP(SC_NAME, __VA_ARGS__));                     \
        return 0;                                                  \
    }
#include "netlib/sc_messages.def"
};

class CountingClient : public CNTMainClient {
public:
    void EndGame() override { m_bEnded = true; }
    bool m_bEnded = false;
};

/// The client side of one run: a fresh server and connection each time, made before the clock starts.
struct ClientRun {
    testserver::TestServer server;
    CountingClient client;
    CountingStub stub;
    bool connected = false;
    ClientRun() {
        client.Attach(&stub);
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(server.GetPort());
        connected = client.ConnectToServer() && server.WaitForClient(std::chrono::seconds(5));
    }
    void Receive(const std::vector<uint8_t>& stream) {
        std::thread pusher([&] { server.PushBytes(stream); });
        while (connected && stub.count < kMessages && !client.m_bEnded) {
            client.ProcessQueuedMessageFromServer();
            if (client.GetQueuedCount() == 0) std::this_thread::yield();
        }
        pusher.join();
    }
};

/// The limit: the same bytes through a bare recv loop.
struct RawRun {
    testserver::TestServer server;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    size_t total = 0;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(64 * 1024);
    size_t lastGot = 0;
    RawRun() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.GetPort());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            !server.WaitForClient(std::chrono::seconds(5))) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawRun() {
        if (fd >= 0) ::close(fd);
    }
    void Receive(const std::vector<uint8_t>& stream) {
        std::thread pusher([&] { server.PushBytes(stream); });
        while (fd >= 0 && total < stream.size()) {
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0) break;
            total += static_cast<size_t>(got);
            lastGot = static_cast<size_t>(got);
        }
        pusher.join();
    }
};

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    const auto& stream = Stream();
    const uint64_t expected = ExpectedSum();
    std::unique_ptr<ClientRun> client;
    std::unique_ptr<RawRun> raw;
    const size_t messageBytes = stream.size() / kMessages;
    const std::vector<uint8_t> lastMessage(stream.end() - static_cast<std::ptrdiff_t>(messageBytes),
                                           stream.end());
    benchratio::Options options;
    options.what = "1,000,000 messages over loopback";
    options.warmups = 1;
    options.turns = 7;
    // Messages that reached the end whole: decoded with the right sum, or read to the last byte.
    const auto r = benchratio::InTurns<uint64_t>(
        options,
        {"client", [&] { client->Receive(stream); },
         [&] { return client->stub.sum == expected ? uint64_t{client->stub.count} : 0; },
         [&] {
             client.reset();
             client = std::make_unique<ClientRun>();
         },
         [&](const uint64_t&) {
             return client->stub.last == lastMessage
                        ? std::string()
                        : std::string("the last message's values are not those sent");
         }},
        {"raw recv", [&] { raw->Receive(stream); },
         [&] { return raw->total == stream.size() ? uint64_t{kMessages} : 0; },
         [&] {
             raw.reset();
             raw = std::make_unique<RawRun>();
         },
         [&](const uint64_t&) {
             const bool tail =
                 raw->lastGot >= messageBytes &&
                 std::equal(lastMessage.begin(), lastMessage.end(),
                            raw->buffer.begin() + static_cast<std::ptrdiff_t>(raw->lastGot - messageBytes));
             return tail ? std::string() : std::string("the stream did not end with its last message");
         }});
    client.reset();
    raw.reset();
    if (r.same) {
        const double clientRate = kMessages / benchratio::Median(r.secondsA);
        std::printf("client %.0f messages/s, raw recv %.0f messages/s; requirement %s\n", clientRate,
                    kMessages / benchratio::Median(r.secondsB),
                    clientRate >= 1'000'000 ? "met (>= 1,000,000/s)" : "NOT met (< 1,000,000/s)");
        benchratio::Check(clientRate >= 1'000'000,
                          "fewer than 1,000,000 messages a second through the client");
    }
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
