// Random byte streams through the connection's framing and the server-message dispatcher into the
// recording handler object, as the receive thread and the main loop would take them. The same bytes also go
// to the dispatcher as one message, whatever their header says, so every decoder meets every cut, and the
// boundary rule every float a message can carry.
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
