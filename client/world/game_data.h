#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/engine/avatar_resource.h"
#include "client/engine/draw_marks.h"
#include "client/engine/fix_manager.h"
#include "client/engine/tex_manager.h"
#include "client/fx/effect_template.h"
#include "client/fx/particle.h"
#include "client/fx/particle_manager.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_template.h"
#include "client/world/entity_prop.h"
#include "client/world/game_data_loader.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_prop.h"
#include "client/world/monster_prop.h"
#include "client/world/monster_template.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/template_links.h"
#include "client/world/upgrade_list.h"
#include "client/world/world_data.h"

class CMapTileProp;
class CScopedCurrentMap;
class CTextureBank;

namespace fx {
class CSoundAdmin;
class CSoundHost;
}  // namespace fx

/// Everything the client loads from its data folder and keeps for the run: the template stores, the model
/// caches, the sound manager, the world list and the map of the current world. Building it reads nothing;
/// the loading manager calls the load steps in their order, and every warp reloads the map.
class CGameData {
public:
    using Step = bool (CGameData::*)();

    static constexpr const char* kMonsterFolder = "Monster/";
    static constexpr const char* kNpcFolder = "NPC/";
    static constexpr const char* kTextureFolder = "Texture/";
    static constexpr const char* kInterfaceFolder = "Interface/";
    static constexpr const char* kEffectMeshFolder = "EFFECT/";
    static constexpr const char* kEffectTextureFolder = "EffectTex/";
    static constexpr int kParticles = 1024;
    static constexpr int kFloatingTexts = 128;

    explicit CGameData(fx::CSoundHost& soundHost);
    virtual ~CGameData();
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;

    /// The steps before login and those of entering the world, in their order.
    static std::span<const Step> StartupOrder();
    static std::span<const Step> WorldEntryOrder();
    /// The steps that each of the load functions hands to the loader.
    static std::span<const CLoadStep> SoundSteps();
    static std::span<const CLoadStep> AvatarDataSteps();
    static std::span<const CLoadStep> AvatarFolderSteps();
    static std::span<const CLoadStep> ItemSkillDataSteps();
    static std::span<const CLoadStep> EtcDataSteps();
    static std::span<const CLoadStep> NpcPropSteps();
    static std::span<const CLoadStep> WorldDataSteps();
    /// The tile template files of a world, in load order.
    static std::vector<std::string> TileTemplateFiles(int32_t worldID);

    /// The loader every load step goes through; the application installs its own, a test or a tool one
    /// of the world's (null uninstalls). It must outlive its installation. A load before one was installed
    /// is a fault of the start-up order and ends the program.
    void SetLoader(CGameDataLoader* loader) { m_pLoader = loader; }
    CGameDataLoader& GetLoader();

    // Load steps; each reports true whatever its files held.
    bool LoadSound();
    bool LoadInterfaceTextures();
    bool LoadAvatarData();
    bool LoadAvatarFolders();
    bool LoadItemSkillData();
    bool LoadWorldTextures();
    bool LoadEtcData();
    bool LoadNpcProp();
    bool LoadWorldData();
    bool LoadMonsterProp();
    void RunStartupLoad();
    void RunWorldEntryLoad();
    /// A new current map for the world: its objects, map file, tile templates, terrain textures and
    /// terrain, the monster models. False (nothing changed) for a world missing from the world list.
    bool LoadMap(int worldID);
    /// The way of every warp and of the return to avatar selection: the old map goes, the new one comes.
    bool ReloadMap(int worldID);
    void OnWorldLoaded();

    /// The loaded world's map, null while no world is loaded (then the map of "no world" is current).
    CMapTileProp* GetMapTileProp() const { return m_pMapTileProp.get(); }
    void DeleteMapTileProp();
    int GetWorldID() const { return m_nWorldID; }
    void SetWorldID(int id) { m_nWorldID = id; }

    // Look-ups; null, an empty string or -1 when the key is absent.
    const CAvtClientTemplate* GetAvatarClientTemplate(int id) const;
    const CAvtTemplate* GetAvatarTemplate(int16_t id) const;
    const CWorldData* GetWorldData(int worldID) const { return m_WorldLists.GetWorldData(worldID); }
    const CMonsterTemplate* GetMonsterTemplate(int16_t id) const;
    const CMonStateTemplate* GetMonStateTemplate(int id) const;
    std::string GetMapName(int worldID) const { return m_WorldLists.GetMapName(worldID); }
    std::string GetMapTitle(int worldID) const { return m_WorldLists.GetMapTitle(worldID); }
    /// The PK value is clamped to -15..15 first.
    const CPKTemplate* GetPKTemplate(int pkValue) const;
    const CPKResetTemplate* GetPKResetTemplate(int key) const;
    bool HasRestatusTemplate(int level) const { return m_Restatus.HasLevel(level); }
    const CRestatusTemplate* FindRestatusTemplate(int level, int avatarTemplateID) const;
    int FindMonsterByStateTemplate(int stateTemplateID) const;

    fx::CSoundAdmin& GetSoundAdmin() { return *m_pSoundAdmin; }
    CAvatarResource& GetAvatarResource() { return m_AvatarResource; }
    /// Built at its first use: a bank binds the picture codecs.
    CTextureBank& GetTextureBank();
    CEntityProp& GetEntityProp() { return m_EntityProp; }

    engine::CFixManager m_EffectMeshes;
    CTexManager m_EffectTextures;
    CAvatarResource m_AvatarResource;
    CAvatarTemplateStore m_AvatarTemplates;
    CAniTemplateStore m_AniTemplates;
    CNPCProp m_NPCProp;
    CMonsterProp m_MonsterProp;
    CItemProp m_ItemProp;
    CSkillProp m_SkillProp;
    CSkillUpgradeList m_SkillUpgrades;
    CEntityProp m_EntityProp;
    CEffect3DProp m_Effect3DProp;
    /// The 3D effect emitters, one per emitter template.
    CParticleManager m_ParticleManager;
    /// The world's particles and floating texts, sized once (kParticles, kFloatingTexts).
    fx::CParticle m_WorldParticle;
    CEff3DScriptProp m_Eff3DScriptProp;
    CEffectProp m_EffectProp;
    CMonsterTemplateStore m_MonsterTemplates;
    CWorldLists m_WorldLists;
    CRestatusData m_Restatus;
    CPKTemplateData m_PKTemplates;
    CPKResetData m_PKResets;
    std::vector<CClientNotice> m_Notices;
    std::vector<CJewelMixtureTemplate> m_JewelMixtures;
    CItemUpgradeData m_ItemUpgrades;
    CTreasureData m_Treasures;
    CQuestQuizData m_QuestQuiz;
    CEventNoticeData m_EventNotices;
    CGambleData m_Gambles;
    CEngineTemplateLinks m_Links;
    /// The floating damage numbers over the world; textures loaded when a world has loaded.
    CDrawMarks m_DrawMarks;

private:
    bool RunSteps(std::span<const CLoadStep> steps);

    std::unique_ptr<fx::CSoundAdmin> m_pSoundAdmin;
    std::unique_ptr<CTextureBank> m_pTextureBank;
    CGameDataLoader* m_pLoader = nullptr;
    std::unique_ptr<CMapTileProp> m_pMapTileProp;
    /// Current from construction until a world's map is loaded, and again once it is deleted.
    std::unique_ptr<CMapTileProp> m_pNoWorldMap;
    std::unique_ptr<CScopedCurrentMap> m_pNoWorldScope;
    int m_nWorldID = 0;
};

/// The installed game data; a fault of the start-up order before one was built.
CGameData& GetGameData();
