/*
 * Serves meshes by name, loading each on its first request and leaving ownership with the cache.
 */
#include "client/engine/fix_manager.h"

#include "client/engine/engine_host.h"

namespace engine {

CFixObj* CFixManager::Find(const std::string& name) const {
    return m_Cache.Find(name);
}

CFixObj* CFixManager::GetFixObj(const std::string& name) {
    if (CFixObj* found = Find(name)) return found;
    if (m_Cache.Full()) {
        GetEngineHost().Trace("fix cache full: " + name + " not loaded");
        return nullptr;
    }
    auto mesh = std::make_unique<CFixObj>();
    // A failed load is not kept: the next request tries again.
    if (!mesh->LoadCommonObj(m_strFolder + name, m_pTextureBank)) return nullptr;
    mesh->m_strName = name;
    return m_Cache.Add(name, std::move(mesh));
}

// The folder goes too, so SetFolder must be called again before the next load; the texture bank
// stays set.
void CFixManager::Clear() {
    m_Cache.Clear();
    m_strFolder.clear();
}

}  // namespace engine
