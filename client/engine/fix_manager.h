#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/engine/fix_obj.h"
#include "client/engine/name_cache.h"

namespace engine {

/// The cache of shared effect and item meshes, loaded from its folder on first request.
class CFixManager {
public:
    static constexpr int32_t kSlots = 1024;

    CFixManager() { Clear(); }
    virtual ~CFixManager() { Clear(); }
    CFixManager(const CFixManager&) = delete;
    CFixManager& operator=(const CFixManager&) = delete;

    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    /// The game data's texture bank the meshes take their textures from (null: none).
    void SetTextureBank(CTextureBank* bank) { m_pTextureBank = bank; }
    /// The cached mesh of that exact name, else loads folder + name; null when it fails to load or when
    /// every slot is taken.
    CFixObj* GetFixObj(const std::string& name);
    CFixObj* Find(const std::string& name) const;
    void Clear();
    int32_t GetCount() const { return m_Cache.Count(); }

private:
    std::string m_strFolder;
    CTextureBank* m_pTextureBank = nullptr;
    CNameCache<CFixObj, kSlots> m_Cache;
};

}  // namespace engine
