// Which texture bank the widgets of the running application find their pictures in.
#include <gtest/gtest.h>

#include "client/app/corvane.h"
#include "client/gui/button.h"
#include "client/gui/gui_host.h"
#include "client/world/game_data.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/engine/texture_test_support.h"

namespace {

using clienttest::AppTest;

// The server selection and login lay themselves out before the avatar screen (and its bank) exists, and
// the in-game windows after it is gone: their pictures are the game data's, which must reach the widgets
// in every state.
TEST_F(AppTest, WidgetsBindTheGameDataPicturesWithOrWithoutTheAvatarScreen) {
    CTextureBank& bank = GetGameData().GetTextureBank();
    bank.m_Textures["probe.shd"] = texturetest::MakeSolidTexture4x4(10, 20, 30);
    const uint32_t probe = bank.Find("probe.shd")->GetTexID(0);
    ASSERT_NE(probe, 0u);

    EXPECT_EQ(GetGUIHost().GameTextureBank(), &bank);
    for (const bool avatarScreen : {false, true}) {
        if (avatarScreen) m_app->CreateAvtSelect();
        ASSERT_EQ(GetGUIHost().FrontEndTextureBank() != nullptr, avatarScreen);
        CGUIWindow panel;
        EXPECT_TRUE(panel.SetTexID("probe.shd")) << avatarScreen;
        EXPECT_EQ(panel.m_TexID[0], probe) << avatarScreen;
        CLogInButton button;
        EXPECT_TRUE(button.SetTexID("probe.shd")) << avatarScreen;
        EXPECT_EQ(button.m_nTexture, probe) << avatarScreen;
        EXPECT_FALSE(panel.SetTexID("missing.shd"));
    }
    m_app->DeleteAvtSelectPtr();
    EXPECT_EQ(GetGUIHost().FrontEndTextureBank(), nullptr);
    CGUIWindow later;
    EXPECT_TRUE(later.SetTexID("probe.shd"));
}

}  // namespace
