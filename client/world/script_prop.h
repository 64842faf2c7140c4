#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "client/world/template_reader.h"

class CAniTemplate;
class CAniTemplateStore;
class CAvatarResource;
class CAvatarTemplateStore;
class CItemProp;
class CSkillProp;
class CSkillUpgradeList;
class CTemplateLinks;
class CUpgradeTables;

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
    /// Fills the record's effect entries from its effect text.
    static void ParseEffectIds(CAniTemplate& record);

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

private:
    CTemplateLinks& m_Links;
};
