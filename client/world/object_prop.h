#pragma once

#include <map>
#include <memory>
#include <string>

class CTextureBank;
class CWorldData;

namespace engine {
class CFixObj;
class CMorphObj;
}  // namespace engine

/// The placed objects of one map: static meshes, morph objects and the textures they use, loaded from the
/// world's preload lists before the map file is read, so the map finds each placed object by file name.
/// Names are matched exactly; a name listed twice keeps its first object. Lives and dies with its map.
class CObjectProp {
public:
    static constexpr const char* kTextureFolder = "WORLD/OBJ_TEX/";
    static constexpr const char* kFixFolder = "WORLD/FIX_OBJ/";
    static constexpr const char* kMorphFolder = "WORLD/MORPH_OBJ/";

    CObjectProp();
    virtual ~CObjectProp();
    CObjectProp(const CObjectProp&) = delete;
    CObjectProp& operator=(const CObjectProp&) = delete;

    /// The world's object textures, then its static objects, then its morph objects. An object whose file
    /// cannot be read stays registered (empty), so its look-up still succeeds.
    void Load(const CWorldData& world);
    engine::CFixObj* FindFixObj(const std::string& name) const;
    engine::CMorphObj* FindMorphObj(const std::string& name) const;
    void AddFixObj(const std::string& name, std::unique_ptr<engine::CFixObj> mesh);
    void AddMorphObj(const std::string& name, std::unique_ptr<engine::CMorphObj> mesh);
    /// The registry's own bank once Load ran, or the one a caller handed in.
    CTextureBank* GetTextureBank() const { return m_pTextureBank; }
    void SetTextureBank(CTextureBank* bank) { m_pTextureBank = bank; }
    size_t GetFixCount() const { return m_FixObjs.size(); }
    size_t GetMorphCount() const { return m_MorphObjs.size(); }

private:
    std::unique_ptr<CTextureBank> m_pOwnBank;
    CTextureBank* m_pTextureBank = nullptr;
    std::map<std::string, std::unique_ptr<engine::CFixObj>> m_FixObjs;
    std::map<std::string, std::unique_ptr<engine::CMorphObj>> m_MorphObjs;
};
