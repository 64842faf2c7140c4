#pragma once

#include <string>
#include <vector>

#include "tools/fixtures/byte_writer.h"
#include "tools/fixtures/effect_template_writer.h"
#include "tools/fixtures/rule_template_writer.h"
#include "tools/fixtures/template_writer.h"
#include "tools/fixtures/world_template_writer.h"

// Records of the template files with every field a value of its own, and the same records laid out by
// hand, field by field in file order, as the files hold them. The client's loaders and the fixture writers
// both walk one field list per format (client/base/formats); these layouts are the check of that list
// against the format: a field out of place makes the writer's bytes differ from the laid-out ones and the
// loader read the laid-out bytes into the wrong member.
namespace worldtest {

fixtures::ItemTemplateSpec DistinctItem();
/// DistinctItem() as its record's bytes.
fixtures::ByteWriter LaidOutItem();

/// A skill with the given name and every other field a value of its own.
fixtures::SkillTemplateSpec DistinctSkill(const std::string& name = "Slash");
fixtures::ByteWriter LaidOutSkill(const std::string& name = "Slash");

fixtures::ItemOptionSpec DistinctItemOption();
fixtures::ByteWriter LaidOutItemOption();
fixtures::CostumeSpec DistinctCostume();
fixtures::ByteWriter LaidOutCostume();
fixtures::ScrollItemSpec DistinctScrollItem();
fixtures::ByteWriter LaidOutScrollItem();

fixtures::AvtClientTemplateSpec DistinctAvatarClient();
fixtures::ByteWriter LaidOutAvatarClient();

/// An avatar class whose id is above 16 bits, every value distinct.
fixtures::AvtTemplateSpec DistinctAvatarClass();
fixtures::ByteWriter LaidOutAvatarClass();

/// An animation template with an effect text of two entries.
fixtures::AniTemplateSpec DistinctAniTemplate();
fixtures::ByteWriter LaidOutAniTemplate();

/// Level -3 with values beyond 16 bits.
fixtures::LevelSpec DistinctLevel();
fixtures::ByteWriter LaidOutLevel();

/// A monster whose id is above 16 bits, and a monster state record.
fixtures::MonsterTemplateSpec DistinctMonster();
fixtures::ByteWriter LaidOutMonster();
fixtures::MonStateSpec DistinctMonState();
fixtures::ByteWriter LaidOutMonState();

/// An NPC with two pairs; its item template with every list filled, the warps two.
fixtures::NpcItemDataSpec DistinctNpcItemData();
fixtures::ByteWriter LaidOutNpcItemData();
fixtures::NpcItemTemplateSpec DistinctNpcItemTemplate();
fixtures::ByteWriter LaidOutNpcItemTemplate();

/// Three quiz sets: the first with two questions whose four answer lists are filled or empty, the second
/// of the same id, the third empty; and their whole file laid out.
std::vector<fixtures::QuizSetSpec> DistinctQuizSets();
fixtures::ByteWriter LaidOutQuizFile();

/// One record's bytes as its writer lays it out.
template <class Spec>
fixtures::ByteWriter WrittenRecord(const Spec& record) {
    fixtures::ByteWriter w;
    WriteRecord(w, record);
    return w;
}

/// A one-section file of the given records' bytes: the int32 count, then the records.
fixtures::ByteWriter FileOfRecords(std::initializer_list<fixtures::ByteWriter> records);

/// A world above 16 bits with every path distinct.
fixtures::WorldPathSpec DistinctWorldPath();
fixtures::ByteWriter LaidOutWorldPath();
/// A world above 16 bits and its name, short of the field's 30 bytes.
fixtures::MapNameSpec DistinctMapName();
fixtures::ByteWriter LaidOutMapName();

/// An effect preset above 16 bits in its id and wide values, every number distinct, the first a float.
fixtures::EffectPresetSpec DistinctEffectPreset();
fixtures::ByteWriter LaidOutEffectPreset();

/// Rule records with values above 16 bits where the field is wide, every value distinct.
fixtures::RestatusSpec DistinctRestatus();
fixtures::ByteWriter LaidOutRestatus();
fixtures::PKResetSpec DistinctPKReset();
fixtures::ByteWriter LaidOutPKReset();
fixtures::GambleSpec DistinctGamble();
fixtures::ByteWriter LaidOutGamble();

/// A PK rank below zero, its colours and factors distinct.
fixtures::PKTemplateSpec DistinctPKTemplate();
fixtures::ByteWriter LaidOutPKTemplate();
/// A notice with its ten values distinct.
fixtures::ClientNoticeSpec DistinctClientNotice();
fixtures::ByteWriter LaidOutClientNotice();
/// A jewel recipe with values above 16 bits where the field is wide, every value distinct.
fixtures::JewelMixtureSpec DistinctJewelMixture();
fixtures::ByteWriter LaidOutJewelMixture();
/// An event notice with its values and two texts distinct.
fixtures::EventNoticeSpec DistinctEventNotice();
fixtures::ByteWriter LaidOutEventNotice();
/// A treasure box with values above 16 bits where the field is wide, every value distinct, and a list of
/// three values.
fixtures::TreasureBoxSpec DistinctTreasureBox();
fixtures::ByteWriter LaidOutTreasureBox();
fixtures::ShortListSpec DistinctShortList();
fixtures::ByteWriter LaidOutShortList();

}  // namespace worldtest
