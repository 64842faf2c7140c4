#pragma once

#include <array>
#include <cstdint>

#include "client/gui/button.h"
#include "client/gui/slider_button.h"
#include "client/windows/option/option_page.h"

class CGUI_Option;

/// Page 0 of the options window: four graphics presets, the two volume sliders and the environment-music
/// switch. Presets and switch edit the window's copy; the sliders also change the volume at once.
class COption_Easy {
public:
    explicit COption_Easy(CGUI_Option& owner) : m_Owner(owner) {}
    virtual ~COption_Easy() = default;
    COption_Easy(const COption_Easy&) = delete;
    COption_Easy& operator=(const COption_Easy&) = delete;

    void Create(int32_t x, int32_t y);
    void Layout(int32_t x, int32_t y);
    void OnDraw();
    bool OnClick(int32_t x, int32_t y);
    /// Writes a preset's graphics values into the window's copy; 3 (user settings) only sets EasyConfig,
    /// any other number changes nothing.
    void SetPreset(int16_t preset);
    void OnEffectVolume(float v);
    void OnBgmVolume(float v);

    option_ui::CPageFrame m_Frame;
    /// High, Default, Low, User.
    std::array<CLogInButton, 4> m_Preset;
    CLogInButton m_NaturalSound;
    CSliderButton m_EffectSlider;
    CSliderButton m_BgmSlider;
    int32_t m_nX = 0;
    int32_t m_nY = 0;

private:
    CGUI_Option& m_Owner;
};
