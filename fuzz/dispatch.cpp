// Random byte streams through the connection's framing and the server-message dispatcher into the
// recording handler object, as the receive thread and the main loop would take them. The same bytes also go
// to the dispatcher as one message, whatever their header says, so every decoder meets every cut, and the
// boundary rule every float a message can carry. Half of the changes the fuzzer makes are libFuzzer's own
// on the bytes; the other half put one number of one whole message at an edge of its type.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "netlib/debug.h"
#include "netlib/nt_main_client.h"
#include "netlib/nt_proxy.h"
#include "netlib/sc_message_table.h"
#include "platform/builtins.h"
#include "tests/support/recording_stub.h"
#include "tools/testserver/server_message_edges.h"

namespace {

class FuzzClient : public CNTMainClient {
public:
    FuzzClient() {
        Attach(&stub);
        Attach(&proxy);
    }
    void EndGame() override {}

    testsupport::RecordingStub stub;
    CNTProxy proxy;
};

void KeepLogsAside() {
    char dir[] = "/tmp/orvik-fuzz-dispatch-XXXXXX";
    if (mkdtemp(dir)) CDebug::SetLogBase(dir);
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    if (seed % 2 == 0)
        if (const size_t n = testserver::EdgeStreamNumber(data, size, maxSize, seed / 2)) return n;
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The network library stamps its log lines with the time.
    static const platform::HeadlessBuiltins builtins;
    static const bool once = (KeepLogsAside(), true);
    (void)once;

    FuzzClient client;
    client.FeedReceived(data, static_cast<uint32_t>(size));
    client.ProcessQueuedMessageFromServer();

    client.stub.Clear();
    const auto type = static_cast<uint16_t>(size >= 2 ? data[0] | data[1] << 8 : 0);
    const size_t refusedBefore = client.GetMessageValueLog().Refused(type);
    client.ProcessMessageBytes(std::span<const uint8_t>(data, size));
    // A whole header reaches exactly one handler when its type has one and the boundary rule let its
    // numbers through, and none otherwise.
    if (size >= 4) {
        const bool refused = client.GetMessageValueLog().Refused(type) != refusedBefore;
        if (client.stub.Count() != (SCIsHandlerMessage(type) && !refused ? 1u : 0u)) __builtin_trap();
    }
    return 0;
}
