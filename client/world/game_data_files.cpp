/*
 * Carries out the load steps of the game data one at a time, choosing the work by the step's
 * operation. Template files go through a table that pairs a file name with the reader call and the
 * store it fills; the other operations drive the sound manager, the texture banks, the model
 * stores and the installed effect and event systems. The results end up in CGameData or in those
 * systems, not in this loader, which holds just a reference to the game data. A step reports
 * nothing back, so a template file without a reader is logged and the load goes on.
 */
#include "client/world/game_data_files.h"

#include <string>

#include "client/base/client_log.h"
#include "client/engine/texture_bank.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_admin.h"
#include "client/world/game_data.h"
#include "client/world/load_progress.h"
#include "client/world/map_tile_prop.h"
#include "client/world/script_prop.h"

namespace {

// One row of the table: a file name and the call that reads it. The lambdas in the rows capture
// nothing, which is what lets them convert to a plain function pointer; the game data and the
// reader therefore come in as arguments.
struct FileLoader {
    std::string_view m_Name;
    void (*m_Load)(CGameData& d, CScriptProp& s);
};

// Each row holds its file name twice, as the key and as the reader's argument, so a renamed file
// needs both changed. The order of the rows has no effect on the order of loading, which the steps
// decide. Several files may fill one store: both NpcItemData files, .NIF and .NNF, go through the
// same reader into m_NPCProp.
const FileLoader kFileLoaders[] = {
    {"AvatarTemplateClient.ATF",
     [](CGameData& d, CScriptProp& s) {
         s.LoadAvatarTemplateClient("AvatarTemplateClient.ATF", d.m_AvatarTemplates);
     }},
    {"AvatarTemplateDB.TCT",
     [](CGameData& d, CScriptProp& s) { s.LoadAvatarTemplate("AvatarTemplateDB.TCT", d.m_AvatarTemplates); }},
    {"CharAniTemplate.CAT",
     [](CGameData& d, CScriptProp& s) {
         s.LoadCharAniTemplate("CharAniTemplate.CAT", d.m_AniTemplates, &d.m_AvatarResource);
     }},
    {"ItemTemplateDB.ITT",
     [](CGameData& d, CScriptProp& s) { s.LoadItemTemplate("ItemTemplateDB.ITT", d.m_ItemProp); }},
    {"ItemOptionTemplateDB.IOT",
     [](CGameData& d, CScriptProp& s) {
         s.LoadItemOptionTemplate("ItemOptionTemplateDB.IOT", d.m_ItemProp);
     }},
    {"SkillTemplateDB.STT",
     [](CGameData& d, CScriptProp& s) { s.LoadSkillTemplate("SkillTemplateDB.STT", d.m_SkillProp); }},
    {"CT.CTF", [](CGameData& d, CScriptProp& s) { s.LoadCostumeTemplate("CT.CTF", d.m_ItemProp); }},
    {"Effect3DScript.ESF",
     [](CGameData& d, CScriptProp& s) { s.LoadEff3DScript("Effect3DScript.ESF", d.m_Eff3DScriptProp); }},
    {"RestatusTemplate.RST",
     [](CGameData& d, CScriptProp& s) { s.LoadRestatusTemplate("RestatusTemplate.RST", d.m_Restatus); }},
    {"PKResetTemplate.PRT",
     [](CGameData& d, CScriptProp& s) { s.LoadPKResetTemplate("PKResetTemplate.PRT", d.m_PKResets); }},
    {"PKTemplateDB.PKT",
     [](CGameData& d, CScriptProp& s) { s.LoadPKTemplate("PKTemplateDB.PKT", d.m_PKTemplates); }},
    {"LevelTemplate.NTF",
     [](CGameData& d, CScriptProp& s) { s.LoadLevelTemplate("LevelTemplate.NTF", d.m_AvatarResource); }},
    {"NpcAniTemplate.CAT", [](CGameData&, CScriptProp& s) { s.LoadNpcAniTemplate("NpcAniTemplate.CAT"); }},
    {"MonsterTemplateDB.MTT",
     [](CGameData& d, CScriptProp& s) {
         s.LoadMonsterTemplate("MonsterTemplateDB.MTT", d.m_MonsterTemplates);
     }},
    {"EffectTemplate.ETF",
     [](CGameData& d, CScriptProp& s) { s.LoadEffectTemplate("EffectTemplate.ETF", d.m_EffectProp); }},
    {"Effect3DTemplate.ETF",
     [](CGameData& d, CScriptProp& s) {
         // This reader has two destinations, the 3D effect store and the particle manager, so both
         // are passed.
         s.LoadEffect3DTemplate("Effect3DTemplate.ETF", d.m_Effect3DProp, d.m_ParticleManager);
     }},
    {"NpcItemData.NIF",
     [](CGameData& d, CScriptProp& s) { s.LoadNpcItemData("NpcItemData.NIF", d.m_NPCProp); }},
    {"NpcItemData.NNF",
     [](CGameData& d, CScriptProp& s) { s.LoadNpcItemData("NpcItemData.NNF", d.m_NPCProp); }},
    {"NpcItemTemplate.NIT",
     [](CGameData& d, CScriptProp& s) { s.LoadNpcItemTemplate("NpcItemTemplate.NIT", d.m_NPCProp); }},
    {"NoticeClientData.NOT",
     [](CGameData& d, CScriptProp& s) { s.LoadNoticeClient("NoticeClientData.NOT", d.m_Notices); }},
    {"JewelMixtureTemplate.JMT",
     [](CGameData& d, CScriptProp& s) {
         s.LoadJewelTemplate("JewelMixtureTemplate.JMT", d.m_JewelMixtures);
     }},
    {"ItemUpgradeTemplate.IUT",
     [](CGameData& d, CScriptProp& s) {
         s.LoadItemUpgradeTemplate("ItemUpgradeTemplate.IUT", d.m_ItemUpgrades);
     }},
    {"ScrollItemTemplate.SIT",
     [](CGameData& d, CScriptProp& s) { s.LoadScrollItemTemplate("ScrollItemTemplate.SIT", d.m_ItemProp); }},
    {"TreasureTemplate.TTT",
     [](CGameData& d, CScriptProp& s) { s.LoadTreasureTemplate("TreasureTemplate.TTT", d.m_Treasures); }},
    {"QueryData.QDF", [](CGameData& d, CScriptProp& s) { s.LoadQueryData("QueryData.QDF", d.m_QuestQuiz); }},
    {"EventDataTemplate.EDT",
     [](CGameData& d, CScriptProp& s) {
         s.LoadEventDataTemplate("EventDataTemplate.EDT", d.m_EventNotices);
     }},
    {"GambleTemplate.GTT",
     [](CGameData& d, CScriptProp& s) { s.LoadGambleTemplate("GambleTemplate.GTT", d.m_Gambles); }},
    {"SkillUpgradeTemplate.SUT",
     [](CGameData& d, CScriptProp& s) {
         s.LoadSkillUpgradeTemplate("SkillUpgradeTemplate.SUT", d.m_SkillUpgrades);
     }},
    {"ClientMapList.mmn",
     [](CGameData& d, CScriptProp& s) { s.LoadMapListMmn("ClientMapList.mmn", d.m_WorldLists); }},
    {"ClientMapList.mif",
     [](CGameData& d, CScriptProp& s) { s.LoadMapListMif("ClientMapList.mif", d.m_WorldLists); }},
    {"WorldDataPath.WPF",
     [](CGameData& d, CScriptProp& s) { s.LoadWorldDataPath("WorldDataPath.WPF", d.m_WorldLists); }},
    {"MonStateTemplate.MTF",
     [](CGameData& d, CScriptProp& s) {
         s.LoadMonStateTemplate("MonStateTemplate.MTF", d.m_MonsterTemplates);
     }},
};

// Compares the whole name, case included: "CT.CTF" is found, "ct.ctf" is not. The pointer leads
// into the static table and stays valid for the whole run; null means no row has that name.
const FileLoader* FindLoader(std::string_view file) {
    for (const FileLoader& l : kFileLoaders)
        if (l.m_Name == file) return &l;
    return nullptr;
}

}  // namespace

// Asks the same table that LoadFile() uses but reads nothing, so a load order can be checked for
// unknown names beforehand. An override of LoadFile() in a deriving class does not change the
// answer.
bool CGameDataFiles::HasFileLoader(std::string_view file) {
    return FindLoader(file) != nullptr;
}

void CGameDataFiles::LoadFile(std::string_view file) {
    const FileLoader* loader = FindLoader(file);
    if (!loader) {
        // Run() has no result to carry the failure, so this log line is the one sign that a step
        // was skipped here.
        GetLoadProgress().Log("no reader for the data file " + std::string(file));
        return;
    }
    // The reader lives for this one file; the stores it fills belong to the game data and stay.
    CScriptProp script(m_Data.m_Links);
    loader->m_Load(m_Data, script);
}

// Empties the store first, so models of the previous world do not mix with those of the new one.
// The new map must already be in place when this is called, because its object texture bank is
// handed on; with no world loaded, null is passed in its stead. The game's own bank goes along in
// either case.
void CGameDataFiles::LoadMonsterModels(int worldID) {
    m_Data.m_MonsterProp.Clear();
    CMapTileProp* map = m_Data.GetMapTileProp();
    m_Data.m_MonsterProp.LoadWorld(
        m_Data, worldID, fx::GetEventSystem(), CGameData::kMonsterFolder,
        [this](const std::string& name) { return m_Data.m_Links.FindEffectSound(name); },
        map ? map->m_ObjectProp.GetTextureBank() : nullptr, &m_Data.GetTextureBank());
}

// Takes no world and clears nothing first, unlike the monster models. Sound names are resolved
// through the same template links.
void CGameDataFiles::LoadNpcModels(std::string_view folder) {
    m_Data.m_NPCProp.LoadFolder(std::string(folder), fx::GetEventSystem(), [this](const std::string& name) {
        return m_Data.m_Links.FindEffectSound(name);
    });
}

// A step of its own, because LoadEffectFile() does not clear: several effector files can follow
// one clearing and add up. Clearing between them would drop the effects loaded before.
void CGameDataFiles::ClearEffectSystem() {
    fx::GetEffectSystem().Clear();
}

void CGameDataFiles::LoadEffectFile(std::string_view file) {
    // Effect pictures live in the effect folder, not with the interface and world textures.
    CTexManager& textures = m_Data.m_EffectTextures;
    // The callback refers to the texture manager inside the game data and not to this loader, so
    // it depends on the game data's lifetime alone.
    fx::GetEffectSystem().LoadEffectFile(
        std::string(file), [&textures](const std::string& name) { return textures.GetTexture(name); });
}

void CGameDataFiles::LoadEventFile(std::string_view file) {
    fx::GetEventSystem().LoadStateEditor(std::string(file));
}

// The protected load methods called here are virtual, so a deriving class can replace a single
// operation and leave the rest of the switch as it is. There is no default case: a new LoadOp
// value does nothing until it gets a case of its own.
void CGameDataFiles::Run(const CLoadStep& step) {
    // The trace call needs a terminated string, which a string_view does not promise, hence the
    // copy.
    const std::string name(step.m_Name);
    switch (step.m_eOp) {
        case LoadOp::kFile:
            LoadFile(step.m_Name);
            break;
        case LoadOp::kTrace:
            WriteTraceLine(name.c_str());
            break;
        case LoadOp::kCheck:
            // The file that follows is read whatever the check answers.
            CheckDataFile(step.m_Name);
            break;
        case LoadOp::kSound:
            m_Data.GetSoundAdmin().LoadSound();
            break;
        // The braces give the bank reference its own scope; without them the later case labels
        // would jump past its initialisation, which C++ rejects.
        case LoadOp::kTextureFolder: {
            CTextureBank& bank = m_Data.GetTextureBank();
            bank.QueueFolder(name);
            // The work happens in the condition, so the body is empty. An answer of 99 goes round
            // again, 100 ends the loop, and the next step starts only then.
            while (bank.LoadNextFile() < 100) {
            }
            break;
        }
        case LoadOp::kAvatarFolder:
            m_Data.m_AvatarResource.LoadFolder(name);
            break;
        case LoadOp::kEffectSystem:
            ClearEffectSystem();
            break;
        case LoadOp::kEffectFile:
            LoadEffectFile(step.m_Name);
            break;
        case LoadOp::kEventFile:
            LoadEventFile(step.m_Name);
            break;
        case LoadOp::kNpcModels:
            LoadNpcModels(step.m_Name);
            break;
        // The step's name plays no part here; the reader works on the same store that the map list
        // and world path files fill.
        case LoadOp::kWorldLists: {
            CScriptProp script(m_Data.m_Links);
            script.LoadWorldList(m_Data.m_WorldLists);
            break;
        }
    }
}
