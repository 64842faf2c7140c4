/*
 * Helpers for reading game data: they report loaded bytes to the host, load files by names
 * confined to the data root and read bounded text.
 */
#include "client/engine/data_file.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "client/engine/engine_host.h"
#include "platform/bounded_reader.h"
#include "platform/paths.h"

namespace engine {

void CountLoadedBytes(size_t bytes) {
    // The host takes a 32-bit count, so a 3 GiB block is reported as 2147483647 rather than
    // wrapping.
    if (bytes) GetEngineHost().AddLoadedBytes(static_cast<int32_t>(std::min<size_t>(bytes, INT32_MAX)));
}

bool LoadDataFile(const std::string& path, platform::FileBytes& file) {
    const auto resolved = platform::paths::ResolveConfined(platform::paths::DataRoot(), path);
    return resolved && file.Load(*resolved);
}

bool ReadDataText(platform::BoundedReader& r, std::string& out, size_t maxLength) {
    std::string_view view;
    // On failure out keeps its earlier contents.
    if (!r.ReadStringView(view, maxLength)) return false;
    out.assign(platform::BoundedReader::UpToNul(view));
    return true;
}

}  // namespace engine
