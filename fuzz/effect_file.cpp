// The effector files of the effect system, from their bytes: groups, effects and their links.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/fx/effect_file.h"
#include "fuzz/loader_files.h"
#include "platform/builtins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::HeadlessBuiltins builtins;
    // The reader counts its bytes into the engine's loading progress, as in the client.
    static fuzzsupport::QuietEngineHost host;
    static CScopedInstall<CEngineHost> install{host};
    fx::EffectFile file;
    fx::ReadEffectFile(std::span<const uint8_t>(data, size), file, {}, "fuzz.3PE");
    return 0;
}
