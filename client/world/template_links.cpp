/*
 * Resolves the names in template records against the engine stores attached to it; a store left
 * null, or an empty sound function, gives the same -1 or null as the base class.
 */
#include "client/world/template_links.h"

#include "client/engine/avatar_resource.h"
#include "client/engine/fix_manager.h"
#include "client/engine/tex_manager.h"
#include "client/engine/texture_bank.h"

int32_t CEngineTemplateLinks::GetTexID(std::string_view name) {
    return m_pTextureBank ? m_pTextureBank->GetTexID(std::string(name)) : -1;
}

int32_t CEngineTemplateLinks::FindEffectSound(const std::string& name) {
    // Calling an empty std::function throws, so this test lets a load without a sound look-up go
    // on with -1.
    return m_FindEffectSound ? m_FindEffectSound(name) : -1;
}

engine::CFixObj* CEngineTemplateLinks::GetEffectMesh(std::string_view name) {
    return m_pEffectMeshes ? m_pEffectMeshes->GetFixObj(std::string(name)) : nullptr;
}

CMshMesh* CEngineTemplateLinks::FindAvatarMesh(int table, std::string_view name) {
    if (!m_pAvatarResource) return nullptr;
    const std::string text(name);
    switch (table) {
        case 1:
            return m_pAvatarResource->FindXenaMesh(text);
        case 2:
            return m_pAvatarResource->FindAericanMesh(text);
        case 3:
            return m_pAvatarResource->FindRirishaMesh(text);
        // A table number outside 1 to 3, such as 0 or 4, gives the same null as an absent avatar
        // resource.
        default:
            return nullptr;
    }
}

CTexture* CEngineTemplateLinks::GetEffectTexture(const std::string& name) {
    return m_pEffectTextures ? m_pEffectTextures->GetTexture(name) : nullptr;
}

CTexture* CEngineTemplateLinks::FindBankTexture(const std::string& name) {
    return m_pTextureBank ? m_pTextureBank->Find(name) : nullptr;
}
