#include "client/world/map_services.h"

#include <cstdlib>

#include "client/engine/fix_obj.h"
#include "client/engine/morph_obj.h"

namespace {

CMapServices g_defaultServices;
CMapServices* g_pServices = &g_defaultServices;

}  // namespace

bool CTrigger::Parse() {
    std::vector<long> numbers;
    const char* p = m_strDefinition.c_str();
    while (*p && numbers.size() < 6) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        numbers.push_back(v);
        p = end;
    }
    if (numbers.size() < 2) return false;
    m_nKind = static_cast<int32_t>(numbers[0]);
    m_nID = static_cast<int32_t>(numbers[1]);
    for (size_t i = 2; i < numbers.size(); ++i) m_nArgs[i - 2] = static_cast<int32_t>(numbers[i]);
    return true;
}

bool CTrigger::IsInside(float x, float z) const {
    const int32_t cell = m_nCellSize > 0 ? m_nCellSize : 1;
    const int32_t col = static_cast<int32_t>(x) / cell;
    const int32_t row = -(static_cast<int32_t>(z) / cell);
    return col >= m_nFirstCol && col <= m_nLastCol && row >= m_nFirstRow && row <= m_nLastRow;
}

CObjectProp::CObjectProp() = default;
CObjectProp::~CObjectProp() = default;

engine::CFixObj* CObjectProp::GetFixObj(const std::string& name) const {
    auto it = m_FixObjs.find(name);
    return it == m_FixObjs.end() ? nullptr : it->second.get();
}

engine::CMorphObj* CObjectProp::GetMorphObj(const std::string& name) const {
    auto it = m_MorphObjs.find(name);
    return it == m_MorphObjs.end() ? nullptr : it->second.get();
}

void CObjectProp::AddFixObj(const std::string& name, std::unique_ptr<engine::CFixObj> mesh) {
    m_FixObjs.try_emplace(name, std::move(mesh));
}

void CObjectProp::AddMorphObj(const std::string& name, std::unique_ptr<engine::CMorphObj> mesh) {
    m_MorphObjs.try_emplace(name, std::move(mesh));
}

CMapServices& GetMapServices() {
    return *g_pServices;
}
void SetMapServices(CMapServices* services) {
    g_pServices = services ? services : &g_defaultServices;
}

std::vector<std::string> TileTemplateFilesForWorld(int32_t worldID) {
    switch (worldID) {
        case 14:
        case 16:
        case 17:
        case 19:
        case 25:
        case 26:
        case 27:
        case 28:
        case 40:
        case 201:
        case 202:
        case 400:
            return {"MapTileTemplate2.MTL"};
        case 15:
            return {"MapTileTemplate2.MTL", ".\\WORLD\\MAPTILE\\Vuvavido.MTL"};
        case 24:
            return {".\\WORLD\\MAPTILE\\Rerivuvu.MTL"};
        default:
            return {"MapTileTemplate.MTL"};
    }
}
