#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/gl_overlay.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "option_fixture.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/gl_readback.h"

namespace guitest {
namespace {

using Rgb = std::array<uint8_t, 3>;

// The colours of the regions of the test's "option1.shd": each kind of look its own colour, so a read-back
// pixel tells which look of which button was drawn there.
constexpr Rgb kNormalWide{40, 160, 40};
constexpr Rgb kNormalPreset{40, 120, 200};
constexpr Rgb kPressed{220, 40, 40};
constexpr Rgb kTabColours[] = {{255, 200, 0}, {0, 200, 255}, {255, 0, 200}, {200, 255, 0}};

// The colour at a pixel of the authored 1232 x 2264 texture.
Rgb RegionColour(int x, int y) {
    if (y < 88) return {90, 90, 90};
    if (y < 1292) return {20, 30, 90};
    if (y < 1392) return x < 672 ? kNormalPreset : kNormalWide;
    if (y < 1492) return {120, 220, 120};
    if (y < 1592) return kPressed;
    if (y < 1692) return {150, 150, 150};
    if (y < 1964) return kTabColours[(y - 1692) / 68 < 4 ? (y - 1692) / 68 : 3];
    return {250, 250, 250};
}

// A texture of the authored size in texture pixels, stored at a quarter of it (nearest filtering keeps
// the regions sharp), rows bottom-up as GL keeps them.
std::unique_ptr<CTexture> MakeOptionTexture(bool transparent) {
    constexpr int kW = 1232 / 4, kH = 2264 / 4;
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(kW) * kH * 4);
    for (int row = 0; row < kH; ++row) {
        const int y = (kH - 1 - row) * 4;
        for (int x = 0; x < kW; ++x) {
            const Rgb c = RegionColour(x * 4, y);
            px.insert(px.end(), {c[0], c[1], c[2], static_cast<uint8_t>(transparent ? 0 : 255)});
        }
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto texture = std::make_unique<CTexture>();
    texture->m_Frames.resize(1);
    texture->m_Frames[0].m_Texture = GetEngineHost().GetRenderContext().AdoptTexture(id);
    texture->m_nFrameCount = 1;
    texture->m_nWidth = 1232;
    texture->m_nHeight = 2264;
    return texture;
}

class OptionGL : public OptionTest {
protected:
    static constexpr int kW = 400, kH = 360;

    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kW, kH);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        glViewport(0, 0, kW, kH);
        host.SetScreen(kW, kH);
        m_bank = std::make_unique<CTextureBank>();
        m_bank->m_Textures["option1.shd"] = MakeOptionTexture(false);
        m_bank->m_Textures["option2b.shd"] = MakeOptionTexture(true);
        m_bank->m_Textures["close.shd"] = texturetest::MakeSolidTexture4x4(200, 200, 200);
        host.gameBank = m_bank.get();
    }
    void TearDown() override {
        host.gameBank = nullptr;
        m_bank.reset();
    }

    std::vector<uint8_t> DrawAndRead() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GetOverlay2D().BeginOrtho2D(false);
        option.OnDraw();
        GetOverlay2D().EndOrtho2D();
        return testsupport::ReadPixelsTopRowFirst(kW, kH);
    }
    static Rgb At(const std::vector<uint8_t>& px, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    static Rgb CentreOf(const std::vector<uint8_t>& px, const CGUIWindow& control) {
        const RectF& r = control.m_Rect;
        return At(px, static_cast<int>((r.left + r.right) / 2), static_cast<int>((r.top + r.bottom) / 2));
    }

    texturetest::GLWindow m_window;
    std::unique_ptr<CTextureBank> m_bank;
};

TEST_F(OptionGL, TheWindowOpensOnEachPageWithThatPagesControls) {
    CreateAndShow();
    std::vector<std::vector<uint8_t>> pages;
    for (int32_t page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        option.SelectTab(page);
        const std::vector<uint8_t> px = DrawAndRead();
        // Not blank: the window's rectangle is covered, nothing outside it is.
        int covered = 0;
        for (int y = option.Origin().y; y < option.Origin().y + 323; ++y)
            for (int x = option.Origin().x; x < option.Origin().x + 308; ++x)
                if (At(px, x, y) != Rgb{0, 0, 0}) ++covered;
        EXPECT_GT(covered, 308 * 323 * 9 / 10);
        EXPECT_EQ(At(px, 2, 2), (Rgb{0, 0, 0}));
        // The tab strip shows the page's image.
        EXPECT_EQ(At(px, option.Origin().x + 150, option.Origin().y + 31), kTabColours[page]);
        pages.push_back(px);
    }
    for (size_t a = 0; a < pages.size(); ++a)
        for (size_t b = a + 1; b < pages.size(); ++b) {
            int differing = 0;
            for (size_t i = 0; i < pages[a].size(); i += 4)
                if (pages[a][i] != pages[b][i] || pages[a][i + 1] != pages[b][i + 1]) ++differing;
            // More than the tab strip: the pages' own controls differ.
            EXPECT_GT(differing, 308 * 17 + 1000) << "pages " << a << " and " << b;
        }
}

TEST_F(OptionGL, ThePressedLooksFollowTheEditedCopy) {
    CreateAndShow();
    // Easy page: the Default preset (EasyConfig 1) pressed, the others in their normal look.
    std::vector<uint8_t> px = DrawAndRead();
    EXPECT_EQ(CentreOf(px, option.m_Easy.m_Preset[1]), kPressed);
    EXPECT_EQ(CentreOf(px, option.m_Easy.m_Preset[0]), kNormalPreset);
    Click(option.m_Easy.m_Preset[2]);
    px = DrawAndRead();
    EXPECT_EQ(CentreOf(px, option.m_Easy.m_Preset[2]), kPressed);
    EXPECT_EQ(CentreOf(px, option.m_Easy.m_Preset[1]), kNormalPreset);

    // Graphics page: the Low preset's Shadow Low and Light Low pressed; a click there moves the pressed
    // look, and the easy page then shows User settings pressed.
    option.SelectTab(CGUI_Option::kHigh);
    px = DrawAndRead();
    EXPECT_EQ(CentreOf(px, option.m_High.m_Shadow[2]), kPressed);
    EXPECT_EQ(CentreOf(px, option.m_High.m_Light[2]), kPressed);
    EXPECT_EQ(CentreOf(px, option.m_High.m_Light[1]), kNormalWide);
    Click(option.m_High.m_Shadow[3]);
    px = DrawAndRead();
    EXPECT_EQ(CentreOf(px, option.m_High.m_Shadow[3]), kPressed);
    EXPECT_NE(CentreOf(px, option.m_High.m_Shadow[2]), kPressed);
    option.SelectTab(CGUI_Option::kEasy);
    px = DrawAndRead();
    EXPECT_EQ(CentreOf(px, option.m_Easy.m_Preset[3]), kPressed);

    // The resolution panel hides Apply: the page body shows where it was.
    option.SelectTab(CGUI_Option::kHigh);
    EXPECT_EQ(CentreOf(DrawAndRead(), option.m_Apply), kNormalWide);
    Click(option.m_High.m_Change);
    px = DrawAndRead();
    EXPECT_EQ(CentreOf(px, option.m_Apply), At(px, option.Origin().x + 20, option.Origin().y + 300));
    EXPECT_EQ(CentreOf(px, option.m_High.m_PanelMode), kPressed);
}

// The volume sliders' labels, centred on their tracks, read over their knobs: the knob stands in the middle
// at the value 50 and would hide the letters under it.
TEST_F(OptionGL, TheVolumeLabelsShowOverTheirKnobs) {
    text.Init(TextScale{});
    CreateAndShow();
    const std::vector<uint8_t> px = DrawAndRead();
    for (const CSliderButton* slider : {&option.m_Easy.m_EffectSlider, &option.m_Easy.m_BgmSlider}) {
        SCOPED_TRACE(slider->LabelText());
        ASSERT_EQ(slider->LabelText().substr(slider->LabelText().size() - 4), ": 50");
        // The track and the knob are light in the test's picture; the label's letters have a dark outline.
        const auto dark = [&](int left, int right) {
            int n = 0;
            for (int y = static_cast<int>(slider->m_Rect.top); y < static_cast<int>(slider->m_Rect.bottom);
                 ++y)
                for (int x = left; x < right; ++x) n += At(px, x, y)[0] < 100;
            return n;
        };
        const int knobLeft = slider->m_nKnobX - slider->m_nKnobHalf;
        const int knobRight = slider->m_nKnobX + slider->m_nKnobHalf;
        EXPECT_GT(dark(static_cast<int>(slider->m_Rect.left), knobLeft), 20) << "no label";
        EXPECT_GT(dark(knobLeft, knobRight), 4) << "the knob covers the label";
    }
}

// Each row label of the miscellaneous and community pages writes its words inside its plate, a long one on
// two lines: no letter stands left of the plate or on the switches right of it.
TEST_F(OptionGL, EveryRowLabelKeepsItsWordsOnItsPlate) {
    text.Init(TextScale{});
    CreateAndShow();
    for (const int32_t page : {CGUI_Option::kEtc, CGUI_Option::kCommunity}) {
        option.SelectTab(page);
        const std::vector<uint8_t> px = DrawAndRead();
        std::vector<const CLogInButton*> labels;
        for (const CLogInButton& label : option.m_Etc.m_RowLabel) labels.push_back(&label);
        if (page == CGUI_Option::kCommunity) {
            labels.clear();
            for (const CLogInButton& label : option.m_Community.m_RowLabel) labels.push_back(&label);
        }
        for (const CLogInButton* label : labels) {
            SCOPED_TRACE(label->m_Label.m_strText);
            const RectF& r = label->m_Label.m_Rect;
            // Letters: nearly white on the misc page, the community page's grey; neither is a colour of the
            // test's picture.
            const auto letter = [](const Rgb& p) {
                return (p[0] > 200 && p[1] > 200 && p[2] > 200) ||
                       (p[0] == p[1] && p[1] == p[2] && p[0] > 70 && p[0] < 130);
            };
            // Outside: from the window's left edge to the plate, and from the plate over the left of the On
            // button, whose own word stands in its middle.
            const int left = static_cast<int>(r.left), right = static_cast<int>(r.right);
            int inside = 0, outside = 0;
            for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
                for (int x = option.Origin().x; x < right + 20; ++x) {
                    if (!letter(At(px, x, y))) continue;
                    if (x >= left && x < right)
                        ++inside;
                    else
                        ++outside;
                }
            EXPECT_GT(inside, 20) << "no words";
            EXPECT_EQ(outside, 0) << "words beside the plate";
        }
    }
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

// The display switch through the game's own window on the test display, whose only mode is the screen's.
class WindowDisplayHost : public FakeOptionHost {
public:
    explicit WindowDisplayHost(platform::GameWindow& window) : m_Display(window) {}
    COptionDisplay* Display() override { return &m_Display; }

private:
    CWindowDisplay m_Display;
};

TEST_F(OptionGL, ARefusedModeFallsBackToTheListedModeOfTheRealDisplay) {
    const platform::DisplayMode desktop = platform::GetDesktopMode();
    if (desktop.width <= 0) GTEST_SKIP() << "the display reports no mode";
    WindowDisplayHost windowHost(*m_window.get());
    windowHost.modes = {desktop};
    windowHost.live.m_nBpp = desktop.bitsPerPixel;
    windowHost.live.m_nHz = 0;
    option.SetHost(windowHost);
    CreateAndShow();

    // No display has a 1234 x 567 mode: the listed one is tried next and taken.
    windowHost.fullScreenActive = 1;
    windowHost.live.m_nWidth = 1234;
    windowHost.live.m_nHeight = 567;
    if (!option.ChangeDisplayMode()) GTEST_SKIP() << "the test display takes no full-screen mode";
    EXPECT_EQ(windowHost.live.m_nWidth, desktop.width);
    EXPECT_EQ(windowHost.live.m_nHeight, desktop.height);
    EXPECT_TRUE(m_window.get()->IsFullscreen());
    ASSERT_EQ(windowHost.written.size(), 1u);

    // Back to a window.
    windowHost.fullScreenActive = 0;
    EXPECT_TRUE(option.ChangeDisplayMode());
    EXPECT_FALSE(m_window.get()->IsFullscreen());
    EXPECT_EQ(windowHost.written.size(), 2u);

    // Nothing the display has: the window stays as it is, nothing is shown, and the mode tried is saved.
    windowHost.modes.clear();
    windowHost.fullScreenActive = 1;
    windowHost.live.m_nWidth = 1234;
    windowHost.live.m_nHeight = 567;
    EXPECT_FALSE(option.ChangeDisplayMode());
    EXPECT_EQ(windowHost.live.m_nWidth, 1234);
    EXPECT_FALSE(m_window.get()->IsFullscreen());
    ASSERT_EQ(windowHost.written.size(), 3u);
    EXPECT_EQ(windowHost.written[2].m_nWidth, 1234);
}

}  // namespace
}  // namespace guitest
