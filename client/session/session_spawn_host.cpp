/*
 * Answers the spawn-point markers' calls by passing each one to the engine or session singleton
 * that does the work, so the class holds no state of its own.
 */
#include "client/session/session_spawn_host.h"

#include "client/base/chat_type.h"
#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/session/priv_host.h"
#include "client/session/session_host.h"
#include "client/world/game_data.h"
#include "client/world/monster_template.h"

namespace {

constexpr int32_t kMarkerPreset = 2;

}  // namespace

float CSessionSpawnHost::GetHeight(float x, float y, float z) {
    // Off the map (or before one is loaded) the point keeps the height the game master gave.
    engine::GetCollision().GetHeight(x, &y, z);
    // The collision call writes through &y, so the parameter is the fallback height going in and
    // the ground's height coming out.
    return y;
}

void CSessionSpawnHost::SpawnMarker(float x, float y, float z) {
    GetPrivHost().SpawnWorldMarker(kMarkerPreset, x, y, z);
}

void CSessionSpawnHost::ClearParticles() {
    GetPrivHost().ClearWorldParticles();
}

void CSessionSpawnHost::AddChatLine(const std::string& text) {
    GetSessionHost().AddChatLine(ChatType::kNormal, text, std::nullopt, "");
}

bool CSessionSpawnHost::GetMonsterName(int32_t templateID, std::string& name) {
    const CMonsterTemplate* t = GetGameData().m_MonsterTemplates.GetMonsterTemplate(templateID);
    // An unknown template leaves name untouched, so the caller has to test the result before using
    // it.
    if (!t) return false;
    name = t->m_strName;
    return true;
}
