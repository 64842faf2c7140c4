#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/game_rule_data.h"
#include "client/world/template_reader.h"

class CAniTemplate;
class CAniTemplateStore;
class CAvatarResource;
class CAvatarTemplateStore;
class CEff3DScriptProp;
class CEffect3DProp;
class CEffectProp;
class CItemProp;
class CMonStateTemplate;
class CMonsterTemplateStore;
class CNPCProp;
class CNpcTemplate;
class CParticleEmitters;
class CSkillProp;
class CSkillUpgradeList;
class CTemplateLinks;
class CUpgradeTables;
class CWorldData;
class CWorldLists;

/// The template file loaders. Each reads one file from the data folder (or bytes already in memory,
/// through a CTemplateReader) into the store it is given, looking the names the records carry up through
/// the links. A missing file leaves the store as it was; a file that stops early or holds a hostile count
/// or length stops with one log line, keeping the records read before. The result is true when the file
/// was read whole; the load sequence goes on either way.
class CScriptProp {
public:
    /// The text "Item OptionDB Load Error" shown when the item option file cannot be opened.
    static constexpr std::string_view kItemOptionLoadError = "Item OptionDB Load Error";

    explicit CScriptProp(CTemplateLinks& links) : m_Links(links) {}

    /// One string read into the 1,024-byte buffer: the text up to the first zero byte; empty when the
    /// read fails (the reader then stays failed).
    static std::string ReadString(CTemplateReader& reader);
    /// Fills the record's effect entries from its effect text; the entries are kept in the store's effect
    /// lists, the record views them.
    static void ParseEffectIds(CAniTemplate& record, CAniTemplateStore& store);
    /// Fills the record's monster list from its text, each id once.
    static void ParseMonsterIds(CMonStateTemplate& record);
    /// Keeps the flag word and its bits 0 to 14 as the fifteen service flags.
    static void ExpandNpcFlags(int16_t flags, CNpcTemplate& t);

    bool LoadItemTemplate(std::string_view fileName, CItemProp& store);
    bool LoadItemTemplate(CTemplateReader& reader, CItemProp& store);
    /// A missing file shows the message box kItemOptionLoadError (system caption, OK) once.
    bool LoadItemOptionTemplate(std::string_view fileName, CItemProp& store);
    bool LoadItemOptionTemplate(CTemplateReader& reader, CItemProp& store);
    bool LoadCostumeTemplate(std::string_view fileName, CItemProp& store);
    bool LoadCostumeTemplate(CTemplateReader& reader, CItemProp& store);
    bool LoadScrollItemTemplate(std::string_view fileName, CItemProp& store);
    bool LoadScrollItemTemplate(CTemplateReader& reader, CItemProp& store);

    bool LoadSkillTemplate(std::string_view fileName, CSkillProp& store);
    bool LoadSkillTemplate(CTemplateReader& reader, CSkillProp& store);
    bool LoadSkillUpgradeTemplate(std::string_view fileName, CSkillUpgradeList& store);
    /// The two-section upgrade layout that skill and item upgrade files share.
    bool LoadUpgradeTables(CTemplateReader& reader, CUpgradeTables& store);

    bool LoadAvatarTemplateClient(std::string_view fileName, CAvatarTemplateStore& store);
    bool LoadAvatarTemplateClient(CTemplateReader& reader, CAvatarTemplateStore& store);
    bool LoadAvatarTemplate(std::string_view fileName, CAvatarTemplateStore& store);
    bool LoadAvatarTemplate(CTemplateReader& reader, CAvatarTemplateStore& store);
    /// Keeps every record in the store; when resources is given, each new key is also handed to the avatar
    /// model resources (id and file name, a copy of their own), whose folder load picks its animations by it.
    bool LoadCharAniTemplate(std::string_view fileName, CAniTemplateStore& store, CAvatarResource* resources);
    bool LoadCharAniTemplate(CTemplateReader& reader, CAniTemplateStore& store, CAvatarResource* resources);
    /// Reads the file through to its end and keeps none of its records.
    bool LoadNpcAniTemplate(std::string_view fileName);
    bool LoadNpcAniTemplate(CTemplateReader& reader);
    bool LoadLevelTemplate(std::string_view fileName, CAvatarResource& resources);
    bool LoadLevelTemplate(CTemplateReader& reader, CAvatarResource& resources);

    /// Also keeps the file's record count as the number of monster templates.
    bool LoadMonsterTemplate(std::string_view fileName, CMonsterTemplateStore& store);
    bool LoadMonsterTemplate(CTemplateReader& reader, CMonsterTemplateStore& store);
    /// Reads after the monster templates, whose state template ids give the records their keys.
    bool LoadMonStateTemplate(std::string_view fileName, CMonsterTemplateStore& store);
    bool LoadMonStateTemplate(CTemplateReader& reader, CMonsterTemplateStore& store);
    /// NpcItemData.NIF, then .NNF: a template of the first wins.
    bool LoadNpcItemData(std::string_view fileName, CNPCProp& store);
    bool LoadNpcItemData(CTemplateReader& reader, CNPCProp& store);
    /// NpcItemTemplate.NIT, after the item data. A record for an NPC without template is read and dropped.
    bool LoadNpcItemTemplate(std::string_view fileName, CNPCProp& store);
    bool LoadNpcItemTemplate(CTemplateReader& reader, CNPCProp& store);

    bool LoadMapListMmn(std::string_view fileName, CWorldLists& store);
    bool LoadMapListMmn(CTemplateReader& reader, CWorldLists& store);
    bool LoadMapListMif(std::string_view fileName, CWorldLists& store);
    bool LoadMapListMif(CTemplateReader& reader, CWorldLists& store);
    bool LoadWorldDataPath(std::string_view fileName, CWorldLists& store);
    bool LoadWorldDataPath(CTemplateReader& reader, CWorldLists& store);
    /// The preload list of every world, in ascending world id, each named by its world record and confined
    /// to the data folder. A missing list leaves that world's lists empty (one log line) and the others
    /// still load. True when every list was read whole.
    bool LoadWorldList(CWorldLists& store);
    bool LoadPreloadList(CTemplateReader& reader, CWorldData& world);

    /// Every record is kept, several per level.
    bool LoadRestatusTemplate(std::string_view fileName, CRestatusData& store);
    bool LoadRestatusTemplate(CTemplateReader& reader, CRestatusData& store);
    bool LoadPKResetTemplate(std::string_view fileName, CPKResetData& store);
    bool LoadPKResetTemplate(CTemplateReader& reader, CPKResetData& store);
    bool LoadPKTemplate(std::string_view fileName, CPKTemplateData& store);
    bool LoadPKTemplate(CTemplateReader& reader, CPKTemplateData& store);
    /// Appends every notice in file order.
    bool LoadNoticeClient(std::string_view fileName, std::vector<CClientNotice>& store);
    bool LoadNoticeClient(CTemplateReader& reader, std::vector<CClientNotice>& store);
    /// Appends every recipe in file order to the jewel mixture window's list.
    bool LoadJewelTemplate(std::string_view fileName, std::vector<CJewelMixtureTemplate>& store);
    bool LoadJewelTemplate(CTemplateReader& reader, std::vector<CJewelMixtureTemplate>& store);
    /// The layout of the skill upgrades (LoadUpgradeTables).
    bool LoadItemUpgradeTemplate(std::string_view fileName, CItemUpgradeData& store);
    bool LoadTreasureTemplate(std::string_view fileName, CTreasureData& store);
    bool LoadTreasureTemplate(CTemplateReader& reader, CTreasureData& store);
    bool LoadQueryData(std::string_view fileName, CQuestQuizData& store);
    bool LoadQueryData(CTemplateReader& reader, CQuestQuizData& store);
    bool LoadEventDataTemplate(std::string_view fileName, CEventNoticeData& store);
    bool LoadEventDataTemplate(CTemplateReader& reader, CEventNoticeData& store);
    bool LoadGambleTemplate(std::string_view fileName, CGambleData& store);
    bool LoadGambleTemplate(CTemplateReader& reader, CGambleData& store);

    /// The sound is looked up only when named; the texture name is resolved and not kept.
    bool LoadEff3DScript(std::string_view fileName, CEff3DScriptProp& store);
    bool LoadEff3DScript(CTemplateReader& reader, CEff3DScriptProp& store);
    /// A texture named "NULL" is none.
    bool LoadEffectTemplate(std::string_view fileName, CEffectProp& store);
    bool LoadEffectTemplate(CTemplateReader& reader, CEffectProp& store);
    /// Creates one emitter per record (never more than the file's bytes can hold) and configures emitter i
    /// from record i, also when the record's id is taken and the record is not stored.
    bool LoadEffect3DTemplate(std::string_view fileName, CEffect3DProp& store, CParticleEmitters& emitters);
    bool LoadEffect3DTemplate(CTemplateReader& reader, CEffect3DProp& store, CParticleEmitters& emitters);

private:
    CTemplateLinks& m_Links;
};
