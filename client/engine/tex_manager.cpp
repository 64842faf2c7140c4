#include "client/engine/tex_manager.h"
#include "client/engine/engine_host.h"

#include <algorithm>
#include <cctype>

#include "platform/text_format.h"

CTexManager::~CTexManager() {
    Clear();
}

CTexture* CTexManager::GetTexture(const std::string& name) {
    for (int32_t i = 0; i < m_nCount; ++i)
        if (m_pTextures[static_cast<size_t>(i)]->GetName() == name)
            return m_pTextures[static_cast<size_t>(i)].get();
    if (m_nCount >= kSlotCount) {
        GetEngineHost().Trace(platform::FormatText("texture manager full, %s not loaded", name));
        return &m_Refused;
    }
    auto texture = std::make_unique<CTexture>();
    std::string path = m_strBasePath + name;
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    texture->Load(path);
    texture->SetName(name);
    m_pTextures[static_cast<size_t>(m_nCount)] = std::move(texture);
    return m_pTextures[static_cast<size_t>(m_nCount++)].get();
}

void CTexManager::Clear() {
    for (auto& slot : m_pTextures) slot.reset();
    m_nCount = 0;
    m_strBasePath.clear();
}
