#include "client/world/template_links.h"

#include "client/engine/avatar_resource.h"
#include "client/engine/fix_manager.h"
#include "client/engine/tex_manager.h"
#include "client/engine/texture_bank.h"

int32_t CEngineTemplateLinks::GetTexID(const std::string& name) {
    return m_pTextureBank ? m_pTextureBank->GetTexID(name) : -1;
}

int32_t CEngineTemplateLinks::FindEffectSound(const std::string& name) {
    return m_FindEffectSound ? m_FindEffectSound(name) : -1;
}

engine::CFixObj* CEngineTemplateLinks::GetEffectMesh(const std::string& name) {
    return m_pEffectMeshes ? m_pEffectMeshes->GetFixObj(name) : nullptr;
}

CMshMesh* CEngineTemplateLinks::FindAvatarMesh(int table, const std::string& name) {
    if (!m_pAvatarResource) return nullptr;
    switch (table) {
        case 1:
            return m_pAvatarResource->FindXenaMesh(name);
        case 2:
            return m_pAvatarResource->FindAericanMesh(name);
        case 3:
            return m_pAvatarResource->FindRirishaMesh(name);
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
