/*
 * Exercises the bank that fills itself from folders of texture files and packs. A folder is
 * scanned into a queue, the queue is worked off one file at a time or in one go by LoadFolder, and
 * the textures are then looked up by lower-cased name. The tests write files into the fixture's
 * directory, load them, and judge the outcome by lookups, counts and the lines the host has
 * traced. Picture widths serve as marks that tell which of several files a name ended up with.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/engine/texture_bank.h"
#include "tests/client/engine/texture_test_support.h"
#include "tools/fixtures/pack_writer.h"
#include "tools/fixtures/shd_writer.h"

namespace {

using fixtures::RawImage;

// Height and channels are fixed; tests vary the width so that GetWidth(0) reveals the source of a
// texture, and the seed so that the pixels differ.
std::string Frame(int w, uint32_t seed = 1) {
    return fixtures::EncodeTga(RawImage::Pattern(w, 2, 3, seed));
}
std::string Shd(int w, uint32_t seed = 1) {
    return fixtures::WriteShd("SHD01", {Frame(w, seed)});
}

class TextureBankTest : public texturetest::TextureEnv {};

TEST_F(TextureBankTest, StepLoadingReportsQuartersForThreeFiles) {
    Write("Interface/a.shd", Shd(2));
    Write("Interface/b.shd", Shd(4));
    Write("Interface/c.shd", Shd(6));
    CTextureBank bank;
    // QueueStateFolder takes no folder: the host's load phase selects it, so the phase must be set
    // before the call.
    host.loadPhase = ETextureLoadPhase::Interface;
    ASSERT_TRUE(bank.QueueStateFolder());
    EXPECT_EQ(bank.GetQueueLength(), 3u);
    std::vector<int> steps;
    // Progress counts one step more than there are files: with three, step i reports 100 * i / 4.
    // The third file is loaded at 75, and a fourth call is needed to reach 100.
    for (int i = 0; i < 4; ++i) steps.push_back(bank.StepLoading());
    EXPECT_EQ(steps, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(bank.GetTextureCount(), 3u);
    EXPECT_EQ(bank.GetQueueLength(), 0u);
    // The index in the line counts from zero, so the third of three files is 2/3.
    EXPECT_TRUE(host.Traced("[2/3]:Interface/c.shd has been loaded."));

    host.loadPhase = ETextureLoadPhase::None;
    // Outside a loading phase a step reports 0, not the 100 of a finished queue.
    EXPECT_EQ(bank.StepLoading(), 0);
}

TEST_F(TextureBankTest, NamesAreLowerCasedAndTheFirstOfTwoWins) {
    Write("Texture/a/Wall.shd", Shd(2, 1));
    Write("Texture/b/Wall.shd", Shd(4, 2));
    Write("Texture/.hidden/secret.shd", Shd(2));
    Write("Texture/ui/button.shd", Shd(2));
    Write("Texture/ui/upper.SHD", Shd(2));  // the loader's endings are case-sensitive
    Write("Texture/ui/notes.txt", "x");
    CTextureBank bank;
    bank.LoadFolder("Texture/");
    // Six files leave two textures: the second Wall.shd is a duplicate name, and the hidden
    // folder, the upper-case ending and the text file are passed over.
    EXPECT_EQ(bank.GetTextureCount(), 2u);
    CTexture* wall = bank.Find("WALL.SHD");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetWidth(0), 2);  // "a" is scanned before "b"
    EXPECT_NE(bank.Find("button.shd"), nullptr);
    EXPECT_EQ(bank.Find("secret.shd"), nullptr);
    EXPECT_EQ(bank.Find("upper.shd"), nullptr);
    // An unknown name gives -1, not 0, so callers must compare with -1 to notice a miss.
    EXPECT_EQ(bank.GetTexID("unknown.shd"), -1);
    EXPECT_EQ(bank.GetTexID("wall.shd"), static_cast<int32_t>(wall->GetTexID(0)));
    EXPECT_TRUE(host.Traced("[unknown.shd] could not be found."));
}

TEST_F(TextureBankTest, MissingFolderAndTooManyFilesAreLoggedAndLoadingGoesOn) {
    CTextureBank bank;
    EXPECT_FALSE(bank.QueueFolder("Nowhere/"));
    EXPECT_TRUE(host.Traced("texture folder Nowhere/ is missing"));
    // With nothing queued, a step reports 100 at once, so a loop waiting for 100 ends even when
    // the folder is missing.
    EXPECT_EQ(bank.LoadNextFile(), 100);

    const std::string empty = "";
    // The bound is inclusive on purpose: it writes one file more than the queue can take.
    for (size_t i = 0; i <= CTextureBank::kMaxQueuedFiles; ++i)
        dir.Write("game/Many/f" + std::to_string(i) + ".shd", empty);
    platform::paths::InvalidateListings();
    // False here does not mean an empty queue: the files up to the limit stay queued and can still
    // be loaded.
    EXPECT_FALSE(bank.QueueFolder("Many/"));
    EXPECT_EQ(bank.GetQueueLength(), CTextureBank::kMaxQueuedFiles);
    EXPECT_TRUE(host.Traced("more than 2048 texture files"));
}

TEST_F(TextureBankTest, Shm01EntriesRegisterWithShdAppendedAndDuplicatesAreReadPast) {
    Write("Texture/icon.shd", Shd(2, 1));
    // "Icon" becomes icon.shd and meets the single file queued before the pack. Its bytes must
    // still be consumed, or the reader would not stand at "sword". The entry that is no image is
    // likewise passed over, and "shield" behind it loads.
    Write("Texture/pack.shm", fixtures::WriteShm01({{"Icon", Frame(4, 2), ""},
                                                    {"sword", Frame(6, 3), ""},
                                                    {"broken", "not an image", ""},
                                                    {"shield", Frame(8, 4), ""}}));
    CTextureBank bank;
    bank.LoadFolder("Texture/");
    ASSERT_NE(bank.Find("icon.shd"), nullptr);
    EXPECT_EQ(bank.Find("icon.shd")->GetWidth(0), 2);  // the single file came first
    ASSERT_NE(bank.Find("sword.shd"), nullptr);
    EXPECT_EQ(bank.Find("sword.shd")->GetWidth(0), 6);
    EXPECT_EQ(bank.Find("broken.shd"), nullptr);
    ASSERT_NE(bank.Find("shield.shd"), nullptr);
    EXPECT_EQ(bank.Find("shield.shd")->GetWidth(0), 8);
    EXPECT_TRUE(host.Traced(" Duplicate texture file [icon.shd]."));
}

// A folder loaded after another must load only its own files: a queue left behind would be walked again from
// its start, logging every pack entry of the first folder as a duplicate and leaving the second half-loaded.
TEST_F(TextureBankTest, EachFolderLoadsOnlyItsOwnFiles) {
    Write("First/a.shd", Shd(2, 1));
    Write("First/pack.shm", fixtures::WriteShm01({{"sword", Frame(6, 3), ""}}));
    Write("Second/b.shd", Shd(4, 2));
    Write("Second/c.shd", Shd(8, 3));
    // Counts load messages that mention the path; a file walked twice would give 2 where the cases
    // below expect 1.
    const auto loadsOf = [this](const std::string& path) {
        int n = 0;
        for (const std::string& line : host.traces)
            if (line.find(path) != std::string::npos && line.find("has been loaded") != std::string::npos)
                ++n;
        return n;
    };

    struct Case {
        const char* name;
        std::function<void(CTextureBank&)> second;
    };
    const Case cases[] = {
        {"LoadFolder", [](CTextureBank& bank) { bank.LoadFolder("Second/"); }},
        {"QueueFolder and steps",
         [](CTextureBank& bank) {
             ASSERT_TRUE(bank.QueueFolder("Second/"));
             EXPECT_EQ(bank.GetQueueLength(), 2u);
             std::vector<int> steps;
             for (int i = 0; i < 3; ++i) steps.push_back(bank.LoadNextFile());
             // Two files make three steps, with whole-number division: 100 / 3 = 33, 200 / 3 = 66,
             // then 100.
             EXPECT_EQ(steps, (std::vector<int>{33, 66, 100}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host outlives the single case, so its lines must be dropped or the second case would
        // count the loads of the first.
        host.traces.clear();
        CTextureBank bank;
        bank.LoadFolder("First/");
        EXPECT_EQ(bank.GetQueueLength(), 0u);
        c.second(bank);
        EXPECT_EQ(bank.GetQueueLength(), 0u);
        // The four are a and sword from the first folder, b and c from the second; loading another
        // folder adds to the bank and does not replace it.
        EXPECT_EQ(bank.GetTextureCount(), 4u);
        ASSERT_NE(bank.Find("c.shd"), nullptr);
        EXPECT_EQ(bank.Find("c.shd")->GetWidth(0), 8);
        EXPECT_EQ(loadsOf("First/pack.shm"), 1);
        EXPECT_EQ(loadsOf("First/a.shd"), 1);
        EXPECT_EQ(loadsOf("Second/b.shd"), 1);
        EXPECT_FALSE(host.Traced("Duplicate texture file"));
    }
}

TEST_F(TextureBankTest, DamagedPackKeepsWhatCameBefore) {
    fixtures::ByteWriter w;
    // The pack announces three entries. The first is whole, the second claims a name of 300 bytes,
    // and nothing from there on is registered.
    w.Bytes("SHM01").I32(3).String("first").String(Frame(2)).I32(300).Bytes(std::string(300, 'n'));
    Write("Texture/long.shm", w.Str());
    fixtures::ByteWriter cut;
    // The second image claims 1000 bytes but five follow, so "two" is dropped while "one" stays.
    cut.Bytes("SHM01").I32(2).String("one").String(Frame(2)).String("two").I32(1000).Bytes("short");
    Write("Texture/cut.shm", cut.Str());
    Write("Texture/scrambled.shm", std::string("SHM02") + std::string(40, 'x'));
    CTextureBank bank;
    bank.LoadFolder("Texture/");
    EXPECT_NE(bank.Find("first.shd"), nullptr);
    EXPECT_NE(bank.Find("one.shd"), nullptr);
    // One texture from each of the two damaged packs; the SHM02 file adds none.
    EXPECT_EQ(bank.GetTextureCount(), 2u);
    EXPECT_TRUE(host.Traced("scrambled pack SHM02 is not supported"));
    EXPECT_TRUE(host.Traced("cut.shm :not load texture.!"));
}

TEST_F(TextureBankTest, GghPackRegistersTexturesAndStaffNamesAfterTheCheck) {
    const std::string pack =
        fixtures::WriteGgh({{"Logo.shd", Frame(4), "ignored text"}, {"plain", Frame(2), ""}},
                           {{1, "Alda"}, {2, "Brin"}, {0, "Cato"}, {2, "Alda"}});
    // This content is no pack. The textures found below can only come from what onCheck writes
    // over it, which shows that the check runs before the read.
    Write("Texture/sub/Staff.GGH", "outdated");
    Write("Texture/sub/lower.ggh", pack);  // ending compared case-sensitively: never loaded
    // The checker brings the pack up to date before it is read.
    host.onCheck = [&](const std::string&) { Write("Texture/sub/Staff.GGH", pack); };
    CTextureBank bank;
    bank.LoadFolder("Texture/");
    // The folder part is passed on in upper case while the file name keeps its own. There is a
    // single check, so lower.ggh is not even checked.
    EXPECT_EQ(host.checked, (std::vector<std::string>{"TEXTURE/SUB/Staff.GGH"}));
    ASSERT_NE(bank.Find("logo.shd"), nullptr);
    // Unlike an SHM01 entry, a name from this kind of pack gets no .shd appended; it is just
    // lower-cased.
    ASSERT_NE(bank.Find("PLAIN"), nullptr);
    EXPECT_EQ(bank.GetTextureCount(), 2u);
    ASSERT_NE(bank.FindStaffName("Alda[GM]"), nullptr);
    // The lookup key is the name plus a suffix chosen by type: 1 gives [GM], 2 gives [HELPER], 0
    // gives none. Alda is listed with types 1 and 2 and so has two keys, while m_strName keeps the
    // bare name.
    EXPECT_EQ(bank.FindStaffName("Alda[GM]")->m_nType, 1);
    ASSERT_NE(bank.FindStaffName("Brin[HELPER]"), nullptr);
    EXPECT_EQ(bank.FindStaffName("Brin[HELPER]")->m_strName, "Brin");
    EXPECT_NE(bank.FindStaffName("Cato"), nullptr);
    EXPECT_NE(bank.FindStaffName("Alda[HELPER]"), nullptr);
    // A staff member with a suffix is not found by the bare name.
    EXPECT_EQ(bank.FindStaffName("Brin"), nullptr);
}

TEST_F(TextureBankTest, GghNameLongerThanAllowedStopsThePack) {
    fixtures::ByteWriter w;
    // The frame behind the overlong name is sound, so an empty bank shows that reading stopped at
    // the name.
    w.Zeros(21).I32(1).I32(255).Bytes(std::string(256, 'a')).String("").String(Frame(2));
    Write("Texture/bad.GGH", w.Str());
    CTextureBank bank;
    bank.LoadFolder("Texture/");
    EXPECT_EQ(bank.GetTextureCount(), 0u);
    EXPECT_TRUE(host.Traced("bad.GGH :not load ggh.!"));
}

// The interface folder's pictures are drawn at their own size or stretched and are built flat; everything
// else keeps its mip-maps. Single files and pack entries alike, and an image built on its first bind too.
TEST_F(TextureBankTest, InterfacePicturesAreBuiltFlatAndTheRestMipmapped) {
    Write("Interface/frame.shd", Shd(2, 1));
    Write("Interface/sub/icons.shm", fixtures::WriteShm01({{"slot", Frame(4, 2), ""}}));
    Write("Interface/sub/Staff.GGH", fixtures::WriteGgh({{"badge.shd", Frame(6, 3), ""}}, {}));
    Write("Texture/wall.shd", Shd(2, 4));
    Write("Texture/sub/pack.shm", fixtures::WriteShm01({{"stone", Frame(4, 5), ""}}));
    Write("Texture/sub/Ground.GGH", fixtures::WriteGgh({{"grass.shd", Frame(6, 6), ""}}, {}));
    // A folder merely named like the interface's is not it.
    Write("Texture/Interface/floor.shd", Shd(2, 7));
    const struct {
        const char* name;
        TextureSampling sampling;
    } cases[] = {{"frame.shd", TextureSampling::Flat},      {"slot.shd", TextureSampling::Flat},
                 {"badge.shd", TextureSampling::Flat},      {"wall.shd", TextureSampling::Mipmapped},
                 {"stone.shd", TextureSampling::Mipmapped}, {"grass.shd", TextureSampling::Mipmapped},
                 {"floor.shd", TextureSampling::Mipmapped}};
    // The sampling choice must survive both routes: with AtLoad the image is uploaded during
    // LoadFolder, with OnFirstBind it has to be remembered until Bind.
    for (const TextureDecoding decoding : {TextureDecoding::AtLoad, TextureDecoding::OnFirstBind}) {
        uploader.Context().SetTextureDecoding(decoding);
        // Images recorded in the first round would otherwise still be there in the second and
        // could be taken for its own.
        uploader.images.clear();
        CTextureBank bank;
        for (const char* folder : {"Interface/", "Texture/"}) bank.LoadFolder(folder);
        for (const auto& c : cases) {
            CTexture* texture = bank.Find(c.name);
            ASSERT_NE(texture, nullptr) << c.name;
            // Under OnFirstBind this call is what creates the image looked up next; without it the
            // search would find nothing.
            EXPECT_TRUE(texture->Bind(0)) << c.name;
            const auto image = uploader.images.find(texture->GetTexID(0));
            ASSERT_NE(image, uploader.images.end()) << c.name << " " << static_cast<int>(decoding);
            EXPECT_EQ(image->second.sampling, c.sampling) << c.name << " " << static_cast<int>(decoding);
        }
    }
}

}  // namespace
