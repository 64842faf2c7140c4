/*
 * Compares each fixture writer's file with the hand-made layout of the same records, byte by byte.
 * One table holds a row per format: its name, a function that runs the writer, and the expected
 * bytes. The rows are built first, then a single loop runs the writers one after another and stops
 * the whole test at the first difference. Formats whose file has more than one section assemble
 * their expected bytes in a lambda called on the spot.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/client/world/template_layouts.h"
#include "tools/fixtures/rule_template_writer.h"
#include "tools/fixtures/template_writer.h"
#include "tools/fixtures/world_template_writer.h"

namespace {

// The fixture writers put every field where the file has it: a field list with two fields swapped, a
// field of the wrong width or one left out writes other bytes than the laid-out record.
TEST(TemplateLayouts, TheWritersLayEveryRecordOutAsItsFileDoes) {
    using worldtest::FileOfRecords;
    // The writer sits in a function so that it runs inside the loop, under the trace with the
    // format's name. The expected bytes are a plain value, ready before the first writer runs.
    struct Case {
        const char* format;
        std::function<fixtures::ByteWriter()> written;
        fixtures::ByteWriter laidOut;
    } cases[] = {
        {"item", [] { return fixtures::WriteItemTemplates({worldtest::DistinctItem()}); },
         FileOfRecords({worldtest::LaidOutItem()})},
        {"skill",
         [] {
             // Two records, so the count is 2 and the second one has to start exactly where the
             // first ends. The names differ in length, 5 characters and 1, so the records do too.
             return fixtures::WriteSkillTemplates(
                 {worldtest::DistinctSkill(), worldtest::DistinctSkill("x")});
         },
         FileOfRecords({worldtest::LaidOutSkill(), worldtest::LaidOutSkill("x")})},
        {"item option", [] { return fixtures::WriteItemOptions({worldtest::DistinctItemOption()}); },
         FileOfRecords({worldtest::LaidOutItemOption()})},
        {"costume", [] { return fixtures::WriteCostumes({worldtest::DistinctCostume()}); },
         FileOfRecords({worldtest::LaidOutCostume()})},
        {"scroll item", [] { return fixtures::WriteScrollItems({worldtest::DistinctScrollItem()}); },
         FileOfRecords({worldtest::LaidOutScrollItem()})},
        {"avatar client",
         [] { return fixtures::WriteAvtClientTemplates({worldtest::DistinctAvatarClient()}); },
         FileOfRecords({worldtest::LaidOutAvatarClient()})},
        {"avatar class", [] { return fixtures::WriteAvtTemplates({worldtest::DistinctAvatarClass()}); },
         FileOfRecords({worldtest::LaidOutAvatarClass()})},
        {"animation", [] { return fixtures::WriteAniTemplates({worldtest::DistinctAniTemplate()}); },
         FileOfRecords({worldtest::LaidOutAniTemplate()})},
        {"level", [] { return fixtures::WriteLevels({worldtest::DistinctLevel()}); },
         FileOfRecords({worldtest::LaidOutLevel()})},
        {"monster", [] { return fixtures::WriteMonsterTemplates({worldtest::DistinctMonster()}); },
         FileOfRecords({worldtest::LaidOutMonster()})},
        {"monster state", [] { return fixtures::WriteMonStates({worldtest::DistinctMonState()}); },
         FileOfRecords({worldtest::LaidOutMonState()})},
        {"npc item data", [] { return fixtures::WriteNpcItemData({worldtest::DistinctNpcItemData()}); },
         FileOfRecords({worldtest::LaidOutNpcItemData()})},
        {"npc item template",
         [] { return fixtures::WriteNpcItemTemplates({worldtest::DistinctNpcItemTemplate()}); },
         FileOfRecords({worldtest::LaidOutNpcItemTemplate()})},
        {"world path", [] { return fixtures::WriteWorldPaths({worldtest::DistinctWorldPath()}); },
         FileOfRecords({worldtest::LaidOutWorldPath()})},
        {"map name", [] { return fixtures::WriteMapNames({worldtest::DistinctMapName()}); },
         FileOfRecords({worldtest::LaidOutMapName()})},
        {"effect preset", [] { return fixtures::WriteEffectPresets({worldtest::DistinctEffectPreset()}); },
         FileOfRecords({worldtest::LaidOutEffectPreset()})},
        {"restatus", [] { return fixtures::WriteRestatus({worldtest::DistinctRestatus()}); },
         FileOfRecords({worldtest::LaidOutRestatus()})},
        {"pk reset", [] { return fixtures::WritePKResets({worldtest::DistinctPKReset()}); },
         FileOfRecords({worldtest::LaidOutPKReset()})},
        {"gamble", [] { return fixtures::WriteGambleTemplate({worldtest::DistinctGamble()}, {}); },
         [] {
             // The writer takes two lists and writes a section for each. The second list is empty
             // here.
             fixtures::ByteWriter w = FileOfRecords({worldtest::LaidOutGamble()});
             // An empty section is still written, as its four-byte zero count. Without this the
             // expected file would be four bytes short.
             w.I32(0);
             return w;
         }()},
        {"pk template", [] { return fixtures::WritePKTemplates({worldtest::DistinctPKTemplate()}); },
         FileOfRecords({worldtest::LaidOutPKTemplate()})},
        {"client notice", [] { return fixtures::WriteClientNotices({worldtest::DistinctClientNotice()}); },
         FileOfRecords({worldtest::LaidOutClientNotice()})},
        {"jewel mixture", [] { return fixtures::WriteJewelMixtures({worldtest::DistinctJewelMixture()}); },
         FileOfRecords({worldtest::LaidOutJewelMixture()})},
        {"event notice", [] { return fixtures::WriteEventNotices({worldtest::DistinctEventNotice()}); },
         FileOfRecords({worldtest::LaidOutEventNotice()})},
        {"treasure box and short list",
         [] {
             // One file from two kinds of records: the boxes first, then the short lists.
             return fixtures::WriteTreasureTemplate({worldtest::DistinctTreasureBox()},
                                                    {worldtest::DistinctShortList()});
         },
         [] {
             // The first section, with its own count.
             fixtures::ByteWriter w = FileOfRecords({worldtest::LaidOutTreasureBox()});
             // The second section is built as a file of its own to get its count from
             // FileOfRecords.
             const fixtures::ByteWriter lists = FileOfRecords({worldtest::LaidOutShortList()});
             // Appended as raw bytes, count included, because nothing but that count separates the
             // two sections.
             w.Bytes(lists.Data().data(), lists.Size());
             return w;
         }()},
        {"quiz set", [] { return fixtures::WriteQuizSets(worldtest::DistinctQuizSets()); },
         worldtest::LaidOutQuizFile()},
    };
    for (const Case& c : cases) {
        // Names the format in every failure below, as the assertions are the same for all rows.
        SCOPED_TRACE(c.format);
        const fixtures::ByteWriter written = c.written();
        // The sizes have to match before the loop, which indexes both buffers up to the written
        // size. A field of the wrong width, or one left out, already fails here.
        ASSERT_EQ(c.laidOut.Size(), written.Size());
        for (size_t i = 0; i < written.Size(); ++i) {
            // Comparing single bytes gives the offset of the fault, which leads to the field. In
            // the level file bytes 0 to 3 are the count, 4 and 5 the level, 6 to 9 the 70000 and
            // 10 to 13 the 80000, so a difference at byte 8 lies in the second field.
            ASSERT_EQ(c.laidOut.Data()[i], written.Data()[i]) << "first difference at byte " << i;
        }
    }
}

}  // namespace
