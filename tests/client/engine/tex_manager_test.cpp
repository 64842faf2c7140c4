/*
 * Runs the texture manager against a small real file in the fixture's directory. A name passes
 * through GetTexture, which either returns the entry already held or loads the file under the set
 * path into a new slot. The tests count generated texture names and used slots to tell a reuse
 * from a load, then fill the slots to see what a further name gets.
 */
#include <gtest/gtest.h>

#include "client/engine/tex_manager.h"
#include "tests/client/engine/texture_test_support.h"
#include "tools/fixtures/shd_writer.h"

namespace {

class TexManagerTest : public texturetest::TextureEnv {
protected:
    void SetUp() override {
        TextureEnv::SetUp();
        Write("EffectTex/fire01.shd",
              fixtures::WriteShd("SHD01", {fixtures::EncodeTga(fixtures::RawImage::Pattern(2, 2, 3))}));
        manager.SetPath("EffectTex/");
    }
    void TearDown() override {
        // The member manager is destroyed only after TearDown, so its textures are let go here,
        // before the base fixture is taken down.
        manager.Clear();
        TextureEnv::TearDown();
    }
    CTexManager manager;
};

TEST_F(TexManagerTest, SameNameLoadsOnceOtherCaseIsAnotherEntry) {
    CTexture* first = manager.GetTexture("fire01.shd");
    EXPECT_EQ(first->GetFrameCount(), 1);
    EXPECT_EQ(manager.GetTexture("fire01.shd"), first);
    EXPECT_EQ(uploader.generated, 1);
    CTexture* upper = manager.GetTexture("Fire01.shd");
    EXPECT_NE(upper, first);
    EXPECT_EQ(upper->GetFrameCount(), 1);  // the lower-cased path loads the same file again
    EXPECT_EQ(upper->GetName(), "Fire01.shd");
    EXPECT_EQ(manager.GetCount(), 2);
}

TEST_F(TexManagerTest, MissingFileTakesASlotAndIsNotRetried) {
    CTexture* missing = manager.GetTexture("missing.shd");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetFrameCount(), 0);
    EXPECT_EQ(manager.GetTexture("missing.shd"), missing);
    EXPECT_EQ(manager.GetCount(), 1);
    manager.Clear();
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(manager.GetPath(), "");
}

TEST_F(TexManagerTest, NameBeyondTheLastSlotIsRefusedCleanly) {
    // None of these files exist; a failed load takes a slot too, so the names alone fill the
    // manager.
    for (int i = 0; i < CTexManager::kSlotCount; ++i) manager.GetTexture("t" + std::to_string(i) + ".shd");
    EXPECT_EQ(manager.GetCount(), CTexManager::kSlotCount);
    CTexture* refused = manager.GetTexture("fire01.shd");
    // A refused name still yields a texture, one without frames, rather than null.
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->GetFrameCount(), 0);
    EXPECT_EQ(manager.GetCount(), CTexManager::kSlotCount);
    EXPECT_TRUE(host.Traced("texture manager full"));
    EXPECT_NE(manager.GetTexture("t5.shd"), refused);  // names already held are still found
}

}  // namespace
