/*
 * Drives the option window through a fake host and checks what becomes of the user's edits.
 * Opening copies the live settings, the pages edit that copy, and Apply writes it out and makes it
 * the live record, while closing drops it. The volume sliders and the rich-presence switch also
 * act on the game at once, before either ending. The other tests cover when the window may open,
 * its hit areas and scaled layout, writing into a real config.ini, and clicks that arrive through
 * the window manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/fx/sound_admin.h"
#include "client/windows/gui_main_game.h"
#include "option_fixture.h"
#include "platform/ini.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/client_folders.h"
#include "tests/support/neutral_hosts.h"

namespace guitest {
namespace {

using Step = std::function<void(OptionTest&)>;
using Check = std::function<void(const CConfigSettings&)>;

// How the edits end: Apply, the close button, or a close from outside (Esc, the hot key).
enum class Ending { Apply, CloseButton, CloseFromOutside };

// One row of the table below: an edit, the way the window is then left, and what must hold
// afterwards.
struct EndCase {
    const char* name;
    // Takes the fixture as a parameter, so the table's lambdas need no capture.
    Step edit;
    Ending ending;
    /// Checks the written file (Apply) or the unchanged live record (closing).
    Check check;
    // The exact calls expected on the game objects, in order, with the tool bar's left out; an
    // empty list means that none may happen.
    std::vector<std::string> calls;
};

// Adds a common way to end an edit and a filtered view of the host's calls, so that one loop can
// run cases with different endings.
class OptionApplyTest : public OptionTest {
protected:
    // Apply and the close button are reached by clicks at their places, so those two endings also
    // test the window's click routing; the third calls Close directly, as no control is involved.
    void End(Ending ending) {
        switch (ending) {
            case Ending::Apply:
                Click(option.m_Apply);
                break;
            case Ending::CloseButton:
                Click(option.m_Close);
                break;
            case Ending::CloseFromOutside:
                option.Close(false);
                break;
        }
    }
    // The calls to the game objects, without the tool bar's button looks.
    std::vector<std::string> GameCalls() const {
        std::vector<std::string> out;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // "tool button pressed" and "tool button normal" are both dropped, and the rest keep their
        // order.
        for (const std::string& c : optionHost.calls)
            if (c.rfind("tool button", 0) != 0) out.push_back(c);
        return out;
    }
};

// Each case starts from a reset host, edits, leaves the window, and then compares the written
// record, the live record and the calls. The last step opens the window again to show that a
// dropped edit does not survive in the copy.
TEST_F(OptionApplyTest, ApplyWritesTheEditsAndClosingLeavesEverything) {
    const EndCase cases[] = {
        {"shadow off on the graphics page, applied",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kHigh);
             t.Click(t.option.m_High.m_Shadow[3]);
         },
         Ending::Apply,
         [](const CConfigSettings& s) {
             // The graphics rows store the button's index plus one: m_Shadow[3] gives 4. Changing
             // a graphics option also moves EasyConfig to 3, the user settings.
             EXPECT_EQ(s.m_nShadow, 4);
             EXPECT_EQ(s.m_nEasyConfig, 3);
         },
         {}},
        {"every graphics row, applied",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kHigh);
             COption_High& p = t.option.m_High;
             for (CLogInButton* b : {&p.m_Blend[1], &p.m_Stencil[1], &p.m_AttackEffect[2],
                                     &p.m_NaturalEffect[1], &p.m_Light[0]})
                 t.Click(*b);
         },
         Ending::Apply,
         [](const CConfigSettings& s) {
             // The two-button rows store 1 for the first button and 0 for the second, so
             // m_Blend[1] gives 0. The rows with more steps store index plus one:
             // m_AttackEffect[2] gives 3 and m_Light[0] gives 1.
             EXPECT_EQ(s.m_bInterfaceBlend, 0);
             EXPECT_EQ(s.m_bStencil, 0);
             EXPECT_EQ(s.m_nAvatarAttackEffect, 3);
             EXPECT_EQ(s.m_bNatualEffect, 0);
             EXPECT_EQ(s.m_nLight, 1);
         },
         {}},
        {"graphics edit, applied on the easy page: user settings stay",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kHigh);
             t.Click(t.option.m_High.m_Shadow[2]);
             t.option.SelectTab(CGUI_Option::kEasy);
         },
         Ending::Apply,
         [](const CConfigSettings& s) {
             // Apply on the easy page must not run a preset over the single edit. Preset 1, which
             // was selected before the edit, would have set the shadow to 2 and the stencil to 0;
             // here they stay 3 and 1.
             EXPECT_EQ(s.m_nEasyConfig, 3);
             EXPECT_EQ(s.m_nShadow, 3);
             EXPECT_EQ(s.m_bStencil, 1);
         },
         {}},
        {"a click on empty space of the graphics page makes the settings the user's",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kHigh);
             // No control is hit here, yet EasyConfig still becomes 3: the graphics page marks the
             // settings as the user's on a click as such, not on a changed value.
             t.option.OnClick(5, 5);
         },
         Ending::Apply,
         [](const CConfigSettings& s) { EXPECT_EQ(s.m_nEasyConfig, 3); },
         {}},
        {"environment music pressed once, applied on the easy page",
         [](OptionTest& t) { t.Click(t.option.m_Easy.m_NaturalSound); },
         Ending::Apply,
         [](const CConfigSettings& s) { EXPECT_EQ(s.m_bNaturalSound, 0); },
         {"stop loop sound"}},
        {"environment music pressed twice: the avatar's loop keeps playing",
         [](OptionTest& t) {
             // Two presses take the switch from 1 to 0 and back to 1. Apply compares the final
             // value with the live one, finds them equal and so does not stop the loop; the case
             // above ends on 0 and does.
             t.Click(t.option.m_Easy.m_NaturalSound);
             t.Click(t.option.m_Easy.m_NaturalSound);
         },
         Ending::Apply,
         [](const CConfigSettings& s) { EXPECT_EQ(s.m_bNaturalSound, 1); },
         {}},
        {"time stamps off, applied on the miscellaneous page",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kEtc);
             // The switches come in pairs, On at the even index and Off at the odd one, and index
             // / 2 is the row. Index 1 is therefore Off in row 0, the time stamps.
             t.Click(t.option.m_Etc.m_Switch[1]);
         },
         Ending::Apply,
         [](const CConfigSettings& s) { EXPECT_EQ(s.m_bCITimestamp, 0); },
         {"rebuild info box"}},
        {"the pressed time-stamp button pressed again still re-wraps the list",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kEtc);
             // Unlike the environment music, the list is rebuilt because a time-stamp button was
             // pressed, not because the value differs: it is 1 before and after.
             t.Click(t.option.m_Etc.m_Switch[0]);
         },
         Ending::Apply,
         [](const CConfigSettings& s) { EXPECT_EQ(s.m_bCITimestamp, 1); },
         {"rebuild info box"}},
        {"every switch of the miscellaneous page flipped, applied there",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kEtc);
             // Indices 2 and 4 are the On buttons of rows 1 and 2, and 7 and 9 the Off buttons of
             // rows 3 and 4, which gives the values 1, 1, 0, 0 checked below.
             for (size_t i : {2, 4, 7, 9}) t.Click(t.option.m_Etc.m_Switch[i]);
         },
         Ending::Apply,
         [](const CConfigSettings& s) {
             EXPECT_EQ(s.m_bAccKeys, 1);
             EXPECT_EQ(s.m_bDayNight, 1);
             EXPECT_EQ(s.m_bShoutCtrl, 0);
             EXPECT_EQ(s.m_bHPMPBar, 0);
         },
         {}},
        {"a miscellaneous switch, then Apply on another page: not taken over",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kEtc);
             t.Click(t.option.m_Etc.m_Switch[3]);
             t.option.SelectTab(CGUI_Option::kCommunity);
         },
         Ending::Apply,
         [](const CConfigSettings& s) { EXPECT_EQ(s.m_bAccKeys, 0); },
         {}},
        {"rich presence on, Apply on the miscellaneous page",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kEtc);
             // The call is made by the click itself, as the next case shows by closing without
             // Apply. Apply must not repeat it, so the expected list holds it once.
             t.Click(t.option.m_Etc.m_Switch[10]);
         },
         Ending::Apply,
         [](const CConfigSettings& s) { EXPECT_EQ(s.m_bDiscordActivity, 1); },
         {"discord on"}},
        {"rich presence on, then closed: on at once, the setting left",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kEtc);
             t.Click(t.option.m_Etc.m_Switch[10]);
         },
         Ending::CloseButton,
         [](const CConfigSettings& s) { EXPECT_EQ(s.m_bDiscordActivity, 0); },
         {"discord on"}},
        {"presets and graphics edits, closed with the close button",
         [](OptionTest& t) {
             t.Click(t.option.m_Easy.m_Preset[2]);
             t.option.SelectTab(CGUI_Option::kHigh);
             t.Click(t.option.m_High.m_Shadow[3]);
         },
         Ending::CloseButton,
         [](const CConfigSettings& s) {
             EXPECT_EQ(s.m_nEasyConfig, 1);
             EXPECT_EQ(s.m_nShadow, 1);
         },
         {}},
        {"a preset, closed from outside",
         [](OptionTest& t) { t.Click(t.option.m_Easy.m_Preset[0]); },
         Ending::CloseFromOutside,
         [](const CConfigSettings& s) {
             EXPECT_EQ(s.m_nEasyConfig, 1);
             EXPECT_EQ(s.m_nLight, 2);
         },
         {}},
        {"the community page's Default changes nothing",
         [](OptionTest& t) {
             t.option.SelectTab(CGUI_Option::kCommunity);
             // A result of 1 means that the click was taken by a control, so the case cannot pass
             // merely because the button was missed.
             EXPECT_EQ(t.Click(t.option.m_Community.m_Default), 1);
         },
         Ending::Apply,
         [](const CConfigSettings& s) {
             CConfigSettings defaults;
             defaults.m_nWidth = 1366;
             defaults.m_nHeight = 768;
             EXPECT_EQ(s.m_nEasyConfig, defaults.m_nEasyConfig);
             EXPECT_EQ(s.m_nShadow, defaults.m_nShadow);
             EXPECT_EQ(s.m_bShoutCtrl, defaults.m_bShoutCtrl);
         },
         {}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the live settings and empties the written records and the calls, so the counts
        // below belong to this case alone.
        optionHost.Reset();
        CGUI_Option& w = option;
        // The window keeps its page from one opening to the next, so a case that ended on another
        // page would otherwise hand that page to the next one. Several edits click easy-page
        // controls without selecting the page first.
        w.SelectTab(CGUI_Option::kEasy);
        CreateAndShow();
        c.edit(*this);
        End(c.ending);
        EXPECT_FALSE(w.IsShow());
        if (c.ending == Ending::Apply) {
            ASSERT_EQ(optionHost.written.size(), 1u);
            c.check(optionHost.written[0]);
        } else {
            EXPECT_TRUE(optionHost.written.empty());
        }
        // The live record holds what was written, or what it held before.
        c.check(optionHost.live);
        // Compared before the window is shown again, so calls made by the second opening cannot
        // get into the list.
        EXPECT_EQ(GameCalls(), c.calls);
        // The next opening shows the live values again.
        w.Show();
        EXPECT_EQ(w.Edited().m_nShadow, optionHost.live.m_nShadow);
        EXPECT_EQ(w.Edited().m_nEasyConfig, optionHost.live.m_nEasyConfig);
        EXPECT_EQ(w.Edited().m_bAccKeys, optionHost.live.m_bAccKeys);
        // Leaves the window closed, so the next case begins with a real opening and a fresh copy.
        w.Close();
    }
}

// Values the live record takes elsewhere while the window is open are not put back by its Apply: only the
// options the pages changed are taken over.
TEST_F(OptionApplyTest, ApplyTakesTheCopyOverWholeSoWhatChangedElsewhereReverts) {
    // The copy is made here, before the changes below, and therefore holds the old size and the
    // PvP flag switched off. Apply puts that whole copy over the live record: 1920 x 1080 goes
    // back to the earlier size, and the flag is turned off through the game as well.
    CreateAndShow();
    const int32_t width = optionHost.live.m_nWidth;
    const int32_t height = optionHost.live.m_nHeight;
    option.SelectTab(CGUI_Option::kEtc);
    optionHost.pvp = true;            // the PvP flag turned on through the PvP window
    optionHost.live.m_nWidth = 1920;  // a display switch
    optionHost.live.m_nHeight = 1080;
    Click(option.m_Etc.m_Switch[4]);  // day/night on
    Click(option.m_Apply);
    EXPECT_FALSE(optionHost.pvp) << "the copy's flag is set again";
    EXPECT_EQ(GameCalls(), std::vector<std::string>{"pvp off"});
    ASSERT_EQ(optionHost.written.size(), 1u);
    EXPECT_EQ(optionHost.written[0].m_nWidth, width);
    EXPECT_EQ(optionHost.written[0].m_nHeight, height);
    EXPECT_EQ(optionHost.written[0].m_bDayNight, 1);
    EXPECT_EQ(optionHost.live.m_nWidth, width);
}

TEST_F(OptionApplyTest, ApplyOnTheEasyPageComparesTheSoundSwitchesWithTheLiveRecord) {
    testsupport::NeutralSoundHost soundHost;
    fx::CSoundAdmin sound(soundHost);
    optionHost.sound = &sound;
    CreateAndShow();
    // The live switches changed after the copy was made: the copy's values differ and are taken over.
    optionHost.live.m_bMp3 = 0;
    // Flips the live switch after the copy was made; the next line works out the copy's value as
    // its opposite. If the switch started at 1, live is now 0 and copied is 1.
    optionHost.live.m_bNaturalSound = optionHost.live.m_bNaturalSound ? 0 : 1;
    const uint8_t copied = optionHost.live.m_bNaturalSound ? 0 : 1;
    Click(option.m_Apply);
    EXPECT_EQ(optionHost.live.m_bMp3, 1);
    EXPECT_EQ(optionHost.live.m_bNaturalSound, copied);
    // The loop is stopped for a difference in either direction: the table's case goes from 1 to 0,
    // while a switch that started at 1 goes from 0 back to 1 here.
    EXPECT_EQ(GameCalls(), std::vector<std::string>{"stop loop sound"});
}

TEST_F(OptionApplyTest, OpeningIsRefusedWhileTheExitWindowIsShown) {
    option.Create();
    optionHost.exitShown = true;
    option.Show();
    EXPECT_FALSE(option.IsShow());
    // A refused opening must not reach the menu stack either, or a later pop would have no shown
    // window to match. The one "push 1" further down comes from the second, accepted Show.
    EXPECT_TRUE(host.calls.empty());
    optionHost.exitShown = false;
    option.Show();
    EXPECT_TRUE(option.IsShow());
    EXPECT_EQ(host.calls, std::vector<std::string>{"push 1"});
    option.Close();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"push 1", "pop 1"}));
    EXPECT_EQ(optionHost.calls, (std::vector<std::string>{"tool button pressed", "tool button normal"}));
}

TEST_F(OptionApplyTest, OpeningAndClosingClearThePendingLeftClick) {
    option.Create();
    // Showing comes first because closing needs a shown window. Each round sets a new left press,
    // which the call must use up so that it is not still pending for the next reader of the
    // message record.
    for (auto open : {true, false}) {
        record.SetMessage(CMessage::kLeftPress, 10, 10);
        ASSERT_TRUE(record.IsLClick());
        open ? option.Show() : option.Close();
        EXPECT_FALSE(record.IsLClick());
    }
}

// The preset button to press, followed by the values that the written record must then hold.
struct PresetCase {
    int16_t preset;
    int16_t easy;
    uint8_t blend, stencil;
    int16_t attack;
    uint8_t natural;
    int16_t shadow, light;
};

TEST_F(OptionApplyTest, EveryPresetWritesItsValues) {
    // The live values before each preset: none of them equals a preset's, so "unchanged" shows.
    auto start = [](CConfigSettings& s) {
        s.m_nEasyConfig = 1;
        s.m_bInterfaceBlend = 0;
        s.m_bStencil = 1;
        // Attack effect 3 and shadow 4 do not occur in presets 0 to 2, which use 1 or 2 and 1 to
        // 3, so these two fields show that a preset was really applied. For preset 3 they must
        // stay as they are.
        s.m_nAvatarAttackEffect = 3;
        s.m_bNatualEffect = 0;
        s.m_nShadow = 4;
        s.m_nLight = 3;
    };
    const PresetCase cases[] = {
        {0, 0, 1, 1, 1, 1, 1, 1},
        {1, 1, 1, 0, 1, 1, 2, 2},
        {2, 2, 0, 0, 2, 0, 3, 3},
        {3, 3, 0, 1, 3, 0, 4, 3},  // user settings: only EasyConfig
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.preset);
        optionHost.Reset();
        start(optionHost.live);
        CreateAndShow();
        EXPECT_EQ(Click(option.m_Easy.m_Preset[static_cast<size_t>(c.preset)]), 1);
        Click(option.m_Apply);
        ASSERT_EQ(optionHost.written.size(), 1u);
        const CConfigSettings& s = optionHost.written[0];
        EXPECT_EQ(s.m_nEasyConfig, c.easy);
        EXPECT_EQ(s.m_bInterfaceBlend, c.blend);
        EXPECT_EQ(s.m_bStencil, c.stencil);
        EXPECT_EQ(s.m_nAvatarAttackEffect, c.attack);
        EXPECT_EQ(s.m_bNatualEffect, c.natural);
        EXPECT_EQ(s.m_nShadow, c.shadow);
        EXPECT_EQ(s.m_nLight, c.light);
    }
    // A number outside the table changes nothing.
    option.Show();
    // A copy by value, so it keeps the state from before the two calls. 7 lies above the presets 0
    // to 3 and -1 below them, which tests both ends of the range check.
    const COptionSettings before = option.Edited();
    option.m_Easy.SetPreset(7);
    option.m_Easy.SetPreset(-1);
    EXPECT_EQ(option.Edited().m_nShadow, before.m_nShadow);
    EXPECT_EQ(option.Edited().m_nEasyConfig, before.m_nEasyConfig);
}

TEST_F(OptionApplyTest, TheVolumeSlidersActAtOnceAndCloseKeepsTheSetting) {
    testsupport::NeutralSoundHost soundHost;
    fx::CSoundAdmin sound(soundHost);
    optionHost.sound = &sound;
    sound.GetMp3Bgm().SetVolume(50);
    const int mp3Before = sound.GetMp3Bgm().GetVolume();
    CreateAndShow();
    // The listener is called directly, without dragging the knob. The fraction is cut off, not
    // rounded: 80.7 becomes 80, hence the gain of 0.8 to the power 2.9, about 0.52, and 80 in the
    // copy.
    option.m_Easy.m_EffectSlider.m_Listener(80.7f);
    option.m_Easy.m_BgmSlider.m_Listener(20.2f);
    EXPECT_FLOAT_EQ(sound.GetEffectSound().GetGain(), std::pow(0.8f, 2.9f));
    EXPECT_EQ(sound.GetOggBgm().GetVolume(), fx::MusicVolume(20));
    // The music slider reaches the Ogg player only; the MP3 player keeps the volume read before
    // the window opened.
    EXPECT_EQ(sound.GetMp3Bgm().GetVolume(), mp3Before);
    EXPECT_EQ(option.Edited().m_nEffectSound, 80);

    Click(option.m_Close);
    EXPECT_EQ(optionHost.live.m_nEffectSound, 50);
    EXPECT_TRUE(optionHost.written.empty());
    // The slider stays where it was left; the next opening's copy is the live value again.
    option.Show();
    EXPECT_EQ(option.Edited().m_nEffectSound, 50);
    option.m_Easy.m_EffectSlider.m_Listener(65.0f);
    Click(option.m_Apply);
    ASSERT_EQ(optionHost.written.size(), 1u);
    EXPECT_EQ(optionHost.written[0].m_nEffectSound, 65);
    // The 20 set during the first opening went away with that copy, so this Apply writes the
    // untouched live value of 50 beside the new effect volume of 65.
    EXPECT_EQ(optionHost.written[0].m_nBgmSound, 50);
}

TEST_F(OptionApplyTest, TheTabsTheCloseButtonAndApplyAreFoundWhereTheyLie) {
    CreateAndShow();
    // The order is mixed and ends on page 0, so each click within the list has to change the page.
    for (int32_t page : {3, 1, 2, 0}) {
        EXPECT_EQ(Click(option.m_Tab[static_cast<size_t>(page)]), 1);
        EXPECT_EQ(option.CurrentPage(), page);
    }
    // The hit area is the scaled 308 x 323 rectangle.
    EXPECT_TRUE(option.HitTest(option.Origin().x, option.Origin().y));
    // The right and bottom edges are exclusive: offsets 307 and 322 are the last ones inside, 308
    // and 323 the first outside.
    EXPECT_TRUE(option.HitTest(option.Origin().x + 307, option.Origin().y + 322));
    EXPECT_FALSE(option.HitTest(option.Origin().x + 308, option.Origin().y));
    EXPECT_FALSE(option.HitTest(option.Origin().x, option.Origin().y + 323));
    // Apply does not answer while the resolution panel is open; the tabs still do.
    option.SelectTab(CGUI_Option::kHigh);
    Click(option.m_High.m_Change);
    ASSERT_TRUE(option.m_High.IsPanelOpen());
    // A click on the hidden button must neither close the window nor write a record, which the
    // next two checks tell apart.
    Click(option.m_Apply);
    EXPECT_TRUE(option.IsShow());
    EXPECT_TRUE(optionHost.written.empty());
    EXPECT_EQ(Click(option.m_Tab[0]), 1);
    EXPECT_EQ(option.CurrentPage(), 0);
}

TEST_F(OptionApplyTest, TheLayoutFollowsTheScreenAfterADisplaySwitch) {
    struct Screen {
        int32_t w, h;
        int32_t x, y;            // the centred window
        int32_t applyX, applyW;  // the Apply button's left edge and width
        int32_t width;           // the hit area's width
    };
    // The horizontal scale is width / 1360, but not less than 1, and sizes round up. At 1920 the
    // width is 308 x 1.412 = 434.8, so 435, and Apply lies 235 x 1.412 = 331.8, so 332, right of
    // the window: 743 + 332 = 1075. At 200 rows the top is (200 - 323) / 2 = -61.5, floored to
    // -62; cutting off the fraction would give -61.
    const Screen screens[] = {
        {1360, 768, 526, 222, 761, 60, 308},
        {1920, 1080, 743, 313, 1075, 85, 435},
        {1024, 600, 358, 138, 593, 60, 308},  // smaller screens keep the authored sizes
        {200, 200, -54, -62, 181, 60, 308},   // a window wider than the screen: halves floored
    };
    option.Create();
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.w);
        host.SetScreen(s.w, s.h);
        // The same window object is laid out again for each screen, so values left from the
        // previous size would show as wrong positions here.
        ASSERT_TRUE(option.Layout(true));
        EXPECT_EQ(option.Origin().x, s.x);
        EXPECT_EQ(option.Origin().y, s.y);
        EXPECT_EQ(static_cast<int32_t>(option.m_Apply.m_Rect.left), s.applyX);
        EXPECT_EQ(static_cast<int32_t>(option.m_Apply.m_Rect.right - option.m_Apply.m_Rect.left), s.applyW);
        EXPECT_TRUE(option.HitTest(s.x + s.width - 1, s.y));
        EXPECT_FALSE(option.HitTest(s.x + s.width, s.y));
        // The pages follow the window.
        EXPECT_EQ(option.m_Easy.m_nX, s.x);
        EXPECT_EQ(option.m_Etc.m_nY, s.y);
    }
}

TEST_F(OptionApplyTest, TheEasyPagesPlacesDownAddSeparatelyScaledSteps) {
    option.Create();
    // 1000 rows: the vertical scale is 1000 / 768, so each step rounds up on its own: 39 -> 51, 26 -> 34,
    // 50 -> 66. The scaled sum would put the effect slider at 252, the music slider at 286 and the switch
    // at 320.
    host.SetScreen(1360, 1000);
    COption_Easy& page = option.m_Easy;
    page.Layout(0, 0);
    struct Row {
        const char* control;
        float top;
        float actual;
    };
    // The rows copy the positions, so the array must be built after Layout. From 0 the steps add
    // up as 51 + 34 = 85 for High, 34 for each further preset down to 187, 66 to the effect slider
    // at 253, then 34 and 34 to 287 and 321.
    const Row rows[] = {
        {"High", 85, page.m_Preset[0].m_Rect.top},
        {"Default", 119, page.m_Preset[1].m_Rect.top},
        {"Low", 153, page.m_Preset[2].m_Rect.top},
        {"User", 187, page.m_Preset[3].m_Rect.top},
        {"effect slider", 253, page.m_EffectSlider.m_Rect.top},
        {"music slider", 287, page.m_BgmSlider.m_Rect.top},
        {"environment-music switch", 321, page.m_NaturalSound.m_Rect.top},
    };
    for (const Row& r : rows) EXPECT_EQ(r.actual, r.top) << r.control;
    EXPECT_EQ(page.m_NaturalSound.m_Label.m_Rect.top, 321.0f) << "the label takes its control's rectangle";
    EXPECT_EQ(page.m_Preset[0].m_Rect.bottom - page.m_Preset[0].m_Rect.top, 33.0f) << "ceil(25 x 1.302)";
}

// A host that writes through the config module: Apply goes into config.ini.
class ConfigFileHost : public FakeOptionHost {
public:
    // ConfigFilePath() must lead to the file that the test's folders name, because the test reads
    // the result back from there.
    void WriteConfig(const CConfigSettings& s) override { WriteConfigFile(s, ConfigFilePath()); }
};

TEST_F(OptionApplyTest, ApplyUpdatesConfigIniInPlaceAndCloseLeavesIt) {
    clienttest::ClientFolders folders;
    ConfigFileHost fileHost;
    ReadConfigFile(fileHost.live, folders.ConfigFile());
    {
        // The inner scope ends this IniFile before the window writes, so the later check loads the
        // file afresh and does not see old contents held in memory.
        platform::IniFile ini;
        ASSERT_TRUE(ini.Load(folders.ConfigFile()));
        // A key that the settings do not know. It survives only if Apply updates the existing file
        // rather than writing a new one from the record.
        ini.SetString("SCENE", "KeptKey", "7");
        ini.Save(folders.ConfigFile());
    }
    // The host must be set before the window opens, since the opening copies that host's live
    // record, read from the file above.
    option.SetHost(fileHost);
    CreateAndShow();
    option.SelectTab(CGUI_Option::kHigh);
    Click(option.m_High.m_Shadow[3]);
    Click(option.m_Close);
    CConfigSettings read;
    ReadConfigFile(read, folders.ConfigFile());
    EXPECT_EQ(read.m_nShadow, 1);

    option.Show();
    // No SelectTab is needed: the graphics page is still selected from before the close. The
    // shadow has to be clicked again because the first edit was dropped.
    Click(option.m_High.m_Shadow[3]);
    Click(option.m_High.m_Light[2]);
    Click(option.m_Apply);
    ReadConfigFile(read, folders.ConfigFile());
    EXPECT_EQ(read.m_nShadow, 4);
    EXPECT_EQ(read.m_nLight, 3);
    EXPECT_EQ(read.m_nEasyConfig, 3);
    platform::IniFile ini;
    ASSERT_TRUE(ini.Load(folders.ConfigFile()));
    // The fallback of 0 differs from the stored 7, so a lost key makes this check fail.
    EXPECT_EQ(ini.GetInt("SCENE", "KeptKey", 0), 7);
}

// The window as the window manager's window 1: opened by id, its clicks routed by the click pass.
TEST_F(OptionApplyTest, TheWindowManagerOpensRoutesAndClosesIt) {
    StandInMainGame main;
    main.Register(option);
    option.Create();
    main.OpenWindow(WINDOW_OPTION);
    ASSERT_TRUE(option.IsShow());
    main.MenuProc().PushMenu(WINDOW_OPTION);
    option.SelectTab(CGUI_Option::kHigh);
    // The casts give both elements one pointer type, which a braced list in a range-for needs.
    // Apply must come last because it closes the window.
    for (const CGUIWindow* control : {static_cast<const CGUIWindow*>(&option.m_High.m_Stencil[1]),
                                      static_cast<const CGUIWindow*>(&option.m_Apply)}) {
        const RectF& r = control->m_Rect;
        // Two pixels in from the corner keeps the point inside the control after the fractions are
        // cut off.
        const int32_t x = static_cast<int32_t>(r.left) + 2, y = static_cast<int32_t>(r.top) + 2;
        record.SetMessage(CMessage::kLeftPress, x, y);
        EXPECT_EQ(main.Mouse().ProcessLClick(x, y), 1);
    }
    EXPECT_FALSE(option.IsShow());
    ASSERT_EQ(optionHost.written.size(), 1u);
    EXPECT_EQ(optionHost.written[0].m_bStencil, 0);
    // The window belongs to the fixture and outlives main, so it is taken out of the manager
    // before main goes out of scope.
    main.Unregister(WINDOW_OPTION);
}

}  // namespace
}  // namespace guitest
