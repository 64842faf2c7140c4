#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/engine/name_cache.h"
#include "client/engine/texture.h"

/// A load-on-demand texture cache below a base folder: the first request for a name loads base path + name
/// (lower-cased); later requests for exactly the same name return the same texture, also when its load
/// failed.
class CTexManager {
public:
    static constexpr int32_t kSlotCount = 1024;

    CTexManager() = default;
    virtual ~CTexManager();
    CTexManager(const CTexManager&) = delete;
    CTexManager& operator=(const CTexManager&) = delete;

    void SetPath(const std::string& basePath) { m_strBasePath = basePath; }
    /// Never null. Once every slot is taken a new name is refused with a trace line and gets a shared
    /// texture without frames.
    CTexture* GetTexture(const std::string& name);
    void Clear();

    const std::string& GetPath() const { return m_strBasePath; }
    int32_t GetCount() const { return m_Cache.Count(); }

private:
    std::string m_strBasePath;
    CNameCache<CTexture, kSlotCount> m_Cache;
    CTexture m_Refused;
};
