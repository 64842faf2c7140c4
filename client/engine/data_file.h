#pragma once

#include <cstddef>
#include <string>

namespace platform {
class BoundedReader;
class FileBytes;
}  // namespace platform

namespace engine {

/// Adds bytes read from a data file to the loading screen's count, once a block has been read.
void CountLoadedBytes(size_t bytes);
/// Reads a file named by a data file or the map: the name stays inside the game folder.
bool LoadDataFile(const std::string& path, platform::FileBytes& file);
/// A length-prefixed text of at most maxLength bytes, cut at its first NUL.
bool ReadDataText(platform::BoundedReader& r, std::string& out, size_t maxLength);

}  // namespace engine
