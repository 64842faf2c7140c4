#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/engine/model_host.h"
#include "client/engine/texture_host.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/byte_writer.h"

/// Counts the bytes the loaders report and keeps their trace lines.
class RecordingLoadHost : public CTextureHost, public CModelHost {
public:
    void AddLoadedBytes(int32_t bytes) override {
        m_nBytes += bytes;
        ++m_nCalls;
    }
    void Trace(std::string_view line) override { m_Lines.emplace_back(line); }
    CTextureBank* GetTextureBank() override { return m_pBank; }
    bool GetAvatarSkeletonName(int16_t id, std::string& name) override {
        if (id < 1 || id > 3) return false;
        static const char* const kNames[] = {"xena", "aerican", "ririsha"};
        name = kNames[id - 1];
        return true;
    }
    bool Traced(std::string_view part) const {
        for (const auto& line : m_Lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    int64_t m_nBytes = 0;
    int m_nCalls = 0;
    std::vector<std::string> m_Lines;
    CTextureBank* m_pBank = nullptr;
};

/// A game folder of its own with the recording host installed.
class ModelFilesTest : public testing::Test {
protected:
    void SetUp() override {
        m_OldRoot = platform::paths::DataRoot();
        platform::paths::SetDataRoot(m_Dir.path());
        SetTextureHost(&m_Host);
        SetModelHost(&m_Host);
    }
    void TearDown() override {
        SetModelHost(nullptr);
        SetTextureHost(nullptr);
        platform::paths::SetDataRoot(m_OldRoot);
    }
    std::string Write(const std::string& name, const fixtures::ByteWriter& bytes) {
        m_Dir.Write(name, bytes.Str());
        return name;
    }

    testsupport::TempDir m_Dir;
    std::filesystem::path m_OldRoot;
    RecordingLoadHost m_Host;
};
