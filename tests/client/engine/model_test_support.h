/*
 * Points the data root at a temporary folder for one test and restores the previous root
 * afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/engine/model_reader.h"
#include "platform/paths.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/byte_writer.h"

/// A game folder of its own with the recording host installed.
class ModelFilesTest : public testing::Test {
protected:
    // A derived SetUp has to call this before loading files by name.
    void SetUp() override {
        m_OldRoot = platform::paths::DataRoot();
        platform::paths::SetDataRoot(m_Dir.path());
    }
    void TearDown() override { platform::paths::SetDataRoot(m_OldRoot); }
    // Returns the bare name, which loaders resolve against the redirected data root.
    std::string Write(const std::string& name, const fixtures::ByteWriter& bytes) {
        m_Dir.Write(name, bytes.Str());
        return name;
    }

    testsupport::TempDir m_Dir;
    std::filesystem::path m_OldRoot;
    testsupport::ScopedRecordingEngineHost m_Host;
};
