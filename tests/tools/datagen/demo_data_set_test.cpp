#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "client/engine/ani.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/engine_host.h"
#include "client/engine/fix_manager.h"
#include "client/engine/fix_obj.h"
#include "client/engine/mesh_x.h"
#include "client/engine/morph_obj.h"
#include "client/engine/msh_mesh.h"
#include "client/engine/tex_manager.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/fx/audio_device.h"
#include "client/fx/effect_system.h"
#include "client/fx/effect_template.h"
#include "client/fx/event_system.h"
#include "client/fx/particle_manager.h"
#include "client/fx/sound_admin.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_template.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/game_data_files.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_prop.h"
#include "client/world/load_progress.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_prop.h"
#include "client/world/monster_template.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/script_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/template_links.h"
#include "client/world/upgrade_list.h"
#include "client/world/world_data.h"
#include "netlib/world_records.h"
#include "platform/paths.h"
#include "tests/support/demo_data.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/datagen/demo_ids.h"

namespace {

std::map<std::string, std::string> ReadTree(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

TEST(DemoDataSet, TwoRunsWriteTheSameBytes) {
    testsupport::TempDir first, second;
    // The program's one build of the set (the other tests take it too) and a build of its own.
    ASSERT_TRUE(testsupport::WriteDemoDataSet(first.path()));
    ASSERT_TRUE(datagen::WriteDemoDataSet(second.path()));
    const auto a = ReadTree(first.path());
    const auto b = ReadTree(second.path());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), testsupport::DemoDataSet().size());
    for (const auto& [name, bytes] : a) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(b.contains(name));
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == b.at(name));
    }
    EXPECT_EQ(a.size(), b.size());
}

TEST(DemoDataSet, ServerListNamesOneGroupOnLoopback) {
    const datagen::DataSet& set = testsupport::DemoDataSet();
    ASSERT_TRUE(set.contains("slst"));
    std::istringstream in(set.at("slst"));
    int groups = 0, groupID = 0, channels = 0, serverID = 0;
    std::string groupName, unused, address, channelName, rest;
    in >> groups >> groupID >> groupName >> channels >> serverID >> unused >> address >> channelName;
    EXPECT_EQ(1, groups);
    EXPECT_EQ(1, channels);
    EXPECT_EQ("127.0.0.1", address);
    EXPECT_FALSE(channelName.empty());
    EXPECT_FALSE(in >> rest);
}

/// Every sink of the loaders in one: progress, traces and logs of the world, texture, model and sound
/// layers; the skeleton names come from the loaded avatar templates.
class RecordingHosts : public CLoadProgress, public CEngineHost, public testsupport::NeutralSoundHost {
public:
    ETextureLoadPhase GetTextureLoadPhase() const override { return ETextureLoadPhase::None; }
    void CheckClientFile(const std::string&) override {}
    void AddLoadedBytes(int32_t bytes) override { loadedBytes += bytes; }
    void Log(std::string_view line) override { lines.emplace_back(line); }
    void Trace(std::string_view line) override { lines.emplace_back(line); }
    CTextureBank* GetTextureBank() override { return bank; }
    CTextureUploader& GetTextureUploader() override { return uploader; }
    CRenderContext& GetRenderContext() override { return uploader.Context(); }
    bool GetAvatarSkeletonName(int16_t id, std::string& name) override {
        const CAvtTemplate* t = avatars ? avatars->GetAvatarTemplate(id) : nullptr;
        if (!t) return false;
        name = t->m_strBoneName;
        return true;
    }
    int ReloadLoadingPicture(const std::string& path) override {
        CTexture picture;
        pictureFrames = picture.Load(path) ? picture.GetFrameCount() : 0;
        return pictureFrames;
    }

    /// The lines that are not a report of a file or folder loaded.
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        // What the loaders say when all went well.
        static const char* const kFine[] = {"has been loaded", "Finished loading texture file.",
                                            "MeshName : ", "아바타 본 얻어온다"};
        for (const std::string& line : lines)
            if (std::none_of(std::begin(kFine), std::end(kFine),
                             [&](const char* fine) { return line.find(fine) != std::string::npos; }))
                out.push_back(line);
        return out;
    }

    testsupport::RecordingUploader uploader;
    int64_t loadedBytes = 0;
    int pictureFrames = -1;
    std::vector<std::string> lines;
    CTextureBank* bank = nullptr;
    const CAvatarTemplateStore* avatars = nullptr;
};

/// Keeps the names of the NPCs the map places.
class RecordingMapServices : public testsupport::NeutralMapServices {
public:
    void CreateNPCEntity(const CObject& object) override { npcs.push_back(object.m_strName); }
    std::vector<std::string> npcs;
};

/// The generated set in a folder of its own, the data root while the test runs, every loader host
/// recording.
class DemoDataLoadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::WriteDemoDataSet(m_Dir.path()));
        platform::paths::SetDataRoot(m_Dir.path());
        platform::paths::InvalidateListings();
        m_EngineHostInstall = std::make_unique<CScopedInstall<CEngineHost>>(m_Hosts);
        m_LoadProgressInstall = std::make_unique<ScopedLoadProgress>(m_Hosts);
        SetMapServices(&m_MapServices);
        m_Hosts.bank = &m_Bank;
        m_Hosts.avatars = &m_Avatars;
        m_Links.m_pTextureBank = &m_Bank;
        m_Links.m_pEffectMeshes = &m_EffectMeshes;
        m_Links.m_pEffectTextures = &m_EffectTextures;
        m_Links.m_pAvatarResource = &m_Resources;
        m_EffectMeshes.SetFolder("EFFECT/");
        m_EffectTextures.SetPath("EffectTex/");
        // Every picture is decoded as it is read, so a frame the set damaged shows among the problems.
        m_Hosts.uploader.Context().SetTextureDecoding(TextureDecoding::AtLoad);
    }
    void TearDown() override {
        SetMapServices(nullptr);
        m_LoadProgressInstall.reset();
        m_EngineHostInstall.reset();
        platform::paths::SetDataRoot({});
        platform::paths::InvalidateListings();
    }
    /// One file per step to 100 per cent, as the loading screens do.
    void LoadBankFolder(const std::string& folder) {
        ASSERT_TRUE(m_Bank.QueueFolder(folder));
        for (int step = 0; step < 1000 && m_Bank.LoadNextFile() < 100; ++step) {
        }
    }
    /// A pixel of a picture the bank read (r, g, b, a), at (x, y) from its top-left.
    std::array<int, 4> Pixel(const std::string& sheet, int frame, int x, int y) {
        const CTexture* t = m_Bank.Find(sheet);
        EXPECT_NE(nullptr, t) << sheet;
        if (!t) return {-1, -1, -1, -1};
        const auto& image = m_Hosts.uploader.images.at(t->GetTexID(frame));
        // Rows go up the way the texture stores them: the last row of the picture comes first.
        const size_t at = (static_cast<size_t>(image.height - 1 - y) * image.width + static_cast<size_t>(x)) *
                          image.channels;
        return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2],
                image.channels == 4 ? image.pixels[at + 3] : 255};
    }
    void ExpectNoProblems() {
        const auto problems = m_Hosts.Problems();
        std::string all;
        for (const std::string& line : problems) all += line + "\n";
        EXPECT_TRUE(problems.empty()) << all;
    }

    testsupport::TempDir m_Dir;
    testsupport::RecordingMessageBox m_Boxes;
    RecordingHosts m_Hosts;
    std::unique_ptr<CScopedInstall<CEngineHost>> m_EngineHostInstall;
    std::unique_ptr<ScopedLoadProgress> m_LoadProgressInstall;
    RecordingMapServices m_MapServices;
    CTextureBank m_Bank;
    engine::CFixManager m_EffectMeshes;
    CTexManager m_EffectTextures;
    CAvatarResource m_Resources;
    CAvatarTemplateStore m_Avatars;
    CEngineTemplateLinks m_Links;
};

/// The services of the merchant and the chieftain: each record a service window looks up by its NPC is
/// there, and every item, picture and template it names.
void ExpectTheNpcServicesFindTheirRecords(const CItemProp& items, const CSkillProp& skills,
                                          const CNPCProp& npcs, const CItemUpgradeData& refines,
                                          const CGambleData& lotteries, const CTreasureData& treasures,
                                          CTextureBank& bank, const CAvatarResource& resources) {
    const auto itemWithIcon = [&](int32_t id) {
        const CItemTemplate* t = items.GetItemTemplate(id);
        EXPECT_NE(nullptr, t) << id;
        if (t) {
            EXPECT_GT(t->m_nIconTexID, 0) << id;
        }
        return t;
    };
    const CNpcTemplate* merchant = npcs.GetNpcTemplate(demo::kMerchantNpc);
    const CNpcTemplate* chieftain = npcs.GetNpcTemplate(demo::kChieftainNpc);
    ASSERT_NE(nullptr, merchant);
    ASSERT_NE(nullptr, chieftain);
    EXPECT_EQ("Orlan", chieftain->m_strName);
    EXPECT_NE(0, chieftain->m_nClickValue);
    // The merchant refines (bit 1) and talks (bit 7); the chieftain has his treasure door, his lottery (bit
    // 9, which the event NPC 1015 alone turns into the gift gamble), the guild register and his buff; nobody
    // else any of them.
    for (int bit = 0; bit < 15; ++bit) {
        EXPECT_EQ(bit <= 2 || bit == 7, merchant->m_bServices[bit]) << bit;
        EXPECT_EQ(bit == 5 || bit == 9 || bit == 13 || bit == 14, chieftain->m_bServices[bit]) << bit;
    }
    EXPECT_NE(1015, demo::kChieftainNpc);
    // The guild register is kept by the chieftains 1004 and 1006 only.
    EXPECT_TRUE(demo::kChieftainNpc == 1004 || demo::kChieftainNpc == 1006);

    // The merchant's refine of the practice sword: keyed by her id, a recipe whose result and material are
    // item templates.
    const CUpgradeEntry* entry = refines.FindEntry(demo::kMerchantNpc, demo::kSwordItem);
    ASSERT_NE(nullptr, entry);
    ASSERT_EQ(1u, entry->nIDs.size());
    const CUpgradeRecord* recipe = refines.FindRecord(entry->nIDs[0]);
    ASSERT_NE(nullptr, recipe);
    EXPECT_EQ(demo::kTemperedSwordItem, recipe->m_nValue);
    EXPECT_EQ(demo::kRefineChance, recipe->m_nValue16);
    EXPECT_EQ(demo::kRefineCost, recipe->m_nValues[0]);
    EXPECT_EQ(demo::kIronOreItem, recipe->m_nValues[1]);
    EXPECT_EQ(1, recipe->m_nShorts[0]);
    for (int n = 1; n < 10; ++n) EXPECT_EQ(0, recipe->m_nShorts[n]) << n;
    for (int32_t id : {demo::kTemperedSwordItem, demo::kIronOreItem}) itemWithIcon(id);
    if (const CItemTemplate* t = items.GetItemTemplate(demo::kTemperedSwordItem)) {
        EXPECT_GT(t->m_nMaxDurability, 0);
    }

    // The chieftain's lottery: his list names the record, which asks for the sack and a clover and offers an
    // item and Dien.
    const CShortList* lottery = lotteries.FindList(demo::kChieftainNpc);
    ASSERT_NE(nullptr, lottery);
    ASSERT_EQ(1u, lottery->size());
    const CGambleTemplate* draw = lotteries.FindRecord((*lottery)[0]);
    ASSERT_NE(nullptr, draw);
    EXPECT_EQ(demo::kFestivalSackItem, draw->m_nValues7[0]);
    EXPECT_EQ(demo::kLotteryCost, draw->m_nValues7[1]);
    EXPECT_EQ(demo::kLuckyCloverItem, draw->m_nValues7[2]);
    EXPECT_EQ(1, draw->m_nShorts5[0]);
    EXPECT_NE(0, draw->m_nValues6[0]);
    EXPECT_NE(0, draw->m_nValues6[2]);
    for (int32_t id : {demo::kFestivalSackItem, demo::kLuckyCloverItem, demo::kRingItem}) itemWithIcon(id);

    // His treasure door: the old key for the round shield, at a cost, with its chest's picture.
    const CShortList* doors = treasures.FindList(demo::kChieftainNpc);
    ASSERT_NE(nullptr, doors);
    ASSERT_EQ(1u, doors->size());
    const CTreasureTemplate* box = treasures.FindBox((*doors)[0]);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(demo::kShieldItem, box->m_nValue);
    EXPECT_EQ(demo::kOldKeyItem, box->m_nValues10[0]);
    EXPECT_EQ(1, box->m_nShorts4[0]);
    EXPECT_EQ(demo::kTreasureCost, box->m_nValue34);
    EXPECT_NE(nullptr, bank.Find(std::string(box->m_strText))) << box->m_strText;
    for (int32_t id : {demo::kShieldItem, demo::kOldKeyItem}) itemWithIcon(id);

    // His buff: every band's template prices it and gives attack and minutes, its twin the defence, and the
    // icon the strip draws is in the bank.
    for (int32_t band = 1; band <= 9; ++band) {
        const CSkillTemplate* buff = skills.GetSkillTemplate(demo::kNpcBuffFirstSkill + band - 1);
        const CSkillTemplate* twin = skills.GetSkillTemplate(demo::kNpcBuffFirstSkill + band - 1 + 10);
        ASSERT_NE(nullptr, buff) << band;
        ASSERT_NE(nullptr, twin) << band;
        EXPECT_EQ(demo::kNpcBuffBandPrice * band, buff->m_nPrice) << band;
        EXPECT_GT(buff->m_fAttack, 0.0f) << band;
        EXPECT_GT(buff->m_nBuffDuration, 0) << band;
        EXPECT_GT(twin->m_fDefence, 0.0f) << band;
        EXPECT_NE(nullptr, bank.Find(std::string(buff->m_strIcon))) << band;
    }

    // The scroll of renaming: the id the quick slots turn into the name change, kind 33, with a scroll
    // record that takes no strip slot (a use from the bag asks for one).
    const CItemTemplate* rename = itemWithIcon(demo::kRenameScrollItem);
    ASSERT_NE(nullptr, rename);
    EXPECT_EQ(331500, demo::kRenameScrollItem);
    EXPECT_EQ(33, rename->m_nKind);
    const CScrollItemTemplate* scroll = items.GetScrollItemTemplate(demo::kRenameScrollRecord);
    ASSERT_NE(nullptr, scroll);
    EXPECT_EQ(rename->m_nScrollID, demo::kRenameScrollRecord);
    EXPECT_EQ(demo::kNoStripSlotKind, scroll->m_nSlot);
    // The first avatar founds a guild at level 50: its level has a row.
    EXPECT_GT(resources.GetLevelValues(static_cast<int16_t>(demo::kGuildLevel)), 0);

    // Each NPC shows its own portrait: a text of its template names a picture of the bank, and no two NPCs
    // name the same one.
    std::set<std::string> portraits;
    for (const int16_t id : {demo::kMerchantNpc, demo::kGuardNpc, demo::kChieftainNpc}) {
        const CNpcTemplate* npc = npcs.GetNpcTemplate(id);
        ASSERT_NE(nullptr, npc) << id;
        std::string picture;
        for (std::string_view text : {npc->m_strText1, npc->m_strText3, npc->m_strText4})
            if (text.ends_with(".shd")) picture = std::string(text);
        EXPECT_NE(nullptr, bank.Find(picture)) << id << " names \"" << picture << "\"";
        portraits.insert(picture);
    }
    EXPECT_EQ(3u, portraits.size());
}

TEST_F(DemoDataLoadTest, EveryTemplateFileLoadsWhole) {
    CScriptProp script(m_Links);
    CAniTemplateStore animations;
    CItemProp items;
    CSkillProp skills;
    CSkillUpgradeList skillUpgrades;
    CMonsterTemplateStore monsters;
    CNPCProp npcs;
    CWorldLists worlds;
    CRestatusData restatus;
    CPKResetData pkResets;
    CPKTemplateData pkTemplates;
    std::vector<CClientNotice> notices;
    std::vector<CJewelMixtureTemplate> jewels;
    CItemUpgradeData itemUpgrades;
    CTreasureData treasures;
    CQuestQuizData quizzes;
    CEventNoticeData events;
    CGambleData gambles;
    CEff3DScriptProp effectScripts;
    CEffectProp effects;
    CEffect3DProp emitterTemplates;
    CParticleManager emitters;

    struct Load {
        const char* file;
        std::function<bool()> run;
    };
    // In the order of the client's start-up and world loads.
    const std::vector<Load> loads = {
        {"AvatarTemplateClient.ATF",
         [&] { return script.LoadAvatarTemplateClient("AvatarTemplateClient.ATF", m_Avatars); }},
        {"AvatarTemplateDB.TCT",
         [&] { return script.LoadAvatarTemplate("AvatarTemplateDB.TCT", m_Avatars); }},
        {"CharAniTemplate.CAT",
         [&] { return script.LoadCharAniTemplate("CharAniTemplate.CAT", animations, &m_Resources); }},
        {"ItemTemplateDB.ITT", [&] { return script.LoadItemTemplate("ItemTemplateDB.ITT", items); }},
        {"ItemOptionTemplateDB.IOT",
         [&] { return script.LoadItemOptionTemplate("ItemOptionTemplateDB.IOT", items); }},
        {"SkillTemplateDB.STT", [&] { return script.LoadSkillTemplate("SkillTemplateDB.STT", skills); }},
        {"CT.CTF", [&] { return script.LoadCostumeTemplate("CT.CTF", items); }},
        {"Effect3DScript.ESF", [&] { return script.LoadEff3DScript("Effect3DScript.ESF", effectScripts); }},
        {"RestatusTemplate.RST",
         [&] { return script.LoadRestatusTemplate("RestatusTemplate.RST", restatus); }},
        {"PKResetTemplate.PRT", [&] { return script.LoadPKResetTemplate("PKResetTemplate.PRT", pkResets); }},
        {"PKTemplateDB.PKT", [&] { return script.LoadPKTemplate("PKTemplateDB.PKT", pkTemplates); }},
        {"LevelTemplate.NTF", [&] { return script.LoadLevelTemplate("LevelTemplate.NTF", m_Resources); }},
        {"NpcAniTemplate.CAT", [&] { return script.LoadNpcAniTemplate("NpcAniTemplate.CAT"); }},
        {"MonsterTemplateDB.MTT",
         [&] { return script.LoadMonsterTemplate("MonsterTemplateDB.MTT", monsters); }},
        {"EffectTemplate.ETF", [&] { return script.LoadEffectTemplate("EffectTemplate.ETF", effects); }},
        {"Effect3DTemplate.ETF",
         [&] { return script.LoadEffect3DTemplate("Effect3DTemplate.ETF", emitterTemplates, emitters); }},
        {"NpcItemData.NIF", [&] { return script.LoadNpcItemData("NpcItemData.NIF", npcs); }},
        {"NpcItemData.NNF", [&] { return script.LoadNpcItemData("NpcItemData.NNF", npcs); }},
        {"NpcItemTemplate.NIT", [&] { return script.LoadNpcItemTemplate("NpcItemTemplate.NIT", npcs); }},
        {"NoticeClientData.NOT", [&] { return script.LoadNoticeClient("NoticeClientData.NOT", notices); }},
        {"JewelMixtureTemplate.JMT",
         [&] { return script.LoadJewelTemplate("JewelMixtureTemplate.JMT", jewels); }},
        {"ItemUpgradeTemplate.IUT",
         [&] { return script.LoadItemUpgradeTemplate("ItemUpgradeTemplate.IUT", itemUpgrades); }},
        {"ScrollItemTemplate.SIT",
         [&] { return script.LoadScrollItemTemplate("ScrollItemTemplate.SIT", items); }},
        {"TreasureTemplate.TTT",
         [&] { return script.LoadTreasureTemplate("TreasureTemplate.TTT", treasures); }},
        {"QueryData.QDF", [&] { return script.LoadQueryData("QueryData.QDF", quizzes); }},
        {"EventDataTemplate.EDT",
         [&] { return script.LoadEventDataTemplate("EventDataTemplate.EDT", events); }},
        {"GambleTemplate.GTT", [&] { return script.LoadGambleTemplate("GambleTemplate.GTT", gambles); }},
        {"SkillUpgradeTemplate.SUT",
         [&] { return script.LoadSkillUpgradeTemplate("SkillUpgradeTemplate.SUT", skillUpgrades); }},
        {"ClientMapList.mmn", [&] { return script.LoadMapListMmn("ClientMapList.mmn", worlds); }},
        {"ClientMapList.mif", [&] { return script.LoadMapListMif("ClientMapList.mif", worlds); }},
        {"WorldDataPath.WPF", [&] { return script.LoadWorldDataPath("WorldDataPath.WPF", worlds); }},
        {"preload lists", [&] { return script.LoadWorldList(worlds); }},
        {"MonStateTemplate.MTF",
         [&] { return script.LoadMonStateTemplate("MonStateTemplate.MTF", monsters); }},
    };
    // The texture bank's folders come first, as in the client's loads: icons and effects name them.
    LoadBankFolder("Interface/");
    LoadBankFolder("Texture/");
    for (const Load& load : loads) EXPECT_TRUE(load.run()) << load.file;
    ExpectNoProblems();
    EXPECT_TRUE(m_Boxes.boxes().empty());
    EXPECT_GT(m_Hosts.loadedBytes, 0);
    EXPECT_GT(items.GetItemTemplate(demo::kSwordItem)->m_nIconTexID, 0);
    ASSERT_NE(nullptr, effects.Find(1));
    EXPECT_EQ(1, effects.Find(1)->m_pTexture->GetFrameCount());
    ASSERT_NE(nullptr, emitterTemplates.Find(1));
    EXPECT_NE(nullptr, emitterTemplates.Find(1)->m_pEmitterMesh);
    EXPECT_EQ(1, emitterTemplates.Find(1)->m_pParticleTexture->GetFrameCount());
    ASSERT_NE(nullptr, effectScripts.Find(1));
    EXPECT_NE(nullptr, effectScripts.Find(1)->m_pTexture);

    // The ids the world script and the models rely on are there.
    for (int16_t race : {demo::kXenaTemplate, demo::kAericanTemplate, demo::kRirishaTemplate})
        EXPECT_NE(nullptr, m_Avatars.GetAvatarTemplate(race)) << race;
    for (int32_t id : {demo::kSwordItem, demo::kShieldItem, demo::kPotionItem, demo::kCostumeItem})
        EXPECT_NE(nullptr, items.GetItemTemplate(id)) << id;
    EXPECT_NE(nullptr, items.GetCostumeTemplate(demo::kCostumeItem));
    // The strip shows the premium status as its item, whose tooltip needs a template.
    EXPECT_NE(nullptr, items.GetItemTemplate(demo::kPremiumItem));
    // The bag's two scrolls reach their scroll records: the buff takes a strip slot, the repair scroll none
    // and carries the scroll id that switches the repair tool on.
    for (const auto& [item, record, kind] : {std::tuple{demo::kScrollItem, demo::kScrollRecord, 25},
                                             std::tuple{demo::kRepairScrollItem, int16_t{2312}, 28}}) {
        const CItemTemplate* t = items.GetItemTemplate(item);
        ASSERT_NE(nullptr, t) << item;
        EXPECT_EQ(33, t->m_nKind) << item;
        EXPECT_EQ(record, t->m_nScrollID) << item;
        const CScrollItemTemplate* scroll = items.GetScrollItemTemplate(record);
        ASSERT_NE(nullptr, scroll) << item;
        EXPECT_EQ(kind, scroll->m_nSlot) << item;
    }
    // Every record reads back with the words the data set gave it.
    for (const fixtures::ItemTemplateSpec& spec : datagen::DemoItems()) {
        const CItemTemplate* t = items.GetItemTemplate(spec.itemID);
        ASSERT_NE(nullptr, t) << spec.name;
        EXPECT_EQ(spec.name, t->m_strName);
        EXPECT_EQ(spec.name2, t->m_strName2) << spec.name;
        EXPECT_EQ(spec.desc, t->m_strDesc) << spec.name;
    }
    for (const fixtures::SkillTemplateSpec& spec : datagen::DemoSkills()) {
        const CSkillTemplate* t = skills.GetSkillTemplate(spec.skillID);
        ASSERT_NE(nullptr, t) << spec.name;
        EXPECT_EQ(spec.tribe, t->m_nTribe) << spec.name;
        EXPECT_EQ(spec.weaponType, t->m_nWeaponType) << spec.name;
    }
    for (const fixtures::MonsterTemplateSpec& spec : datagen::DemoMonsters()) {
        const CMonsterTemplate* t = monsters.GetMonsterTemplate(spec.templateID);
        ASSERT_NE(nullptr, t) << spec.name;
        EXPECT_EQ(spec.nameColor, t->m_nNameColor) << spec.name;
    }
    EXPECT_NE(nullptr, skills.GetSkillTemplate(demo::kSlashSkill));
    // The sword's second skill of the same class and weapon digit, and the basic attack whose template
    // gives the skill-less attack its motion.
    EXPECT_NE(nullptr, skills.GetSkillTemplate(demo::kThrustSkill));
    ASSERT_NE(nullptr, skills.GetSkillTemplate(1100000));
    EXPECT_EQ(3001, skills.GetSkillTemplate(1100000)->m_nAttackMotion);
    for (int32_t id : {demo::kWolfTemplate, demo::kBoarTemplate, demo::kSlimeTemplate, demo::kWispTemplate})
        EXPECT_NE(nullptr, monsters.GetMonsterTemplate(id)) << id;
    EXPECT_FLOAT_EQ(demo::kWolfMaxHP, monsters.GetMonsterTemplate(demo::kWolfTemplate)->m_fMaxHP);
    const CNpcTemplate* merchant = npcs.GetNpcTemplate(demo::kMerchantNpc);
    ASSERT_NE(nullptr, merchant);
    // Her service window offers her store, her refines, her repairs and her talk, which starts the quiz
    // set the client picks by her id.
    EXPECT_TRUE(merchant->m_bServices[0]);
    EXPECT_TRUE(merchant->m_bServices[2]);
    EXPECT_TRUE(merchant->m_bServices[7]);
    EXPECT_FALSE(merchant->m_QuizList.empty());
    const CQuizSet* quiz = quizzes.Find(104);
    ASSERT_NE(nullptr, quiz) << "no quiz set for the merchant's talk";
    const CNpcTemplate* guard = npcs.GetNpcTemplate(demo::kGuardNpc);
    ASSERT_NE(nullptr, guard);
    // Both talk, so a click on either opens the service window.
    EXPECT_NE(0, merchant->m_nClickValue);
    EXPECT_NE(0, guard->m_nClickValue);
    // The map places its NPCs by these names.
    EXPECT_NE(nullptr, npcs.GetNpcTemplate(std::string("Mirelle")));
    EXPECT_NE(nullptr, npcs.GetNpcTemplate(std::string("Bram")));
    EXPECT_NE(nullptr, npcs.GetNpcTemplate(std::string("Orlan")));
    ExpectTheNpcServicesFindTheirRecords(items, skills, npcs, itemUpgrades, gambles, treasures, m_Bank,
                                         m_Resources);
    const CWorldData* world = worlds.GetWorldData(demo::kWorldID);
    ASSERT_NE(nullptr, world);
    EXPECT_EQ(4u, world->m_MonsterIDs.size());
    EXPECT_EQ(2u, world->m_FixNames.size());
    EXPECT_FALSE(worlds.GetMapTitle(demo::kWorldID).empty());
    // The sword's swing sound and the hit effect's sound name files of the set.
    const datagen::DataSet& set = testsupport::DemoDataSet();
    EXPECT_TRUE(set.contains("Sound/effect/swing.wav"));
    EXPECT_TRUE(set.contains("Sound/effect/hit.wav"));
}

TEST_F(DemoDataLoadTest, TheWorldMapLoadsWithItsTilesTexturesAndScenery) {
    CScriptProp script(m_Links);
    CWorldLists worlds;
    ASSERT_TRUE(script.LoadWorldDataPath("WorldDataPath.WPF", worlds));
    ASSERT_TRUE(script.LoadWorldList(worlds));
    const CWorldData* world = worlds.GetWorldData(demo::kWorldID);
    ASSERT_NE(nullptr, world);

    // The scenery the preload list names, from the object folders.
    CTextureBank objectTextures;
    for (const std::string_view name : world->m_TextureNames)
        EXPECT_TRUE(objectTextures.LoadShdFile({"WORLD/OBJ_TEX/", std::string(name)})) << name;
    m_Hosts.bank = &objectTextures;
    for (const std::string_view view : world->m_FixNames) {
        const std::string name(view);
        engine::CFixObj fix;
        EXPECT_TRUE(fix.LoadWorldObj("WORLD/FIX_OBJ/" + name, &objectTextures)) << name;
    }

    CMapTileProp map;
    ASSERT_TRUE(map.LoadMap(world->m_strMapFile));
    EXPECT_EQ(demo::kMapTiles, map.GetTilesPerRow());
    EXPECT_EQ(demo::kTileSize, map.GetCellSize());
    EXPECT_FALSE(map.m_Objects.empty());
    // The placements name NPC templates of the set.
    EXPECT_EQ((std::vector<std::string>{"Mirelle", "Bram", "Orlan"}), m_MapServices.npcs);
    ASSERT_TRUE(map.LoadTileTemplate("MapTileTemplate.MTL"));
    map.LoadTextureFolder(world->m_strTerrainTexPath);
    for (int32_t id = 0; id < 5; ++id) {
        CTexture* texture = map.GetTextureById(id);
        ASSERT_NE(nullptr, texture) << id;
        EXPECT_EQ(1, texture->GetFrameCount()) << id;
    }
    CTexture weather;
    EXPECT_TRUE(weather.Load(world->m_strWeatherTexture));
    ExpectNoProblems();
}

TEST_F(DemoDataLoadTest, EveryModelTextureAndSoundLoads) {
    CScriptProp script(m_Links);
    CAniTemplateStore animations;
    ASSERT_TRUE(script.LoadAvatarTemplate("AvatarTemplateDB.TCT", m_Avatars));
    ASSERT_TRUE(script.LoadCharAniTemplate("CharAniTemplate.CAT", animations, &m_Resources));
    LoadBankFolder("Interface/");
    LoadBankFolder("Texture/");
    const datagen::DataSet& set = testsupport::DemoDataSet();
    // The bank knows a texture by its name: one in both folders is one texture.
    std::set<std::string> containers;
    for (const auto& [name, bytes] : set)
        if ((name.starts_with("Interface/") || name.starts_with("Texture/")) && name.ends_with(".shd"))
            containers.insert(name.substr(name.find('/') + 1));
    // The twenty-one icons come in one pack, the minimap pictures of the demo world and the portal's world
    // in another, the emblem of the guild the world founds in a third.
    EXPECT_EQ(containers.size() + 21 + 2 + 1, m_Bank.GetTextureCount());
    EXPECT_NE(m_Bank.Find("Greenvale"), nullptr) << "the picture the minimap list names for the demo world";
    EXPECT_NE(m_Bank.Find("Nusamlatana"), nullptr) << "the picture the minimap list names for the portal's";
    EXPECT_NE(m_Bank.Find("GUILD_EM_" + std::to_string(demo::kDemoGuildID)), nullptr);
    // Hit numbers are drawn a digit at a time from the frame of that digit, after a sign from the frame of
    // its kind, all found with the effect pictures: a missing frame draws a blank square.
    CTexManager effectPictures;
    effectPictures.SetPath(CGameData::kEffectTextureFolder);
    for (const auto& [name, frames] :
         {std::pair{"MarksNumberP.shd", 10}, {"MarksNumberM.shd", 10}, {"MarksMP.shd", 2}}) {
        const CTexture* t = effectPictures.GetTexture(name);
        ASSERT_NE(nullptr, t) << name;
        EXPECT_EQ(frames, t->GetFrameCount()) << name;
    }

    // Each race: its skeleton, body and equipment bound to it, and every animation its templates name.
    m_Resources.LoadFolder("AVATAR/XENA/");
    m_Resources.LoadFolder("AVATAR/AERICAN/");
    m_Resources.LoadFolder("AVATAR/RIRISHA/");
    for (const char* bone : {"xena.bon", "aerican.bon", "ririsha.bon"})
        EXPECT_NE(nullptr, m_Resources.GetAvatarBone(bone)) << bone;
    for (const char* mesh : {"body.msh", "sword.msh", "shield.msh"}) {
        for (CMshMesh* m : {m_Resources.FindXenaMesh(mesh), m_Resources.FindAericanMesh(mesh),
                            m_Resources.FindRirishaMesh(mesh)}) {
            ASSERT_NE(nullptr, m) << mesh;
            EXPECT_TRUE(m->m_bBound) << mesh;
            EXPECT_FALSE(m->m_Faces.empty()) << mesh;
        }
    }
    // Six motions of each of three races, sitting down, sitting and standing up at the stand, and the
    // three ends of a duel.
    EXPECT_EQ(36u, m_Resources.m_Animations.size());

    // Avatars find their motions by the kind of the weapon in hand, the own avatar by the weapon kind its
    // private data holds: the sword must be a weapon kind. The own avatar enters appearing and is drawn
    // see-through until that motion has played once, so it must exist and end.
    EXPECT_GE(demo::kSwordKind, 11);
    EXPECT_LE(demo::kSwordKind, 14);
    // The motions the own avatar's machine plays on and on loop: standing, walking, running, the attack
    // (its next swing is checked when one ends, and a swing held on its last frame starts none) and the
    // seat. The ones a sequence waits to see end play once: appearing, dying, sitting down, standing up.
    // A duel's win, loss and tie play once and hold: the avatar stays in them until sent elsewhere, and
    // without them it would keep the fight's last pose.
    const struct {
        int32_t code;
        int16_t playOnce;
    } kMotions[] = {{1001, 0},  {2001, 0},  {2003, 0},  {3001, 0},  {5001, 1},  {6001, 1},
                    {12001, 1}, {13001, 0}, {14001, 1}, {16001, 1}, {17001, 1}, {18001, 1}};
    for (int16_t race : {demo::kXenaTemplate, demo::kAericanTemplate, demo::kRirishaTemplate})
        for (const auto& [code, playOnce] : kMotions) {
            const CAniTemplate* t = animations.FindAniTemplate(MakeAniKey(demo::kSwordKind, race, code));
            ASSERT_NE(nullptr, t) << race << " " << code;
            EXPECT_EQ(playOnce, t->m_nPlayOnce) << race << " " << code;
            // Frames a second: a motion of a few frames plays in about a second, not in many.
            EXPECT_GE(t->m_fAniRate, 4.0f) << race << " " << code;
        }

    // An avatar is drawn from the items its appearance names: each race's body item finds its own
    // folder's body mesh, so an avatar the world script sends in that body has a model.
    CItemProp items;
    ASSERT_TRUE(script.LoadItemTemplate("ItemTemplateDB.ITT", items));
    ASSERT_NE(nullptr, items.GetItemTemplate(demo::kSwordItem));
    EXPECT_EQ(demo::kSwordKind, items.GetItemTemplate(demo::kSwordItem)->m_nKind);
    const struct {
        int16_t race;
        CMshMesh* body;
    } kBodies[] = {{demo::kXenaTemplate, m_Resources.FindXenaMesh("body.msh")},
                   {demo::kAericanTemplate, m_Resources.FindAericanMesh("body.msh")},
                   {demo::kRirishaTemplate, m_Resources.FindRirishaMesh("body.msh")}};
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.race);
        const int32_t item = demo::BodyItemOf(b.race);
        const CItemTemplate* t = items.GetItemTemplate(item);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(demo::kBodyElement, t->m_nKind);
        EXPECT_EQ(b.body, items.GetItemMesh(item));
        EXPECT_GE(items.GetMatID1(item), 0);
    }

    // Creatures: every mesh and animation of the monster and NPC folders.
    int creatureFiles = 0;
    for (const auto& [name, bytes] : set) {
        if (!name.starts_with("Monster/") && !name.starts_with("NPC/")) continue;
        ++creatureFiles;
        if (name.ends_with(".mbx")) {
            CMeshX mesh;
            EXPECT_TRUE(mesh.Load(name)) << name;
        } else if (name.ends_with(".abx")) {
            CAniX ani;
            EXPECT_TRUE(ani.Load(name)) << name;
        } else if (name.ends_with(".mor")) {
            engine::CMorphObj morph;
            EXPECT_TRUE(morph.Load(name, nullptr, nullptr)) << name;
        }
    }
    // Five files of each skinned monster, three of each NPC, the wisp's one morph body.
    EXPECT_EQ(5 * 3 + 3 * 3 + 1, creatureFiles);
    engine::CFixObj* spark = m_EffectMeshes.GetFixObj("spark.fix");
    ASSERT_NE(nullptr, spark);
    // The vending stall and its shine, drawn under every vending avatar.
    for (const char* mesh : {"per_market_001.fix", "effect_marketshine_001.fix"})
        EXPECT_NE(nullptr, m_EffectMeshes.GetFixObj(mesh)) << mesh;
    // Loading pictures and the other pictures named by path.
    for (const char* path :
         {"LoadImage/new_logo.shd", "LoadImage/tree_back.shd", "LoadImage/sakura.shd",
          "LoadImage/tree_xena.shd", "LoadImage/tree_oka.shd", "LoadImage/tree_oka_s.shd"}) {
        CTexture picture;
        EXPECT_TRUE(picture.Load(path)) << path;
        EXPECT_GE(picture.GetFrameCount(), 1) << path;
    }

    // Sounds: every effect and every piece of music, through the sound manager's own players.
    auto device = fx::AudioDevice::OpenLoopback(22050);
    ASSERT_NE(nullptr, device);
    fx::CSoundAdmin sound(m_Hosts);
    sound.UseDevice(std::move(device));
    sound.LoadSound();
    EXPECT_EQ(5u, sound.GetEffectNames().size());
    EXPECT_EQ(3, m_Hosts.pictureFrames);  // the loading picture the sound load reloads
    EXPECT_EQ(4u, sound.GetBgmNames().size());
    for (size_t i = 0; i < sound.GetEffectNames().size(); ++i)
        EXPECT_TRUE(sound.GetEffectSound().LoadWave(
            static_cast<int>(i), (m_Dir.path() / "Sound/effect" / sound.GetEffectNames()[i]).string()))
            << sound.GetEffectNames()[i];
    EXPECT_TRUE(sound.GetOggBgm().Load("Sound/bgm/field.ogg"));
    EXPECT_TRUE(sound.GetOggBgm().Load("Sound/bgm/characterselect.ogg"));
    EXPECT_TRUE(sound.GetMp3Bgm().Load("Sound/bgm/thema.mp3"));
    EXPECT_GE(sound.FindEffectSound("ERROR.WAV"), 0);
    ExpectNoProblems();
}

// The in-game windows cut their buttons from one picture by pixel places: a sheet of several frames, or one
// too small for a piece, leaves the piece untextured, a white block on the screen.
TEST_F(DemoDataLoadTest, InGameWindowPiecesLieOnOneSheet) {
    LoadBankFolder("Interface/");
    struct Piece {
        const char* sheet;
        const char* what;
        int x, y, w, h;
    };
    for (const Piece& p : {Piece{"chat_total.shd", "message list up button", 1392, 0, 44, 88},
                           Piece{"chat_total.shd", "message list down button", 1392, 100, 44, 88},
                           Piece{"chat_total.shd", "message list knob", 1400, 192, 28, 4},
                           Piece{"trade.shd", "barter frame", 0, 0, 892, 2003},
                           Piece{"vs.shd", "barter Ready and Agree pressed", 312, 1648, 156, 80},
                           Piece{"private_store1.shd", "stand name plate", 76, 876, 796, 84},
                           Piece{"private_store1.shd", "stand name button over", 0, 1072, 132, 80},
                           Piece{"private_store1.shd", "stand name button pressed", 0, 1152, 132, 80},
                           // The repair tool turns through three pictures side by side.
                           Piece{"itemrepair_tool.shd", "repair tool's first picture", 0, 0, 256, 256},
                           Piece{"itemrepair_tool.shd", "repair tool's third picture", 512, 0, 256, 256},
                           // The options window: its page, the buttons' pressed looks, the row plates, the
                           // last tab strip and the sliders' pressed knob; its light layer over the page.
                           Piece{"option1.shd", "options page", 0, 88, 1232, 1204},
                           Piece{"option1.shd", "options preset pressed", 0, 1492, 672, 100},
                           Piece{"option1.shd", "options three-step pressed", 1028, 1492, 156, 100},
                           Piece{"option1.shd", "options row plate", 0, 1592, 660, 100},
                           Piece{"option1.shd", "options fourth tab strip", 0, 1692 + 3 * 68, 1232, 68},
                           Piece{"option1.shd", "options slider track", 0, 1967, 674, 49},
                           Piece{"option1.shd", "options knob pressed", 675, 2164, 54, 99},
                           Piece{"option2b.shd", "options page's light layer", 0, 88, 1232, 1204},
                           // The bag: its frame, its fourth page strip and its fold strip.
                           Piece{"carryboximg1.shd", "bag back", 0, 0, 884, 1376},
                           Piece{"carryboximg1.shd", "bag fourth page strip", 0, 1376 + 3 * 88, 884, 88},
                           Piece{"carryboximg1.shd", "bag fold strip", 812, 0, 72, 1376},
                           Piece{"carryboximg2.shd", "bag frame", 0, 0, 884, 1376},
                           // The character page and its "+" button's pressed look.
                           Piece{"charinfoimg.shd", "character page", 0, 0, 1016, 1556},
                           Piece{"charinfoimg.shd", "character page + pressed", 128, 1600, 64, 64},
                           Piece{"charinfoimg2.shd", "character page frame", 0, 0, 1016, 1556},
                           // The NPC window's and the quiz's backs, and their buttons' pressed looks below.
                           Piece{"npc_back1.shd", "NPC window back", 0, 0, 1016, 1472},
                           Piece{"npc_back2.shd", "NPC service button pressed", 0, 1760, 920, 80},
                           Piece{"npc_talk_01.shd", "quiz back", 0, 0, 1016, 1472},
                           Piece{"npc_talk_02.shd", "quiz answer pressed", 0, 1760, 920, 80},
                           // The login panel and its buttons' looks.
                           Piece{"login.shd", "login panel", 0, 0, 1024, 512},
                           Piece{"login.shd", "login button over", 1024, 88, 228, 88}}) {
        const CTexture* t = m_Bank.Find(p.sheet);
        ASSERT_NE(nullptr, t) << p.sheet;
        EXPECT_EQ(1, t->GetFrameCount()) << p.sheet;
        EXPECT_LE(p.x + p.w, t->GetWidth()) << p.what;
        EXPECT_LE(p.y + p.h, t->GetHeight()) << p.what;
    }
    ExpectNoProblems();
}

// The help window cuts 450 x 512 from its upper picture and 450 x 155 (13 on a short screen) from its
// lower one: the pictures' edges lie inside those cuts, and the short cut shows the lower picture's edge.
TEST_F(DemoDataLoadTest, TheHelpPicturesAreDrawnForTheWindowsCuts) {
    LoadBankFolder("Interface/");
    struct Rgba {
        int r, g, b, a;
    };
    const auto pixelOf = [&](const char* sheet, int x, int y) {
        const CTexture* t = m_Bank.Find(sheet);
        EXPECT_NE(nullptr, t) << sheet;
        if (!t) return Rgba{-1, -1, -1, -1};
        const auto& image = m_Hosts.uploader.images.at(t->GetTexID(0));
        // Rows go up the way the texture stores them: the last row of the picture comes first.
        const int row = image.height - 1 - y;
        const size_t at = (static_cast<size_t>(row) * image.width + static_cast<size_t>(x)) * image.channels;
        return Rgba{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2],
                    image.channels == 4 ? image.pixels[at + 3] : 255};
    };
    const auto gold = [](Rgba p) { return p.r == 178 && p.g == 150 && p.b == 92 && p.a == 255; };
    // The upper picture: its right edge inside column 450, nothing beyond, the title strip on top.
    EXPECT_TRUE(gold(pixelOf("helper01.shd", 448, 256)));
    EXPECT_TRUE(gold(pixelOf("helper01.shd", 1, 256)));
    EXPECT_EQ(pixelOf("helper01.shd", 460, 256).a, 0);
    EXPECT_EQ(pixelOf("helper01.shd", 200, 10).r, 58) << "the title strip";
    // The lower picture: the closing edge in its last 13 rows, which the short cut (0, 142, 450, 13) shows.
    for (int y = 142; y < 155; ++y) EXPECT_GT(pixelOf("helper02.shd", 200, y).a, 200) << y;
    EXPECT_TRUE(gold(pixelOf("helper02.shd", 200, 153)));
    EXPECT_TRUE(gold(pixelOf("helper02.shd", 448, 80)));
    EXPECT_EQ(pixelOf("helper02.shd", 200, 160).a, 0);
    ExpectNoProblems();
}

// What a window cuts from a picture to show a button, a tab or an icon carries a mark the player reads: no
// piece is one plain colour inside its edge. The pieces the windows cut by pixel places: the
// avatar actions menu's buttons and title in their three looks, the skill book's tabs, the warehouse's tab
// numbers, money button and tab arrows, the inventory's warehouse button, the buff strip's icons, the
// NPCs' portraits, the log-on window's close button and the store's page buttons.
TEST_F(DemoDataLoadTest, ThePiecesWindowsCutForButtonsTabsAndIconsArePictures) {
    LoadBankFolder("Interface/");
    struct Piece {
        std::string sheet;
        std::string what;
        int frame, x, y, w, h;
    };
    std::vector<Piece> pieces;
    static const char* const kActions[7] = {"trade", "party", "whisper", "duel", "friend", "guild", "title"};
    for (int row = 0; row < 7; ++row)
        for (int look = 0; look < 3; ++look)
            pieces.push_back({"avatarRelaction-s.shd",
                              std::string(kActions[row]) + " look " + std::to_string(look), 0, 32 * look,
                              32 * row, 32, row == 6 ? 22 : 32});
    for (const int row : {0, 128, 384})
        for (int column = 0; column < 4; ++column)
            pieces.push_back({"wepon_select_icon.shd",
                              "weapon tab " + std::to_string(column) + " of row " + std::to_string(row), 0,
                              128 * column, row, 128, 128});
    for (const int column : {0, 1})
        pieces.push_back({"wepon_select_icon.shd", "shared page tab " + std::to_string(column), 0,
                          128 * column, 256, 128, 128});
    for (int tab = 0; tab < 15; ++tab)
        for (const int top : {0, 170, 330})
            pieces.push_back(
                {"whnumbers.shd", "warehouse tab " + std::to_string(tab + 1), 0, 160 * tab, top, 160, 160});
    for (const auto& [x, y] : {std::pair{64, 1280}, {0, 1648}, {128, 1648}})
        pieces.push_back({"warehouse01.shd", "money button", 0, x, y, 128, 128});
    for (const int x : {0, 36, 72, 108})
        pieces.push_back({"itemupgrade01.shd", "warehouse tab arrow", 0, x, 1988, 34, 53});
    for (const int y : {0, 129}) pieces.push_back({"PrWarehouse.shd", "warehouse button", 0, 0, y, 128, 127});
    for (const char* sheet : {"InventoryBackImg1.shd", "inventorybackimg_cash1.shd"})
        for (const int x : {12, 24}) pieces.push_back({sheet, "weapon arrow", 0, x, 368, 12, 12});
    for (const int y : {0, 72, 144}) pieces.push_back({"close.shd", "close button", 0, 0, y, 168, 72});
    for (const int look : {0, 1, 2}) {
        pieces.push_back({"guild_info.shd", "row delete button look " + std::to_string(look), 0, 156 * look,
                          1648, 156, 80});
        pieces.push_back({"guild_info_noblend.shd", "row whisper button look " + std::to_string(look), 0,
                          156 * look, 1808, 156, 80});
    }
    for (int slot = 23; slot <= 32; ++slot)
        pieces.push_back({"UI_Buffer_img.shd", "buff slot " + std::to_string(slot), slot - 23, 0, 0, 32, 32});
    pieces.push_back({"UI_SKillBuff_img.shd", "avatar buff", 0, 0, 0, 32, 32});
    for (const char* portrait : {"npc1001.shd", "npc1002.shd", "npc1004.shd"}) {
        pieces.push_back({portrait, "portrait", 0, 0, 0, 128, 128});
        pieces.push_back({portrait, "portrait's corner the refine window shows", 0, 0, 0, 69, 72});
    }
    for (const auto& [look, x] : {std::pair{"normal", 1028}, {"over", 1116}, {"pressed", 1112}})
        pieces.push_back({"login.shd", std::string("log-on close button ") + look, 0, x, 180, 80, 72});
    for (const auto& [look, x] : {std::pair{"previous page", 192},
                                  {"previous page over", 0},
                                  {"next page", 124},
                                  {"next page over", 60}})
        pieces.push_back({"store01.shd", std::string("store's ") + look + " button", 0, x, 1556, 60, 68});

    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.sheet + ": " + p.what);
        const CTexture* t = m_Bank.Find(p.sheet);
        ASSERT_NE(nullptr, t);
        ASSERT_LT(p.frame, t->GetFrameCount());
        ASSERT_LE(p.x + p.w, t->GetWidth());
        ASSERT_LE(p.y + p.h, t->GetHeight());
        const auto& image = m_Hosts.uploader.images.at(t->GetTexID(p.frame));
        // Inside the piece's edge band: the most common colour and the colours that differ from it clearly.
        const int band = std::max(2, p.w / 8);
        std::map<std::tuple<int, int, int, int>, int> counts;
        for (int y = p.y + band; y < p.y + p.h - band; ++y)
            for (int x = p.x + band; x < p.x + p.w - band; ++x) {
                // Rows go up the way the texture stores them: the last row of the picture comes first.
                const size_t at =
                    (static_cast<size_t>(image.height - 1 - y) * image.width + static_cast<size_t>(x)) *
                    image.channels;
                const int a = image.channels == 4 ? image.pixels[at + 3] : 255;
                ++counts[{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], a}];
            }
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const auto [r0, g0, b0, a0] = most->first;
        int marked = 0;
        for (const auto& [colour, n] : counts) {
            const auto [r, g, b, a] = colour;
            if (std::abs(r - r0) + std::abs(g - g0) + std::abs(b - b0) + std::abs(a - a0) > 90) marked += n;
        }
        // A mark covers at least a tenth of the piece inside its edge.
        EXPECT_GE(marked * 10, (p.w - 2 * band) * (p.h - 2 * band)) << marked << " pixels stand out";
    }
    ExpectNoProblems();
}

// The title strip the friend list, the guild window and the guild creation share: each writes its own title
// over it, so the strip carries no words: between its edges it is one plain fill.
TEST_F(DemoDataLoadTest, TheSharedTitleStripCarriesNoWords) {
    LoadBankFolder("Interface/");
    const CTexture* t = m_Bank.Find("vs_title.shd");
    ASSERT_NE(nullptr, t);
    const auto& image = m_Hosts.uploader.images.at(t->GetTexID(0));
    // Four times the 223 x 22 the windows show, inside the edges and below the top's light line.
    std::set<std::vector<uint8_t>> colours;
    for (int y = 24; y < 76; ++y)
        for (int x = 16; x < 876; ++x) {
            const size_t at =
                (static_cast<size_t>(image.height - 1 - y) * image.width + static_cast<size_t>(x)) *
                image.channels;
            colours.insert(std::vector<uint8_t>(
                image.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                image.pixels.begin() + static_cast<std::ptrdiff_t>(at) + image.channels));
        }
    EXPECT_EQ(1u, colours.size());
    ExpectNoProblems();
}

// The refine window, the lottery and the gift gamble show an NPC's picture cut to its top-left 69 x 72 of
// 128 x 128: in every portrait the NPCs show, what lies in the cut's rows lies whole inside it (the figure
// may go on below, as a bust is cut at the chest): nothing of the picture lies on the cut's right edge.
TEST_F(DemoDataLoadTest, TheNpcPortraitsLieWholeInThePortraitWindowsCut) {
    LoadBankFolder("Interface/");
    CScriptProp script(m_Links);
    CNPCProp npcs;
    ASSERT_TRUE(script.LoadNpcItemData("NpcItemData.NIF", npcs));
    ASSERT_TRUE(script.LoadNpcItemData("NpcItemData.NNF", npcs));
    std::set<std::string> portraits{"npc1000.shd"};
    for (const int16_t id : {demo::kMerchantNpc, demo::kChieftainNpc, demo::kGuardNpc}) {
        const CNpcTemplate* npc = npcs.GetNpcTemplate(id);
        ASSERT_NE(nullptr, npc) << id;
        for (const std::string_view text : {npc->m_strText1, npc->m_strText3, npc->m_strText4})
            if (text.ends_with(".shd")) portraits.insert(std::string(text));
    }
    for (const std::string& name : portraits) {
        SCOPED_TRACE(name);
        const CTexture* t = m_Bank.Find(name);
        ASSERT_NE(nullptr, t);
        const auto& image = m_Hosts.uploader.images.at(t->GetTexID(0));
        // Rows go up the way the texture stores them: the last row of the picture comes first.
        const auto pixel = [&](int x, int y) {
            const size_t at =
                (static_cast<size_t>(image.height - 1 - y) * image.width + static_cast<size_t>(x)) *
                image.channels;
            return std::tuple{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
        };
        // The backdrop of a row is its colour at the picture's right edge (a backdrop may shade from top to
        // bottom); the NPC's mark may stand right of the cut, apart from the figure.
        const int cutW = image.width * 69 / 128, cutH = image.height * 72 / 128;
        int inside = 0, across = 0;
        for (int y = 0; y < cutH; ++y) {
            const auto ground = pixel(image.width - 1, y);
            for (int x = 0; x < cutW + 2; ++x) {
                if (pixel(x, y) == ground) continue;
                (x < cutW - 2 ? inside : across) += 1;
            }
        }
        EXPECT_GT(inside, cutW * cutH / 4) << "no figure in the cut";
        EXPECT_EQ(across, 0) << "the figure runs across the cut's right edge";
    }
    ExpectNoProblems();
}

// A new avatar is made in the garb its nation's model wears on the creation screen, each nation its own:
// the selection then shows the nation the player picked, not the clothes of the account's other avatars.
TEST_F(DemoDataLoadTest, ANewAvatarWearsTheGarbItsNationsModelWears) {
    CScriptProp script(m_Links);
    ASSERT_TRUE(script.LoadAvatarTemplate("AvatarTemplateDB.TCT", m_Avatars));
    LoadBankFolder("Interface/");
    LoadBankFolder("Texture/");
    m_Resources.LoadFolder("AVATAR/XENA/");
    m_Resources.LoadFolder("AVATAR/AERICAN/");
    m_Resources.LoadFolder("AVATAR/RIRISHA/");
    CItemProp items;
    ASSERT_TRUE(script.LoadItemTemplate("ItemTemplateDB.ITT", items));
    const struct {
        int16_t nation;
        const char* model;
        CMshMesh* body;
    } kNations[] = {
        {demo::kXenaTemplate, "AVATARSELECT/xn_choice0724.msh", m_Resources.FindXenaMesh("body.msh")},
        {demo::kAericanTemplate, "AVATARSELECT/ar_create_mesh.msh", m_Resources.FindAericanMesh("body.msh")},
        {demo::kRirishaTemplate, "AVATARSELECT/ririsha_select.msh", m_Resources.FindRirishaMesh("body.msh")}};
    std::set<int32_t> garbs;
    for (const auto& n : kNations) {
        SCOPED_TRACE(n.nation);
        const CAvtTemplate* t = m_Avatars.GetAvatarTemplate(n.nation);
        ASSERT_NE(nullptr, t);
        ASSERT_GE(t->m_Looks.size(), static_cast<size_t>(demo::kBodyElement));
        const int32_t worn = t->m_Looks[static_cast<size_t>(demo::kBodyElement - 1)];
        EXPECT_EQ(n.body, items.GetItemMesh(worn)) << "the new avatar has no body of its race";
        // The model's first material is its garb.
        CMshMesh model;
        ASSERT_TRUE(model.Load(n.model));
        ASSERT_FALSE(model.m_Textures.empty());
        const int32_t garb = items.GetMatID1(worn);
        EXPECT_GT(garb, 0);
        EXPECT_EQ(static_cast<int32_t>(GetMeshTexID(model.m_Textures[0])), garb);
        garbs.insert(garb);
        // The account's own avatars of the race wear their own clothes.
        EXPECT_NE(items.GetMatID1(demo::BodyItemOf(n.nation)), garb);
    }
    EXPECT_EQ(3u, garbs.size());
    ExpectNoProblems();
}

// The name window opens once the picked nation's act has played (ten frames a second times the nation's
// speed): each act holds the raised arms for a while before it ends, else they are never seen (the On-du
// Sham's after-motion is its stand).
TEST_F(DemoDataLoadTest, EveryNationsActHoldsItsRaisedArmsBeforeTheNameWindowOpens) {
    const struct {
        const char* act;
        float speed;
    } kActs[] = {{"AVATARSELECT/choice_act0724.ani", 1.0f},
                 {"AVATARSELECT/ar_create_ing.ani", 2.0f},
                 {"AVATARSELECT/ri_select_act_001.ani", 2.0f}};
    for (const auto& a : kActs) {
        SCOPED_TRACE(a.act);
        CAni ani;
        ASSERT_TRUE(ani.Load(a.act));
        ASSERT_GT(ani.m_nFrameCount, 0);
        // A frame shows raised arms when a bone stands turned by more than a right angle.
        int raised = 0;
        for (int f = 0; f < ani.m_nFrameCount; ++f) {
            float widest = 0.0f;
            for (const AniTrack& track : ani.m_Tracks)
                if (static_cast<size_t>(f) < track.m_Rotations.size())
                    widest =
                        std::max(widest, 2.0f * std::acos(std::min(1.0f, std::fabs(track.m_Rotations[f].w))));
            if (widest > 1.57f) ++raised;
        }
        const float fps = 10.0f * a.speed;
        EXPECT_GE(static_cast<float>(raised) / fps, 1.0f) << raised << " frames of raised arms";
        EXPECT_LE(static_cast<float>(ani.m_nFrameCount) / fps, 3.0f) << "the name window waits too long";
    }
    ExpectNoProblems();
}

// The name window (180 x 201, cut from the top left of its sheet at twice the size) draws the top-left
// 100 x 100 of a nation's picture at (79, 87), opaque, and OK and Cancel (75 x 18 at (13, 178) and (92, 178))
// over it; the window's edge is its last three pixels. Where the picture lies over that edge or in the
// buttons' rows beside them, it shows what the window's sheet shows there: the portrait runs neither under
// the buttons nor over the edge.
TEST_F(DemoDataLoadTest, TheNationPortraitsStayInsideTheNameWindowAboveItsButtons) {
    LoadBankFolder("AVATARSELECT/Texture/");
    constexpr int kLeft = 79, kTop = 87, kShown = 100, kEdge = 180 - 3, kButtons = 178;
    const auto pixelOf = [&](const char* name, int x, int y) {
        const CTexture* t = m_Bank.Find(name);
        EXPECT_NE(nullptr, t) << name;
        if (!t) return std::tuple{-1000, -1000, -1000};
        const auto& image = m_Hosts.uploader.images.at(t->GetTexID(0));
        // Rows go up the way the texture stores them: the last row of the picture comes first.
        const size_t at = (static_cast<size_t>(image.height - 1 - y) * image.width + static_cast<size_t>(x)) *
                          image.channels;
        return std::tuple{int{image.pixels[at]}, int{image.pixels[at + 1]}, int{image.pixels[at + 2]}};
    };
    const auto underButton = [](int x, int y) {
        return y >= kButtons && y < kButtons + 18 && ((x >= 13 && x < 13 + 75) || (x >= 92 && x < 92 + 75));
    };
    for (const char* name : {"xena_gage.shd", "erican_gage.shd", "ririsha_gage.shd"}) {
        SCOPED_TRACE(name);
        int checked = 0, unlike = 0;
        for (int y = 0; y < kShown; ++y)
            for (int x = 0; x < kShown; ++x) {
                const int wx = kLeft + x, wy = kTop + y;
                if ((wx < kEdge && wy < kButtons) || underButton(wx, wy)) continue;
                ++checked;
                const auto [r, g, b] = pixelOf(name, x, y);
                const auto [sr, sg, sb] = pixelOf("newcharac_window.shd", 2 * wx + 1, 2 * wy + 1);
                if (std::abs(r - sr) + std::abs(g - sg) + std::abs(b - sb) > 60) ++unlike;
            }
        EXPECT_GT(checked, 100);
        EXPECT_EQ(unlike, 0) << "pixels unlike the window under the buttons' rows or over its edge";
    }
    ExpectNoProblems();
}

// An NPC says one of its talk lines to whoever clicks it, at random: no line presumes what the player
// carries (the merchant told a player with 320,000 Dien to come back with a heavier purse).
TEST_F(DemoDataLoadTest, NoNpcTalkLinePresumesWhatThePlayerCarries) {
    CScriptProp script(m_Links);
    CNPCProp npcs;
    ASSERT_TRUE(script.LoadNpcItemData("NpcItemData.NIF", npcs));
    ASSERT_TRUE(script.LoadNpcItemData("NpcItemData.NNF", npcs));
    static const char* const kPurseWords[] = {"purse", "dien", "gold", "coin", "money", "poor", "rich"};
    int lines = 0;
    for (const int16_t id : {demo::kMerchantNpc, demo::kGuardNpc, demo::kChieftainNpc}) {
        const CNpcTemplate* npc = npcs.GetNpcTemplate(id);
        ASSERT_NE(nullptr, npc) << id;
        for (const auto& [line, value] : npc->m_Pairs) {
            ++lines;
            std::string lower(line);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            for (const char* word : kPurseWords)
                EXPECT_EQ(lower.find(word), std::string::npos) << npc->m_strName << ": \"" << line << "\"";
        }
    }
    EXPECT_GE(lines, 3);
}

TEST_F(DemoDataLoadTest, BothEffectorFilesLoadWithTheirPicturesAndSounds) {
    fx::CEffectSystem effects;
    const fx::EffectTextureLookup lookup = [&](const std::string& name) {
        return m_EffectTextures.GetTexture(name);
    };
    ASSERT_TRUE(effects.LoadEffectFile("ParticleEffector.3PE", lookup));
    const size_t firstGroups = effects.GetGroups().size();
    ASSERT_TRUE(effects.LoadEffectFile("ParticleEffector2.3PE", lookup));
    EXPECT_GE(firstGroups, 3u);
    EXPECT_GE(effects.GetGroups().size(), firstGroups + 2);

    const datagen::DataSet& set = testsupport::DemoDataSet();
    for (const auto& group : effects.GetGroups()) {
        EXPECT_EQ(effects.FindEffectGroup(group->m_nID), group.get()) << "group ids are not repeated";
        EXPECT_FALSE(group->m_Roots.empty()) << group->m_nID;
        for (const auto& effect : group->m_Effects) {
            ASSERT_NE(effect->m_pTexture, nullptr) << group->m_nID << " " << effect->m_strTexture;
            EXPECT_GE(effect->m_pTexture->GetFrameCount(), 1)
                << "in the effect folder: " << effect->m_strTexture;
            if (!effect->m_strSound.empty()) {
                EXPECT_TRUE(set.contains("Sound/effect/" + effect->m_strSound)) << effect->m_strSound;
            }
        }
    }
    ExpectNoProblems();
}

// The state file names only effect groups the effector files hold, and the wolf finds its effect points.
TEST_F(DemoDataLoadTest, TheStateEventsLoadWithTheMonstersEffectPoints) {
    fx::CEffectSystem effects;
    ASSERT_TRUE(effects.LoadEffectFile("ParticleEffector.3PE"));
    ASSERT_TRUE(effects.LoadEffectFile("ParticleEffector2.3PE"));
    fx::CCharItemProp items;
    fx::CEventSystem events;
    events.SetCharItemProp(&items);
    events.SetEffectSystem(&effects);
    ASSERT_TRUE(events.LoadStateEditor("StateEditor.SEF"));
    for (int32_t list : {1, 2, 3}) {
        ASSERT_NE(events.GetStyleListData(list), nullptr) << list;
        EXPECT_FALSE(events.GetStyleListData(list)->m_Characters.empty()) << list;
    }
    const fx::CCharacter* wolf = events.GetStyleListData(2)->GetCharacter(demo::kWolfTemplate);
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->m_MefPoints.size(), 2u);
    for (const auto& list : events.GetStyleLists())
        for (const auto& character : list->m_Characters)
            for (const auto& state : character->m_Events)
                for (const fx::CSubEvent& s : state->m_SubEvents)
                    EXPECT_NE(effects.FindEffectGroup(s.m_nEffectGroupID), nullptr) << s.m_nEffectGroupID;
    ExpectNoProblems();
}

// The tool bar's portal leads to its own world: listed with a title, its map holds the point the portal
// brings an avatar to, on the first world's tiles, with no NPC and no scenery.
TEST_F(DemoDataLoadTest, ThePortalsWorldIsListedAndItsMapHoldsTheArrivalPoint) {
    CScriptProp script(m_Links);
    CWorldLists worlds;
    ASSERT_TRUE(script.LoadWorldDataPath("WorldDataPath.WPF", worlds));
    ASSERT_TRUE(script.LoadMapListMmn("ClientMapList.mmn", worlds));
    ASSERT_TRUE(script.LoadWorldList(worlds));
    const CWorldData* world = worlds.GetWorldData(demo::kPortalWorldID);
    ASSERT_NE(nullptr, world);
    EXPECT_EQ(worlds.GetMapTitle(demo::kPortalWorldID), "Nusamlatana");
    EXPECT_TRUE(world->m_MonsterIDs.empty());
    CMapTileProp map;
    ASSERT_TRUE(map.LoadMap(world->m_strMapFile));
    const float edge = static_cast<float>(map.GetTilesPerRow() * map.GetCellSize());
    EXPECT_LT(demo::kPortalX + 400.0f, edge);
    EXPECT_LT(-demo::kPortalZ + 400.0f, edge);
    EXPECT_TRUE(map.m_Objects.empty());
    EXPECT_TRUE(m_MapServices.npcs.empty());
    ASSERT_TRUE(map.LoadTileTemplate("MapTileTemplate.MTL"));
    map.LoadTextureFolder(world->m_strTerrainTexPath);
    EXPECT_NE(nullptr, map.GetTextureById(0));
    ExpectNoProblems();
}

// A world load gives the demo monsters and NPCs the meshes and animations their state records name, and a
// new wolf takes its mesh and plays its standing code.
TEST_F(DemoDataLoadTest, AWorldLoadGivesTheDemoCreaturesTheirModels) {
    // The game data's own world entry, into the application's single objects, entering the demo world.
    class DemoWorldFiles : public testsupport::NeutralGameDataFiles {
    public:
        using NeutralGameDataFiles::NeutralGameDataFiles;
        int GetEnterWorldID() override { return demo::kWorldID; }
    };
    fx::CCharItemProp items;
    CScopedInstall<fx::CCharItemProp> itemsInstall(items);
    fx::CEventSystem events;
    CScopedInstall<fx::CEventSystem> eventsInstall(events);
    fx::CEffectSystem effects;
    CScopedInstall<fx::CEffectSystem> effectsInstall(effects);
    CGameData data(m_Hosts);
    CScopedInstall<CGameData> dataInstall(data);
    DemoWorldFiles files(data);
    data.SetLoader(&files);
    // The meshes find their pictures in the game data's bank.
    m_Hosts.bank = &data.GetTextureBank();
    data.RunWorldEntryLoad();
    const CMonsterProp& monsters = data.m_MonsterProp;
    const CNPCProp& npcs = data.m_NPCProp;
    EXPECT_GT(monsters.GetMeshCount(), 0u);

    struct Case {
        int32_t list;
        int32_t id;
        size_t codes;
    };
    const Case cases[] = {{2, demo::kWolfTemplate, 5},
                          {2, demo::kBoarTemplate, 5},
                          {2, demo::kSlimeTemplate, 5},
                          {3, demo::kMerchantNpc, 2},
                          {3, demo::kGuardNpc, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.list << " " << c.id);
        const fx::CCharacter* character = events.GetStyleListData(c.list)->GetCharacter(c.id);
        ASSERT_NE(character, nullptr);
        ASSERT_EQ(character->m_Links.size(), 1u);
        ASSERT_NE(character->m_Links[0].m_pItem, nullptr);
        // The model kind picks how the mesh is drawn: from its triangles (0) or its frames (2); the
        // kind must find geometry in the mesh, or the creature shows only its shadow.
        for (const auto& part : character->m_Links[0].m_pItem->m_Parts) {
            ASSERT_NE(part->m_pModel, nullptr) << part->m_strMesh;
            if (character->m_nModelKind == 2)
                EXPECT_FALSE(part->m_pModel->m_Frames.empty() || part->m_pModel->m_Faces.empty())
                    << part->m_strMesh;
            else
                EXPECT_FALSE(part->m_pModel->m_Triangles.empty()) << part->m_strMesh;
            // The entity puts the model's origin on the ground: the mesh stands on it, as tall as the
            // character's size at its scale (the name plate and hit numbers sit above that), not floating
            // above it.
            float low = 1e9f, high = -1e9f;
            for (const auto& frame : part->m_pModel->m_Frames)
                for (const OPENGLVECTOR3& p : frame.m_Positions) {
                    low = std::min(low, p.y);
                    high = std::max(high, p.y);
                }
            EXPECT_FLOAT_EQ(0.0f, low) << part->m_strMesh;
            EXPECT_FLOAT_EQ(character->m_fSize, high * character->m_fScale) << part->m_strMesh;
        }
        size_t animated = 0;
        for (const auto& state : character->m_Events) {
            if (state->m_strAnimation.empty()) continue;
            ++animated;
            ASSERT_NE(state->m_pAni, nullptr) << state->m_strAnimation;
            EXPECT_GT(state->m_pAni->m_nFrameCount, 0) << state->m_strAnimation;
        }
        EXPECT_EQ(animated, c.codes);
        const fx::CEventData* stand = character->GetEventData(11);
        ASSERT_NE(stand, nullptr);
        EXPECT_NE(stand->m_pAni, nullptr);
    }

    // The wisp's body is a morph object whose material finds its picture in the map's bank.
    const fx::CCharacter* wisp = events.GetStyleListData(2)->GetCharacter(demo::kWispTemplate);
    ASSERT_NE(wisp, nullptr);
    EXPECT_EQ(wisp->m_nModelKind, 1);
    for (const auto& state : wisp->m_Events) {
        SCOPED_TRACE(state->m_nKey);
        ASSERT_NE(state->m_pMorph, nullptr);
        EXPECT_EQ(state->m_pMorph->m_nFrameCount, 4);
        ASSERT_EQ(state->m_pMorph->m_TexIDs.size(), 1u);
        EXPECT_NE(state->m_pMorph->m_TexIDs[0], -1);
        EXPECT_EQ(state->m_pMorph->m_TexIDs[0],
                  data.GetMapTileProp()->m_ObjectProp.GetTextureBank()->GetTexID("wisp.shd"));
    }

    testsupport::NeutralCreatureHost creatureHost;
    CScopedCreatureHost creatureHostInstall(creatureHost);
    CMonsterEntity wolf;
    auto* record = new TMonster();
    record->SetMonsterTemplateID(static_cast<int16_t>(demo::kWolfTemplate));
    wolf.SetTMonster(record);
    monsters.SetMonsterModel(wolf, events);
    EXPECT_NE(wolf.GetModel(), nullptr);
    EXPECT_GT(wolf.GetRadius(), 0.0f);
    for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(wolf.UpdateMotion(0.1f)) << frame;
    EXPECT_EQ(wolf.GetAniState(), 11);
    EXPECT_GT(wolf.m_fFrame, 0.0f);

    // Every monster's pick box, as a new entity of its template takes it from its character, holds the whole
    // body as it is drawn (scaled, and lifted 10 above the ground): a pointer on any part of the picture
    // finds the monster, not the ground behind it.
    for (const fixtures::MonsterTemplateSpec& spec : datagen::DemoMonsters()) {
        SCOPED_TRACE(spec.name);
        const fx::CCharacter* character = events.GetStyleListData(2)->GetCharacter(spec.templateID);
        ASSERT_NE(character, nullptr);
        CPickVec low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        const auto take = [&](const OPENGLVECTOR3& p) {
            const float s = character->m_fScale;
            low = {std::min(low.x, p.x * s), std::min(low.y, p.y * s + 10.0f), std::min(low.z, p.z * s)};
            high = {std::max(high.x, p.x * s), std::max(high.y, p.y * s + 10.0f), std::max(high.z, p.z * s)};
        };
        for (const auto& link : character->m_Links)
            if (link.m_pItem)
                for (const auto& part : link.m_pItem->m_Parts)
                    if (part->m_pModel)
                        for (const auto& frame : part->m_pModel->m_Frames)
                            for (const OPENGLVECTOR3& p : frame.m_Positions) take(p);
        for (const auto& state : character->m_Events)
            if (state->m_pMorph)
                for (const OPENGLVECTOR3& p : state->m_pMorph->m_Positions) take(p);
        ASSERT_LT(low.x, high.x) << "no body drawn";
        CMonsterEntity monster;
        auto* kind = new TMonster();
        kind->SetMonsterTemplateID(static_cast<int16_t>(spec.templateID));
        monster.SetTMonster(kind);
        const CPickVec& min = monster.GetBoxMin();
        const CPickVec& max = monster.GetBoxMax();
        EXPECT_LE(min.x, low.x);
        EXPECT_LE(min.y, low.y);
        EXPECT_LE(min.z, low.z);
        EXPECT_GE(max.x, high.x);
        EXPECT_GE(max.y, high.y);
        EXPECT_GE(max.z, high.z);
    }

    CNPCEntity merchant;
    auto* placement = new TNPC();
    placement->SetNpcTemplateID(demo::kMerchantNpc);
    merchant.SetTNPC(placement);
    npcs.SetNpcModel(merchant, events);
    EXPECT_NE(merchant.GetModel(), nullptr);
    for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(merchant.UpdateMotion(0.1f)) << frame;
    ExpectNoProblems();
}

// Pictures drawn next to writing they must not cover, each clear where the writing stands and drawn
// elsewhere: the duel's hourglass under the overlay's version and frame-rate lines (the hourglass 3 pixels
// below the screen's top, its upper sand from 8 below that, the lines' letters down to row 22), and the
// repair tool over an item's tooltip (the tool 64 x 64 from 28 pixels up and left of the pointer, drawn
// from 256 x 256, the tooltip from 10 pixels below the pointer).
TEST_F(DemoDataLoadTest, PicturesBesideWritingKeepClearOfIt) {
    LoadBankFolder("Interface/");
    struct Piece {
        std::string what;
        std::string sheet;
        int frame;
        // Where the piece lies in its sheet, and its rows that must stay clear (from, to) in sheet rows.
        int x, y, w, h, clearFrom, clearTo;
    };
    std::vector<Piece> pieces = {
        {"hourglass frame", "pk_timer.shd", 0, 0, 0, 36, 88, 0, 22 - 3 + 1},
        {"hourglass upper sand", "pk_timer.shd", 0, 36, 0, 26, 36, 0, 22 - 3 - 8 + 1}};
    for (const int frame : {0, 1, 2})
        pieces.push_back({"repair tool picture " + std::to_string(frame), "itemrepair_tool.shd", 0,
                          256 * frame, 0, 256, 256, (28 + 10) * 256 / 64, 256});
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.what);
        int drawnClear = 0, drawnElsewhere = 0;
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x) {
                const bool drawn = Pixel(p.sheet, p.frame, x, y)[3] > 25;
                if (y - p.y >= p.clearFrom && y - p.y < p.clearTo)
                    drawnClear += drawn;
                else
                    drawnElsewhere += drawn;
            }
        EXPECT_EQ(drawnClear, 0);
        EXPECT_GT(drawnElsewhere, p.w * 4) << "nothing drawn";
    }
    ExpectNoProblems();
}

// The faces a window writes white words on are dark enough for them: the contrast of white with the face's
// mean colour is at least 4.5 to 1 (the lottery's choice buttons in each look, the chosen one too).
TEST_F(DemoDataLoadTest, WhiteWordsReadOnTheFacesTheyAreWrittenOn) {
    LoadBankFolder("Interface/");
    struct Face {
        std::string what;
        std::string sheet;
        int x, y, w, h;
    };
    const Face faces[] = {{"lottery choice, chosen", "gamble2.shd", 254, 0, 211, 22},
                          {"lottery choice, under the pointer", "gamble2.shd", 254, 22, 211, 22},
                          {"lottery choice, pressed", "gamble2.shd", 254, 44, 211, 22},
                          {"lottery choice", "gamble2.shd", 254, 99, 211, 22}};
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    for (const Face& f : faces) {
        SCOPED_TRACE(f.what);
        std::array<double, 3> sum{};
        for (int y = f.y; y < f.y + f.h; ++y)
            for (int x = f.x; x < f.x + f.w; ++x) {
                const std::array<int, 4> p = Pixel(f.sheet, 0, x, y);
                for (size_t i = 0; i < 3; ++i) sum[i] += p[i];
            }
        const double n = f.w * f.h;
        const double luminance =
            0.2126 * linear(sum[0] / n) + 0.7152 * linear(sum[1] / n) + 0.0722 * linear(sum[2] / n);
        EXPECT_GE((1.0 + 0.05) / (luminance + 0.05), 4.5);
    }
    ExpectNoProblems();
}

}  // namespace
