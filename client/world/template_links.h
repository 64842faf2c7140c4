#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CAvatarResource;
class CTexManager;
class CTexture;
class CTextureBank;
struct CMshMesh;
namespace engine {
class CFixManager;
class CFixObj;
}  // namespace engine

/// The resources a template record names and keeps a handle of beside the name: textures, effect sounds,
/// effect meshes and the avatar mesh tables. The loaders look names up through this while they read, so
/// the folders must have been loaded before the template that names them. The base resolves nothing
/// (-1 and null), which tests and tools use.
class CTemplateLinks {
public:
    virtual ~CTemplateLinks() = default;
    /// The GL texture name of the first frame of a loaded texture; -1 when it is not loaded.
    virtual int32_t GetTexID(std::string_view /*name*/) { return -1; }
    /// The index of a loaded effect sound (compared without case); -1 when it is not loaded.
    virtual int32_t FindEffectSound(const std::string& /*name*/) { return -1; }
    /// The effect mesh of that name from the game data's effect mesh cache; null when it does not load.
    virtual engine::CFixObj* GetEffectMesh(std::string_view /*name*/) { return nullptr; }
    /// The mesh of that name (compared lower-cased) in the avatar mesh table 1, 2 or 3; null otherwise.
    virtual CMshMesh* FindAvatarMesh(int /*table*/, std::string_view /*name*/) { return nullptr; }
    /// The texture object of that name from the game data's effect-texture manager; null when it does not
    /// load.
    virtual CTexture* GetEffectTexture(const std::string& /*name*/) { return nullptr; }
    /// The texture object of that name in the game data texture bank; null when it is not loaded.
    virtual CTexture* FindBankTexture(const std::string& /*name*/) { return nullptr; }
};

/// The links over the game data's own stores; any of them may be absent. The sound manager lives above
/// this layer, so its look-up is handed in as a function.
class CEngineTemplateLinks : public CTemplateLinks {
public:
    CTextureBank* m_pTextureBank = nullptr;
    engine::CFixManager* m_pEffectMeshes = nullptr;
    CTexManager* m_pEffectTextures = nullptr;
    CAvatarResource* m_pAvatarResource = nullptr;
    std::function<int32_t(const std::string&)> m_FindEffectSound;

    int32_t GetTexID(std::string_view name) override;
    int32_t FindEffectSound(const std::string& name) override;
    engine::CFixObj* GetEffectMesh(std::string_view name) override;
    CMshMesh* FindAvatarMesh(int table, std::string_view name) override;
    CTexture* GetEffectTexture(const std::string& name) override;
    CTexture* FindBankTexture(const std::string& name) override;
};
