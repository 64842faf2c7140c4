/*
 * Checks the GUI buttons by calling them directly, with no drawing: the base button's hit test and
 * states, the push button's look, the image button's animation and the slider's mapping between
 * pixels and values. What a button needs from its surroundings, such as the hovered window, the
 * mouse button or the screen size, is set on the fixture's host before the call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/gui/button.h"
#include "client/gui/console_input.h"
#include "client/gui/slider_button.h"
#include "tests/client/gui/gui_fixture.h"

namespace {

using guitest::GuiTest;

TEST_F(GuiTest, ButtonsHitTestTheirTruncatedFloatRectangle) {
    CButton b;
    // The edges are cut to 10, 20, 50 and 40. Left and top belong to the button, right and bottom
    // do not: x = 10 hits although it is less than 10.7, and x = 50 misses.
    b.m_Rect = RectF{10.7f, 20.2f, 50.9f, 40.0f};
    struct Case {
        int32_t x, y;
        bool in;
    } cases[] = {{10, 20, true}, {50, 20, false}, {49, 39, true}, {49, 40, false}, {9, 25, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(b.HitTest(c.x, c.y), c.in) << c.x << "," << c.y;
        EXPECT_EQ(b.CheckOver(c.x, c.y), c.in);
        EXPECT_EQ(b.m_bFocus, c.in ? 1 : 0);
    }
}

TEST_F(GuiTest, ButtonStatesSetFrameAndClickedFlag) {
    CButton b;
    EXPECT_EQ(b.SetClick(), 2);
    EXPECT_EQ(b.m_nFrame, 2);
    EXPECT_EQ(b.m_nClicked, 1);
    EXPECT_EQ(b.SetOver(), 1);
    EXPECT_EQ(b.m_nClicked, 1);  // over keeps the click
    EXPECT_EQ(b.SetNormal(), 0);
    EXPECT_EQ(b.m_nFrame, 0);
    EXPECT_EQ(b.m_nClicked, 0);
}

TEST_F(GuiTest, FocusModesSwitchTheInputLinesFilter) {
    CConsoleInput input;
    host.input = &input;
    CButton b;
    // Mode 100 turns the digits-only filter on and 101 turns it off; another mode such as 7 leaves
    // it as it was. Giving up focus with mode 100 does not turn it on.
    b.SetFocus(true, 100);
    EXPECT_EQ(input.m_bDigitsOnly, 1);
    b.SetFocus(true, 7);
    EXPECT_EQ(input.m_bDigitsOnly, 1);
    b.SetFocus(true, 101);
    EXPECT_EQ(input.m_bDigitsOnly, 0);
    b.SetFocus(false, 100);
    EXPECT_EQ(input.m_bDigitsOnly, 0);
    EXPECT_FALSE(b.HasFocus());
}

TEST_F(GuiTest, PushButtonLookFollowsHoverPressAndTheOwnerWindow) {
    CLogInButton b;
    b.SetRect(100, 100, 50, 20);
    struct Case {
        int32_t owner, hover;
        int32_t x, y;
        bool down;
        int32_t look;
    } cases[] = {
        {-1, 3, 120, 110, false, CLogInButton::kOver},    // any owner: over
        {-1, 3, 120, 110, true, CLogInButton::kPressed},  // held: pressed
        {-1, 3, 10, 10, true, CLogInButton::kNormal},     // outside
        {8, 5, 120, 110, false, CLogInButton::kNormal},   // another window under the mouse
        {8, 8, 120, 110, true, CLogInButton::kPressed},   // its own window under the mouse
    };
    for (const Case& c : cases) {
        b.SetOwnerID(c.owner);
        host.m_State.hoverWindowID = c.hover;
        host.m_State.leftButtonDown = c.down;
        EXPECT_EQ(b.LookFor(c.x, c.y), c.look) << c.owner << " " << c.hover << " " << c.x;
    }
}

TEST_F(GuiTest, ImageButtonRefusesIndicesPastTenAndAnimatesWithItsDelay) {
    CImageButton b;
    b.m_nImageTexWidth = 100;
    b.m_nImageTexHeight = 100;
    // Indices 10 and -1 are both outside the table, so the highest index stays 0.
    b.SetImageRect(10, 0, 0, 10, 10);
    b.SetImageRect(-1, 0, 0, 10, 10);
    EXPECT_EQ(b.m_nMaxIndex, 0);
    for (int i = 0; i <= 3; ++i) b.SetImageRect(i, i * 10, 0, 10, 10);
    EXPECT_EQ(b.m_nMaxIndex, 3);
    // Pixels become texture coordinates by dividing by the image size: 20 / 100.
    EXPECT_FLOAT_EQ(b.m_fL[2], 0.2f);

    b.SetDelay(2);
    std::vector<int32_t> shown;
    for (int i = 0; i < 13; ++i) shown.push_back(b.AdvanceAnimation());
    // A delay of 2 means two extra calls on the same image, so each is shown three times before
    // the next, and image 3 is followed by 0.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0}));
}

class Slider : public GuiTest {
protected:
    Slider() {
        slider.SetRange(0, 100);
        slider.SetRect(100, 50, 200, 10);
        slider.SetListener([this](float v) { told.push_back(v); });
    }
    CSliderButton slider;
    std::vector<float> told;
};

TEST_F(Slider, TheTrackMapsXToTheRangeAndClampsPastItsEnds) {
    // The track runs from 100 to 300 with a margin of 10 at both ends, so the knob moves between
    // 110 and 290. At x = 200 it is 90 of 180 pixels along, which gives 50.
    struct Case {
        int32_t x;
        float value;
        int32_t knob;
    } cases[] = {{110, 0, 110}, {290, 100, 290}, {50, 0, 110}, {400, 100, 290}, {200, 50, 200}};
    for (const Case& c : cases) {
        slider.SetValueFromX(c.x);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.value) << c.x;
        EXPECT_EQ(slider.m_nKnobX, c.knob) << c.x;
    }
    // Clamped positions are reported to the listener as well.
    EXPECT_EQ(told.size(), 5u);
}

TEST_F(Slider, SetValueClampsWithoutTellingTheListener) {
    slider.SetValue(-5);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0);
    slider.SetValue(500);
    EXPECT_FLOAT_EQ(slider.GetValue(), 100);
    slider.SetValue(37.9f);
    EXPECT_TRUE(told.empty());
    slider.SetName("Volume");
    // The label cuts the fraction off and does not round: 37.9 shows as 37.
    EXPECT_EQ(slider.LabelText(), "Volume: 37");
}

TEST_F(Slider, DraggingWorksOnlyWhileOverAndHeld) {
    // The focus flag stands for the mouse being over the slider; without it Drag changes nothing.
    slider.m_bFocus = 0;
    slider.Drag(200);
    EXPECT_TRUE(told.empty());
    slider.m_bFocus = 1;
    slider.Drag(200);
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(Slider, AnEmptyRangeOrTrackNeverDividesByZero) {
    CSliderButton s;
    s.SetRange(5, 5);
    s.SetRect(0, 0, 200, 10);
    s.SetValue(5);
    // With no range to divide by, the knob rests at the left margin.
    EXPECT_EQ(s.m_nKnobX, 10);
    s.SetValueFromX(100);
    EXPECT_FLOAT_EQ(s.GetValue(), 5);
    // A track no wider than its margins.
    CSliderButton narrow;
    narrow.SetRange(0, 10);
    // A width of 20 less two margins of 10 leaves a track of zero pixels, so the value falls back
    // to the start of the range.
    narrow.SetRect(0, 0, 20, 10);
    narrow.SetValueFromX(15);
    EXPECT_FLOAT_EQ(narrow.GetValue(), 0);
    EXPECT_EQ(narrow.m_nKnobX, 10);
}

TEST_F(Slider, TheKnobSizesFollowTheScale) {
    host.SetScreen(1920, 1080);
    // The rectangle is set again after the screen change, and the sizes are read after that. The
    // margin is now 15 where the tests above have 10.
    slider.SetRect(100, 50, 200, 10);
    EXPECT_EQ(slider.m_nKnobHalf, 6);
    EXPECT_EQ(slider.m_nKnobOverhang, 5);
    EXPECT_EQ(slider.m_nMargin, 15);
}

}  // namespace
