#include "client/engine/fix_manager.h"
#include "client/engine/engine_host.h"

#include "client/engine/model_reader.h"

namespace engine {

CFixObj* CFixManager::Find(const std::string& name) const {
    for (int32_t i = 0; i < m_nCount; ++i)
        if (m_Slots[static_cast<size_t>(i)]->m_strName == name) return m_Slots[static_cast<size_t>(i)].get();
    return nullptr;
}

CFixObj* CFixManager::GetFixObj(const std::string& name) {
    if (CFixObj* found = Find(name)) return found;
    if (m_nCount >= kSlots) {
        GetEngineHost().Trace("fix cache full: " + name + " not loaded");
        return nullptr;
    }
    auto mesh = std::make_unique<CFixObj>();
    if (!mesh->LoadCommonObj(m_strFolder + name, m_pTextureBank)) return nullptr;
    mesh->m_strName = name;
    m_Slots[static_cast<size_t>(m_nCount)] = std::move(mesh);
    return m_Slots[static_cast<size_t>(m_nCount++)].get();
}

void CFixManager::Clear() {
    for (auto& slot : m_Slots) slot.reset();
    m_nCount = 0;
    m_strFolder.clear();
}

}  // namespace engine
