/*
 * Loads the textures, fixed objects and morph objects that a world's data names, and finds the
 * objects again by exact name. Textures come first, because the meshes are given the texture bank
 * when they load. If no bank is set beforehand, Load creates one and uses it in later calls too.
 */
#include "client/world/object_prop.h"

#include "client/engine/fix_obj.h"
#include "client/engine/morph_obj.h"
#include "client/engine/texture_bank.h"
#include "client/world/map_services.h"
#include "client/world/world_data.h"

namespace {

bool EndsWithShd(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return tail == ".shd";
}

}  // namespace

CObjectProp::CObjectProp() = default;
CObjectProp::~CObjectProp() = default;

void CObjectProp::Load(const CWorldData& world) {
    if (!m_pTextureBank) {
        m_pOwnBank = std::make_unique<CTextureBank>();
        m_pTextureBank = m_pOwnBank.get();
    }
    for (const std::string_view view : world.m_TextureNames) {
        const std::string name(view);
        // The name wall becomes wall.shd, while wall.SHD is left as it is.
        m_pTextureBank->LoadShdFile({kTextureFolder, EndsWithShd(name) ? name : name + ".shd"});
    }
    for (const std::string_view view : world.m_FixNames) {
        const std::string name(view);
        // A name repeated in the list or registered by an earlier call is not loaded again. Case
        // matters here: two spellings make two objects.
        if (m_FixObjs.count(name)) continue;
        auto mesh = std::make_unique<engine::CFixObj>();
        mesh->LoadWorldObj(kFixFolder + name, m_pTextureBank);
        AddFixObj(name, std::move(mesh));
    }
    for (const std::string_view view : world.m_MorNames) {
        const std::string name(view);
        if (m_MorphObjs.count(name)) continue;
        auto mesh = std::make_unique<engine::CMorphObj>();
        mesh->Load(kMorphFolder + name, m_pTextureBank, GetMapServices().GetGameTextureBank());
        AddMorphObj(name, std::move(mesh));
    }
}

engine::CFixObj* CObjectProp::FindFixObj(const std::string& name) const {
    auto it = m_FixObjs.find(name);
    return it == m_FixObjs.end() ? nullptr : it->second.get();
}

engine::CMorphObj* CObjectProp::FindMorphObj(const std::string& name) const {
    auto it = m_MorphObjs.find(name);
    return it == m_MorphObjs.end() ? nullptr : it->second.get();
}

// When the name is present, try_emplace leaves the map as it is and the new mesh is freed on
// return, so pointers already given out stay valid.
void CObjectProp::AddFixObj(const std::string& name, std::unique_ptr<engine::CFixObj> mesh) {
    m_FixObjs.try_emplace(name, std::move(mesh));
}

void CObjectProp::AddMorphObj(const std::string& name, std::unique_ptr<engine::CMorphObj> mesh) {
    m_MorphObjs.try_emplace(name, std::move(mesh));
}
