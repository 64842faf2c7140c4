#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/base/client_log.h"
#include "client/base/single_object.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

/// A ring log in a temporary file, installed for the test's life; Lines() gives the texts written so far
/// (fewer than fifty, so in the order written).
class RingLogCapture {
public:
    RingLogCapture() : m_File(m_Dir.path() / "log_client.txt") { m_Log.Open(m_File.string()); }

    std::vector<std::string> Lines() const {
        std::ifstream in(m_File, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        for (size_t at = 0; at + CClientLog::kRecordSize <= bytes.size(); at += CClientLog::kRecordSize)
            lines.emplace_back(bytes.c_str() + at + CClientLog::kTextOffset);
        return lines;
    }
    /// The lines that hold every one of the parts.
    size_t Count(std::initializer_list<const char*> parts) const {
        size_t n = 0;
        for (const std::string& line : Lines()) {
            bool all = true;
            for (const char* p : parts) all = all && line.find(p) != std::string::npos;
            n += all ? 1 : 0;
        }
        return n;
    }

private:
    TempDir m_Dir;
    std::filesystem::path m_File;
    CClientLog m_Log;
    CScopedInstall<CClientLog> m_Install{m_Log};
};

}  // namespace testsupport
