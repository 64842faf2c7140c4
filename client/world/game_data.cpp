/*
 * Owns the client's loaded game data and fixes the order in which it is read. Constant tables list
 * the load steps; each Load method hands its table to the installed loader, and two further tables
 * order those methods for start-up and for world entry. World entry ends by loading the map, which
 * replaces the previous one and becomes the current map. While no world is loaded, a placeholder
 * map is current instead. A loader must be installed before the first step runs.
 */
#include "client/world/game_data.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "client/base/single_object.h"
#include "client/engine/texture_bank.h"
#include "client/fx/sound_admin.h"
#include "client/world/load_progress.h"
#include "client/world/map_tile_prop.h"
#include "platform/text_format.h"

namespace {

using Op = LoadOp;

// Each entry pairs an operation with the name it works on, and the loader's Run interprets both.
// RunSteps goes through a table from top to bottom, so the position of an entry is its place in
// the load.
constexpr CLoadStep kSoundSteps[] = {{Op::kSound, "sound"}};
constexpr CLoadStep kInterfaceSteps[] = {{Op::kTextureFolder, CGameData::kInterfaceFolder}};
constexpr CLoadStep kWorldTextureSteps[] = {{Op::kTextureFolder, CGameData::kTextureFolder}};

constexpr CLoadStep kAvatarDataSteps[] = {
    {Op::kFile, "AvatarTemplateClient.ATF"},
    {Op::kFile, "AvatarTemplateDB.TCT"},
    {Op::kFile, "CharAniTemplate.CAT"},
};

constexpr CLoadStep kAvatarFolderSteps[] = {
    {Op::kAvatarFolder, "AVATAR/XENA/"},
    {Op::kAvatarFolder, "AVATAR/AERICAN/"},
    {Op::kAvatarFolder, "AVATAR/RIRISHA/"},
};

constexpr CLoadStep kItemSkillDataSteps[] = {
    {Op::kCheck, "ItemTemplateDB.ITT"},
    {Op::kFile, "ItemTemplateDB.ITT"},
    {Op::kFile, "ItemOptionTemplateDB.IOT"},
    {Op::kCheck, "SkillTemplateDB.STT"},
    {Op::kFile, "SkillTemplateDB.STT"},
    {Op::kCheck, "CT.CTF"},
    {Op::kFile, "CT.CTF"},
    {Op::kFile, "Effect3DScript.ESF"},
    {Op::kFile, "RestatusTemplate.RST"},
    {Op::kFile, "PKResetTemplate.PRT"},
    {Op::kFile, "PKTemplateDB.PKT"},
};

// The kEffectSystem entry has to stay ahead of the two kEffectFile entries and the kEventFile
// entry, because the table is run strictly in order.
constexpr CLoadStep kEtcDataSteps[] = {
    {Op::kFile, "LevelTemplate.NTF"},
    {Op::kTrace, "LoadNpcAniTemplate"},
    {Op::kFile, "NpcAniTemplate.CAT"},
    {Op::kTrace, "MonsterTemplateDB"},
    {Op::kCheck, "MonsterTemplateDB.MTT"},
    {Op::kFile, "MonsterTemplateDB.MTT"},
    {Op::kTrace, "EffectTemplate"},
    {Op::kFile, "EffectTemplate.ETF"},
    {Op::kTrace, "LoadEffect3DTemplate"},
    {Op::kFile, "Effect3DTemplate.ETF"},
    {Op::kTrace, "LoadNpcTemplateClient"},
    {Op::kFile, "NpcItemData.NIF"},
    {Op::kFile, "NpcItemData.NNF"},
    {Op::kCheck, "NpcItemTemplate.NIT"},
    {Op::kFile, "NpcItemTemplate.NIT"},
    {Op::kTrace, "LoadNoticeClient"},
    {Op::kFile, "NoticeClientData.NOT"},
    {Op::kTrace, "LoadJewelTemplate"},
    {Op::kFile, "JewelMixtureTemplate.JMT"},
    {Op::kTrace, "LoadItemUpgradeTemplate"},
    {Op::kFile, "ItemUpgradeTemplate.IUT"},
    {Op::kTrace, "LoadScrollItemTemplate"},
    {Op::kFile, "ScrollItemTemplate.SIT"},
    {Op::kTrace, "LoadTreasureTemplate"},
    {Op::kFile, "TreasureTemplate.TTT"},
    {Op::kFile, "QueryData.QDF"},
    {Op::kEffectSystem, "clear"},
    {Op::kEffectFile, "ParticleEffector.3PE"},
    {Op::kEffectFile, "ParticleEffector2.3PE"},
    {Op::kEventFile, "StateEditor.SEF"},
    {Op::kFile, "EventDataTemplate.EDT"},
    {Op::kFile, "GambleTemplate.GTT"},
    {Op::kFile, "SkillUpgradeTemplate.SUT"},
};

constexpr CLoadStep kNpcPropSteps[] = {{Op::kNpcModels, CGameData::kNpcFolder}};

// The state templates come after the monster templates: their loader keys each record by the monster
// template that names it.
constexpr CLoadStep kWorldDataSteps[] = {
    {Op::kFile, "ClientMapList.mmn"},   {Op::kFile, "ClientMapList.mif"},    {Op::kFile, "WorldDataPath.WPF"},
    {Op::kWorldLists, "preload lists"}, {Op::kFile, "MonStateTemplate.MTF"},
};

// These are member function pointers, so a Load method takes part in start-up only when it is
// listed here.
constexpr CGameData::Step kStartupOrder[] = {&CGameData::LoadSound, &CGameData::LoadInterfaceTextures,
                                             &CGameData::LoadAvatarData, &CGameData::LoadAvatarFolders,
                                             &CGameData::LoadItemSkillData};
// LoadEtcData must precede LoadWorldData, since the monster templates it reads are needed by the
// state templates. LoadWorldData stays last because it also loads the map, and with it the monster
// models.
constexpr CGameData::Step kWorldEntryOrder[] = {&CGameData::LoadWorldTextures, &CGameData::LoadEtcData,
                                                &CGameData::LoadNpcProp, &CGameData::LoadWorldData};

}  // namespace

// The scope dereferences the placeholder map, so m_pNoWorldMap must be declared before
// m_pNoWorldScope: members are initialised in declaration order, whatever the order written here.
// From then on a current map exists even before the first LoadMap.
CGameData::CGameData(fx::CSoundHost& soundHost)
    : m_pSoundAdmin(std::make_unique<fx::CSoundAdmin>(soundHost)),
      m_pNoWorldMap(std::make_unique<CMapTileProp>(CMapTileProp::NoWorld{})),
      m_pNoWorldScope(std::make_unique<CScopedCurrentMap>(*m_pNoWorldMap)) {
    m_EffectMeshes.SetFolder(kEffectMeshFolder);
    m_EffectTextures.SetPath(kEffectTextureFolder);
    // The links hold plain addresses of members, and the lambda below captures this, so they are
    // valid only while this object lives at the same address.
    m_Links.m_pEffectMeshes = &m_EffectMeshes;
    m_Links.m_pEffectTextures = &m_EffectTextures;
    m_Links.m_pAvatarResource = &m_AvatarResource;
    m_Links.m_FindEffectSound = [this](const std::string& name) {
        return m_pSoundAdmin->FindEffectSound(name);
    };
    m_WorldParticle.Init(kParticles);
    m_WorldParticle.InitText(kFloatingTexts);
}

// The sound admin goes first, while the other members still exist, so m_FindEffectSound must not
// be called from here on. The loaded map goes next, handing over to the placeholder, which is
// still alive as a member when its scope ends.
CGameData::~CGameData() {
    m_pSoundAdmin.reset();
    DeleteMapTileProp();
    // The map that was current before this game data comes back.
    m_pNoWorldScope.reset();
}

std::span<const CGameData::Step> CGameData::StartupOrder() {
    return kStartupOrder;
}
std::span<const CGameData::Step> CGameData::WorldEntryOrder() {
    return kWorldEntryOrder;
}
std::span<const CLoadStep> CGameData::SoundSteps() {
    return kSoundSteps;
}
std::span<const CLoadStep> CGameData::AvatarDataSteps() {
    return kAvatarDataSteps;
}
std::span<const CLoadStep> CGameData::AvatarFolderSteps() {
    return kAvatarFolderSteps;
}
std::span<const CLoadStep> CGameData::ItemSkillDataSteps() {
    return kItemSkillDataSteps;
}
std::span<const CLoadStep> CGameData::EtcDataSteps() {
    return kEtcDataSteps;
}
std::span<const CLoadStep> CGameData::NpcPropSteps() {
    return kNpcPropSteps;
}
std::span<const CLoadStep> CGameData::WorldDataSteps() {
    return kWorldDataSteps;
}

// The files are loaded in the order returned. World 15 gets the second common set and then its own
// file, world 24 only its own file, and a world not named here the first common set.
std::vector<std::string> CGameData::TileTemplateFiles(int32_t worldID) {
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

// Callers use the reference without a check, so a missing loader stops the program with a message
// here instead of failing later on a null pointer.
CGameDataLoader& CGameData::GetLoader() {
    if (!m_pLoader) {
        std::fprintf(stderr, "the game data was asked to load before a loader was installed\n");
        std::abort();
    }
    return *m_pLoader;
}

// The result is true whatever happens in a step, because nothing from Run is examined. Callers
// can't use it to detect a file that failed to load.
bool CGameData::RunSteps(std::span<const CLoadStep> steps) {
    for (const CLoadStep& step : steps) GetLoader().Run(step);
    return true;
}

bool CGameData::LoadSound() {
    return RunSteps(kSoundSteps);
}
bool CGameData::LoadInterfaceTextures() {
    return RunSteps(kInterfaceSteps);
}
bool CGameData::LoadAvatarData() {
    return RunSteps(kAvatarDataSteps);
}
bool CGameData::LoadAvatarFolders() {
    return RunSteps(kAvatarFolderSteps);
}
bool CGameData::LoadItemSkillData() {
    return RunSteps(kItemSkillDataSteps);
}
bool CGameData::LoadWorldTextures() {
    return RunSteps(kWorldTextureSteps);
}
bool CGameData::LoadEtcData() {
    return RunSteps(kEtcDataSteps);
}
bool CGameData::LoadNpcProp() {
    return RunSteps(kNpcPropSteps);
}
bool CGameData::LoadWorldData() {
    RunSteps(kWorldDataSteps);
    // The map comes after the tables because LoadMap looks the world up first. Its result is not
    // passed on, so true from this method does not mean that a map was loaded.
    LoadMap(GetLoader().GetEnterWorldID());
    return true;
}
// Takes the world from m_nWorldID, which is why LoadMap sets the world id before calling this.
bool CGameData::LoadMonsterProp() {
    GetLoader().LoadMonsterModels(m_nWorldID);
    return true;
}

void CGameData::RunStartupLoad() {
    // Return values are ignored, so a step that returned false would not stop the ones after it.
    for (Step step : kStartupOrder) (this->*step)();
}

void CGameData::RunWorldEntryLoad() {
    for (Step step : kWorldEntryOrder) (this->*step)();
}

// The placeholder becomes current before the map is freed, so the current map never refers to a
// deleted object. If some other map is current, it is left alone. Without a loaded map the call
// does nothing.
void CGameData::DeleteMapTileProp() {
    if (!m_pMapTileProp) return;
    if (IsCurrentMap(*m_pMapTileProp)) SetCurrentMap(*m_pNoWorldMap);
    m_pMapTileProp.reset();
}

// The world is looked up before anything is changed, which is what lets a refused world return
// false with the old map intact. Past that check the old map is gone and the method runs through
// to true.
bool CGameData::LoadMap(int worldID) {
    const CWorldData* world = GetWorldData(worldID);
    if (!world) {
        // A world the list lacks has no map file to read: the current world and map stay as they are.
        GetLoadProgress().Log(platform::FormatText("LoadMap: world %d is not in the world list", worldID));
        return false;
    }
    SetWorldID(worldID);
    // Assigning the new map directly would free the old one while it was still current, and would
    // keep both in memory during construction.
    DeleteMapTileProp();
    m_pMapTileProp = std::make_unique<CMapTileProp>(GetLoader().GetCameraDistance());
    // The map becomes current while still empty, so code that asks for the current map during the
    // load gets this one, only partly filled.
    SetCurrentMap(*m_pMapTileProp);
    CMapTileProp& map = *m_pMapTileProp;
    map.m_ObjectProp.Load(*world);
    map.LoadMap(world->m_strMapFile);
    // Templates are cleared once before the loop, not per file, so that the second file of world
    // 15 adds to the first.
    map.ClearTileTemplates();
    for (const std::string& file : TileTemplateFiles(worldID)) map.LoadTileTemplate(file);
    map.LoadTextureFolder(world->m_strTerrainTexPath);
    // Building comes after the map file, the tile templates and the texture folder have all been
    // read.
    map.BuildTerrain();
    // A long load must not starve the server of heartbeats.
    GetLoader().KeepAlive();
    LoadMonsterProp();
    GetLoader().SetMapInfo(worldID);
    return true;
}

bool CGameData::ReloadMap(int worldID) {
    // The map load deletes the old map itself once it knows the new world, so a refused world keeps it.
    return LoadMap(worldID);
}

void CGameData::OnWorldLoaded() {
    GetLoader().OnWorldLoaded();
    // The digit textures come from the effect texture store, whose folder the constructor has
    // already set.
    m_DrawMarks.LoadTextures(m_EffectTextures);
}

// The bank is made on first use, and only then do m_Links and the effect meshes receive it. Code
// that reads the bank through the links depends on an earlier call to this method.
CTextureBank& CGameData::GetTextureBank() {
    if (!m_pTextureBank) {
        m_pTextureBank = std::make_unique<CTextureBank>();
        m_Links.m_pTextureBank = m_pTextureBank.get();
        // The effect meshes (a stall's sign, an emitter's mesh) find their pictures where every other
        // mesh does.
        m_EffectMeshes.SetTextureBank(m_pTextureBank.get());
    }
    return *m_pTextureBank;
}

const CAvtClientTemplate* CGameData::GetAvatarClientTemplate(int id) const {
    return m_AvatarTemplates.GetAvatarClientTemplate(id);
}
const CAvtTemplate* CGameData::GetAvatarTemplate(int16_t id) const {
    return m_AvatarTemplates.GetAvatarTemplate(id);
}
// The id is 16 bits wide, so a wider value is cut down before the lookup: 65537 would ask for
// template 1.
const CMonsterTemplate* CGameData::GetMonsterTemplate(int16_t id) const {
    return m_MonsterTemplates.GetMonsterTemplate(id);
}
const CMonStateTemplate* CGameData::GetMonStateTemplate(int id) const {
    return m_MonsterTemplates.GetMonStateTemplate(id);
}
// A value outside the table's range takes the template at the nearer end, so anything above
// kHighest is looked up as kHighest.
const CPKTemplate* CGameData::GetPKTemplate(int pkValue) const {
    return m_PKTemplates.Find(std::clamp(pkValue, CPKTemplateData::kLowest, CPKTemplateData::kHighest));
}
// The pointer refers to the entry inside the table, not to a copy; an unknown key gives null.
const CPKResetTemplate* CGameData::GetPKResetTemplate(int key) const {
    const auto it = m_PKResets.find(key);
    return it == m_PKResets.end() ? nullptr : &it->second;
}
const CRestatusTemplate* CGameData::FindRestatusTemplate(int level, int avatarTemplateID) const {
    return m_Restatus.Find(level, avatarTemplateID);
}
// State records are keyed by the monster template that names them, so the key found for a state
// template is a monster template's id.
int CGameData::FindMonsterByStateTemplate(int stateTemplateID) const {
    return m_MonsterTemplates.FindMonStateKey(stateTemplateID);
}

CGameData& GetGameData() {
    return CSingleObject<CGameData>::Get();
}
