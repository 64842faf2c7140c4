/*
 * Checks that system messages from the session code reach the message list the player sees, with
 * the right colours. The test enters a playing world, builds the windows, then sends one line
 * through the information handler and one through the session host. The windows must come first,
 * as the list has to be open to show the lines.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "client/app/simple_engine.h"
#include "client/base/rgba.h"
#include "client/gui/gui_window_id.h"
#include "client/gui/info_box.h"
#include "client/session/game_client.h"
#include "client/session/priv_messages.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "netlib/cstring.h"
#include "tests/client/app/app_fixture.h"

namespace {

/// The handlers' system message lines in a playing world, without a window.
class InfoLineAppTest : public clienttest::AppTest {
protected:
    InfoLineAppTest() : AppTest(Display::kNone) {}
};

TEST_F(InfoLineAppTest, HandlerLinesReachTheOpenMessageListWithTheirColours) {
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    CSimpleEngine& engine = m_app->GameScreen();
    GUI_MainGame& main = engine.GetMainGame();
    // The scene start's window set-up; the rest of the scene start needs the game's resources.
    main.InitWindows();
    EXPECT_EQ(&main.Window(WINDOW_INFOBOX), &engine.m_InfoBox) << "the window manager creates and draws it";
    EXPECT_TRUE(main.IsShown(WINDOW_INFOBOX));
    CInfoBox& box = engine.GetInfoBox();
    // Starting empty fixes the indexes used below: the handler's line is 0 and the host's is 1.
    ASSERT_EQ(box.GetLineCount(), 0u);

    uint8_t kind = 0;
    CString text("Double drops");
    EXPECT_EQ(GetGameClient().SC_Information(kind, text), GS_SUCCESS);
    ASSERT_EQ(box.GetLineCount(), 1u);
    EXPECT_EQ(box.GetLine(0).text, "Double drops");
    EXPECT_EQ(box.GetLine(0).color, (Rgba{255, 255, 255, 255}))
        << "a line without a colour of its own is drawn white, not transparent black";

    // This line brings its own colour, which must not be replaced by the white default.
    GetSessionHost().AddInfoLine(0, "You obtain 5 Dien.", Rgba{155, 214, 165, 255});
    ASSERT_EQ(box.GetLineCount(), 2u);
    EXPECT_EQ(box.GetLine(1).color, (Rgba{155, 214, 165, 255}));
    // Stops the test before back() could be called on an empty list.
    ASSERT_EQ(box.ShownLines().size(), 2u);
    EXPECT_EQ(box.ShownLines().back()->text, "You obtain 5 Dien.");
}

}  // namespace
