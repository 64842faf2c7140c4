// Animations (ani, the three AX kinds) and skeletons (bon), read from a file as the client reads them.
#include <cstddef>
#include <cstdint>

#include "client/engine/ani.h"
#include "client/engine/bone.h"
#include "fuzz/loader_files.h"
#include "platform/builtins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::HeadlessBuiltins builtins;
    static fuzzsupport::DataFolder folder;
    if (size == 0) return 0;
    const uint8_t kind = data[0] % 3;
    ++data;
    --size;
    if (kind == 0) {
        CAniX ani;
        ani.Load(folder.Put("a.ax", data, size));
    } else if (kind == 1) {
        CAni ani;
        ani.Load(folder.Put("a.ani", data, size));
    } else {
        CBone bone;
        bone.Load(folder.Put("a.bon", data, size));
    }
    return 0;
}
