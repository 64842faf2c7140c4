// The effector files of the effect system, from their bytes: groups, effects and their links.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/fx/effect_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fx::EffectFile file;
    fx::ReadEffectFile(std::span<const uint8_t>(data, size), file, {}, "fuzz.3PE");
    return 0;
}
