/*
 * Shared helpers for the world loader tests: a progress recorder, table-driven links, a temporary
 * data folder and a reader over fixture bytes. The recorder and the folder act through global
 * state, which they set when constructed and take back when destroyed, so a test creates them
 * before it loads anything. The links are passed to the loader directly.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/load_progress.h"
#include "client/world/template_links.h"
#include "client/world/template_reader.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/byte_writer.h"

namespace worldtest {

/// Records the loaded bytes of every report and the log lines; installed for its lifetime.
class RecordingProgress : public CLoadProgress {
public:
    RecordingProgress() : m_Scope(*this) {}
    void AddLoadedBytes(int32_t bytes) override {
        loadedBytes += bytes;
        ++reports;
        // Counts a redraw only when the counter says this report calls for one, so redraws can be
        // fewer than reports.
        if (counter.Add(bytes)) ++redraws;
    }
    void Log(std::string_view line) override { logs.emplace_back(line); }

    int64_t loadedBytes = 0;
    int reports = 0;
    int redraws = 0;
    CLoadedByteCounter counter;
    std::vector<std::string> logs;

private:
    // Declared last, so the counters and the log exist before the recorder is installed, and it is
    // uninstalled before they are destroyed.
    ScopedLoadProgress m_Scope;
};

/// Answers texture ids, effect sounds and avatar meshes from tables.
class FakeLinks : public CTemplateLinks {
public:
    int32_t GetTexID(std::string_view name) override {
        const auto it = textures.find(name);
        return it == textures.end() ? -1 : it->second;
    }
    int32_t FindEffectSound(const std::string& name) override {
        const auto it = sounds.find(name);
        return it == sounds.end() ? -1 : it->second;
    }
    engine::CFixObj* GetEffectMesh(std::string_view name) override {
        const auto it = effectMeshes.find(name);
        return it == effectMeshes.end() ? nullptr : it->second;
    }
    CMshMesh* FindAvatarMesh(int table, std::string_view name) override {
        // The key is a pair, so the name has to be copied into a string here. The texture and
        // effect mesh maps compare with std::less<> and take the view as it is.
        const auto it = meshes.find({table, std::string(name)});
        return it == meshes.end() ? nullptr : it->second;
    }
    CTexture* GetEffectTexture(const std::string& name) override {
        // Noted before the search, so names that aren't found are listed as well, repeats
        // included.
        effectTextureLookups.push_back(name);
        const auto it = effectTextures.find(name);
        return it == effectTextures.end() ? nullptr : it->second;
    }
    CTexture* FindBankTexture(const std::string& name) override {
        const auto it = bankTextures.find(name);
        return it == bankTextures.end() ? nullptr : it->second;
    }

    std::map<std::string, int32_t, std::less<>> textures;
    std::map<std::string, int32_t> sounds;
    std::map<std::string, engine::CFixObj*, std::less<>> effectMeshes;
    std::map<std::pair<int, std::string>, CMshMesh*> meshes;
    std::map<std::string, CTexture*> effectTextures;
    std::map<std::string, CTexture*> bankTextures;
    std::vector<std::string> effectTextureLookups;
};

/// A data folder of its own for the test, the data root while it lives.
class DataFolder {
public:
    DataFolder() { platform::paths::SetDataRoot(m_Dir.path()); }
    // Clears the root instead of restoring an earlier one, so two of these shouldn't overlap. It
    // runs before m_Dir is destroyed, and the root doesn't outlive its folder.
    ~DataFolder() { platform::paths::SetDataRoot({}); }
    void Write(const std::string& name, const fixtures::ByteWriter& bytes) const {
        m_Dir.Write(name, bytes.Str());
        // Folder listings may be cached; without this a file written after a first lookup could
        // stay unseen.
        platform::paths::InvalidateListings();
    }

private:
    testsupport::TempDir m_Dir;
};

/// A reader over bytes of a fixture writer (kept alive by the caller).
inline CTemplateReader ReaderOf(const fixtures::ByteWriter& bytes, std::string_view name = "fixture") {
    // The span keeps the place and size the bytes have now, so finish writing or cutting them
    // before making the reader.
    return CTemplateReader(std::span<const uint8_t>(bytes.Data()), name);
}

}  // namespace worldtest
