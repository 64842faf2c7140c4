#pragma once

#include <stdlib.h>

#include <filesystem>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace clienttest {

/// Points config.ini, the logs (the ring log, gl_Info.txt) and the working folder (profile.txt) at a fresh
/// temporary folder for the life of the object.
class ClientFolders {
public:
    ClientFolders() {
        m_oldCwd = std::filesystem::current_path();
        setenv("ORVIK_CONFIG_DIR", (m_dir.path() / "config").c_str(), 1);
        setenv("ORVIK_STATE_DIR", (m_dir.path() / "state").c_str(), 1);
        std::filesystem::create_directories(m_dir.path() / "work");
        std::filesystem::current_path(m_dir.path() / "work");
        // The game folder is the working folder: listings cached under the last one are stale now.
        platform::paths::InvalidateListings();
    }
    ~ClientFolders() {
        std::filesystem::current_path(m_oldCwd);
        platform::paths::InvalidateListings();
        unsetenv("ORVIK_CONFIG_DIR");
        unsetenv("ORVIK_STATE_DIR");
    }
    const std::filesystem::path& root() const { return m_dir.path(); }
    std::filesystem::path ConfigFile() const { return m_dir.path() / "config" / "config.ini"; }
    std::filesystem::path WorkDir() const { return m_dir.path() / "work"; }

private:
    testsupport::TempDir m_dir;
    std::filesystem::path m_oldCwd;
};

}  // namespace clienttest
