// The map file (tile grid, height map, placed models, triggers, effects) and the tile templates, from
// their bytes; the models they name are not there, so none is loaded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/world/map_tile_prop.h"
#include "fuzz/loader_files.h"
#include "platform/builtins.h"
#include "tests/support/neutral_hosts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::HeadlessBuiltins builtins;
    static fuzzsupport::DataFolder folder;
    static testsupport::NeutralMapServices services;
    SetMapServices(&services);
    if (size == 0) return 0;
    const bool map = (data[0] & 1) == 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    CMapTileProp prop;
    if (map)
        prop.LoadMapBytes(bytes);
    else
        prop.LoadTileTemplateBytes(bytes);
    return 0;
}
