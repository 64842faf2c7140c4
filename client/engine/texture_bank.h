#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/texture.h"

/// One texture file found by a folder scan: the folder (ending in "/") and the name as the file system has
/// it.
struct TextureFileEntry {
    std::string m_strFolder;
    std::string m_strName;
};

/// A name from the staff list of GGH packs: type 1 game master, 2 helper, other values untagged.
struct StaffNameEntry {
    int32_t m_nType = 0;
    std::string m_strName;
};

/// The registry of named textures: loads every ".shd" container and shm or GGH pack of a folder tree, one
/// file per step, and hands out textures by lower-cased name. The first texture registered under a name
/// stays. Each registry holds a reference to the JPEG codec while it lives.
class CTextureBank {
public:
    static constexpr size_t kMaxQueuedFiles = 2048;

    CTextureBank();
    virtual ~CTextureBank();
    CTextureBank(const CTextureBank&) = delete;
    CTextureBank& operator=(const CTextureBank&) = delete;

    /// Null (with a trace line) for a name that is not registered.
    CTexture* Find(const std::string& name);
    /// The GL texture name of frame 0, or -1.
    int32_t GetTexID(const std::string& name);
    /// Queues the texture files below folder (given with a trailing "/") in place of any earlier queue,
    /// skipping sub-folders whose name starts with a dot; restarts the index. A missing folder or files past
    /// the 2,048th are logged and left out; false then.
    bool QueueFolder(const std::string& folder);
    /// Loads the next queued file and returns the progress, (i + 1) / (total + 1) x 100; 100 (and an
    /// emptied queue) once every file was loaded.
    int32_t LoadNextFile();
    /// Queues the folder and loads all of it; the queue is empty afterwards.
    void LoadFolder(const std::string& folder);
    /// Start-up loading queues the interface folder, game initialisation the texture folder.
    bool QueueStateFolder();
    /// One file per call in start-up loading and game initialisation; 0 in other states.
    int32_t StepLoading();
    bool LoadShdFile(const TextureFileEntry& entry);
    bool LoadShmPack(const TextureFileEntry& entry);
    bool LoadGghPack(const TextureFileEntry& entry);
    void DeleteAll();

    const StaffNameEntry* FindStaffName(const std::string& key) const;
    size_t GetTextureCount() const { return m_Textures.size(); }
    /// The size of the file the next LoadNextFile reads; 0 once every queued file was read.
    uint64_t NextFileBytes() const {
        return m_nNextIndex >= 0 && static_cast<size_t>(m_nNextIndex) < m_QueueBytes.size()
                   ? m_QueueBytes[static_cast<size_t>(m_nNextIndex)]
                   : 0;
    }
    bool HasQueuedFile() const {
        return m_nNextIndex >= 0 && static_cast<size_t>(m_nNextIndex) < m_Queue.size();
    }
    size_t GetQueueLength() const { return m_Queue.size(); }

    std::string m_strInterfaceFolder = "Interface/";
    std::string m_strTextureFolder = "Texture/";

    int32_t m_nNextIndex = 0;
    std::map<std::string, std::unique_ptr<CTexture>> m_Textures;
    std::vector<TextureFileEntry> m_Queue;
    /// Each queued file's size when the folder was scanned.
    std::vector<uint64_t> m_QueueBytes;
    std::map<std::string, StaffNameEntry> m_StaffNames;

private:
    void ScanFolder(const std::string& folder, bool& complete);
    /// Registers a pack entry's frame read from reader; a name already present is read past and dropped.
    bool ReadPackEntry(platform::BoundedReader& reader, const std::string& key, const char* loadedFormat,
                       TextureSampling sampling);
    /// The interface folder's pictures are drawn at their own size or stretched: flat; all else mip-mapped.
    TextureSampling SamplingOf(const TextureFileEntry& entry) const;

    bool m_bJpegBound = false;
    bool m_bQueueFullLogged = false;
};
