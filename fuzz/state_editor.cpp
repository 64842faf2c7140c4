// The state-event file and the ".mef" effect-point files, from their bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/fx/event_system.h"
#include "fuzz/loader_files.h"
#include "platform/builtins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::HeadlessBuiltins builtins;
    // The reader counts its bytes into the engine's loading progress, as in the client.
    static fuzzsupport::QuietEngineHost host;
    static CScopedInstall<CEngineHost> install{host};
    const std::span<const uint8_t> bytes(data, size);
    std::vector<fx::MefPoint> points;
    fx::ReadMefPoints(bytes, points);
    fx::CCharItemProp items;
    fx::CEventSystem events;
    events.SetCharItemProp(&items);
    events.LoadStateEditorBytes(bytes, "fuzz.SEF");
    // A second read of the same bytes replaces what the first brought.
    events.LoadStateEditorBytes(bytes, "fuzz.SEF");
    return 0;
}
