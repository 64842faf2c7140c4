/*
 * Resolves a texture name to a file below the base path and keeps the result in a fixed-size
 * cache, failed loads included.
 */
#include "client/engine/tex_manager.h"

#include <algorithm>
#include <cctype>

#include "client/engine/engine_host.h"
#include "platform/text_format.h"

CTexManager::~CTexManager() {
    Clear();
}

CTexture* CTexManager::GetTexture(const std::string& name) {
    // A failed load stays cached too: it is not retried.
    if (CTexture* found = m_Cache.Find(name)) return found;
    if (m_Cache.Full()) {
        GetEngineHost().Trace(platform::FormatText("texture manager full, %s not loaded", name));
        return &m_Refused;
    }
    auto texture = std::make_unique<CTexture>();
    std::string path = m_strBasePath + name;
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    texture->Load(path);
    // Load has stored the lower-cased full path as the name; this puts back the spelling the
    // caller asked with.
    texture->SetName(name);
    return m_Cache.Add(name, std::move(texture));
}

void CTexManager::Clear() {
    m_Cache.Clear();
    m_strBasePath.clear();
}
