#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths.h"

namespace fuzzsupport {

// The file loaders read below the data folder: each input is written to a file of a private folder that
// is the data root for the whole run.
class DataFolder {
public:
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvik-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_root = pattern;
        platform::paths::SetDataRoot(m_root);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    /// Writes the bytes as name and returns the name to load it by.
    std::string Put(const std::string& name, const uint8_t* data, size_t size) {
        const std::filesystem::path path = m_root / name;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            if (size) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        platform::paths::InvalidateListing(m_root);
        return name;
    }

private:
    std::filesystem::path m_root;
};

}  // namespace fuzzsupport
