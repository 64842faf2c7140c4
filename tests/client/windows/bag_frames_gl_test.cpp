#include <gtest/gtest.h>

#include <cstdint>

#include "client/engine/engine_host.h"
#include "client/engine/render_context.h"
#include "tests/client/windows/item_window_gl_fixture.h"

namespace bagframesgltest {
namespace {

using itemwindowgl::Colour;
using itemwindowgl::Looks;
using itemwindowgl::Over;

constexpr Colour kBack{200, 40, 40};
constexpr Colour kFront{20, 60, 230};
constexpr uint8_t kBackAlpha = 200;
constexpr uint8_t kFrontAlpha = 120;

using BagFramesGL = itemwindowgl::ItemWindowGL;

// The bag of the application's window manager with the interface blend on: its back at the bag's own alpha
// and its frame over it show as the two drawn in turn, from one picture made once.
TEST_F(BagFramesGL, TheBagsBackAndFrameShowAsDrawnInTurnFromOnePictureMadeOnce) {
    if (!Screen()) GTEST_SKIP() << "no display for a GL context";
    settings.m_bInterfaceBlend = true;
    // The bank keeps its pictures under lower-case names.
    Picture("carryboximg1.shd", kBack, kBackAlpha);
    Picture("carryboximg2.shd", kFront, kFrontAlpha);
    // The bag cuts its frames from sheets of this size: the frame is their top-left 884 x 1376 pixels.
    for (const char* sheet : {"carryboximg1.shd", "carryboximg2.shd"}) {
        m_bank->m_Textures[sheet]->m_nWidth = 1024;
        m_bank->m_Textures[sheet]->m_nHeight = 2048;
    }
    carry.Create();
    carry.Show();
    if (!main.Families().Inventory().IsCarryBoxOpen()) main.Families().Inventory().ToggleExpand();
    CComposedPictures& pictures = *GetEngineHost().GetRenderContext().Pictures();
    const uint64_t before = pictures.Compositions();

    Draw(carry);
    const FramePairDraw drawn = carry.DrawnFrames();
    ASSERT_EQ(drawn.frames, 2);
    ASSERT_TRUE(drawn.blended);
    for (const CGUIWindow* frame : {drawn.back, drawn.front}) {
        EXPECT_FLOAT_EQ(frame->m_fUL, 0.0f);
        EXPECT_FLOAT_EQ(frame->m_fVT, 1.0f);
        EXPECT_FLOAT_EQ(frame->m_fUR, 884.0f / 1024.0f);
        EXPECT_FLOAT_EQ(frame->m_fVB, (2048.0f - 1376.0f) / 2048.0f);
    }
    // Left of the grid only the two frames cover the bag; the back is drawn at the bag's alpha of 0.7.
    const int32_t left = drawn.back->m_nX + 2, top = drawn.back->m_nY + 2,
                  bottom = drawn.back->m_nY + drawn.back->m_nH - 3;
    const Colour expected = Over(Over({0, 0, 0}, kBack, kBackAlpha * 7 / 10), kFront, kFrontAlpha);
    EXPECT_TRUE(Looks(At(left, top), expected));
    EXPECT_TRUE(Looks(At(left, bottom), expected));
    EXPECT_EQ(pictures.Compositions(), before + 1);

    Draw(carry);
    EXPECT_TRUE(Looks(At(left, bottom), expected));
    EXPECT_EQ(pictures.Compositions(), before + 1) << "the second frame made the picture again";
}

}  // namespace
}  // namespace bagframesgltest
