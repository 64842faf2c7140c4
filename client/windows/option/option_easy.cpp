/*
 * Offers the graphics presets, the volume sliders and the natural-sound switch. Clicks and slider
 * listeners write into the window's edited copy, and OnDraw reads that copy back to show the
 * current choice. The sliders also pass their volume to the sound admin at once, while the other
 * changes wait for the window's Apply, which calls SetPreset once more.
 */
#include "client/windows/option/option_easy.h"

#include "client/fx/sound_admin.h"
#include "client/gui/gui_host.h"
#include "client/windows/option/gui_option.h"
#include "platform/string_table.h"

namespace {

// The graphics values of presets 0 (high), 1 (default) and 2 (low).
struct Preset {
    uint8_t blend;
    uint8_t stencil;
    int16_t attackEffect;
    uint8_t naturalEffect;
    int16_t shadow;
    int16_t light;
};
// Filled by position, so the rows follow the field order. The row number is the preset: 2 gives
// blend 0, stencil 0, attack effect 2, natural effect 0, shadow 3 and light 3.
constexpr Preset kPresets[] = {{1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 2, 2}, {0, 0, 2, 0, 3, 3}};

// The fourth caption belongs to preset 3, which has no row in kPresets.
constexpr int32_t kPresetText[] = {560, 561, 562, 771};

void BindSlider(CSliderButton& slider, const char* name, int32_t value) {
    slider.SetTexID(option_ui::kPageTexture);
    slider.SetTrackRect(0, 1967, 674, 49);
    slider.SetKnobRect(675, 1964, 675, 2064, 675, 2164, 54, 99);
    slider.SetName(name);
    slider.SetRange(0.0f, 100.0f);
    slider.SetValue(static_cast<float>(value));
}

}  // namespace

void COption_Easy::Create(int32_t x, int32_t y) {
    m_Frame.Create();
    for (size_t i = 0; i < m_Preset.size(); ++i)
        option_ui::BindButton(m_Preset[i], 0, 1292, 0, 1392, 0, 1492, 672, 100,
                              LoadTextStringCopy(kPresetText[i]));
    option_ui::BindButton(m_NaturalSound, 0, 1292, 0, 1392, 0, 1492, 672, 100, LoadTextStringCopy(565));
    // The start values come from the live settings because the window fills m_Edited only after
    // its pages are created.
    const CConfigSettings& live = m_Owner.Host().LiveSettings();
    BindSlider(m_EffectSlider, "Sound Effects", live.m_nEffectSound);
    // Attached after BindSlider has set the start value, so that first value does not reach the
    // handler. The listener holds this page's address, so the page must stay in place while the
    // slider lives.
    m_EffectSlider.SetListener([this](float v) { OnEffectVolume(v); });
    BindSlider(m_BgmSlider, "Background Music", live.m_nBgmSound);
    m_BgmSlider.SetListener([this](float v) { OnBgmVolume(v); });
    Layout(x, y);
}

void COption_Easy::Layout(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Frame.Layout(x, y);
    // Each step down is scaled on its own and added, so a scaled place is not the scaled sum.
    int32_t top = y + ScaleY(39);
    // At scale 1 the presets sit at 65, 91, 117 and 143 below the window's top.
    for (size_t i = 0; i < m_Preset.size(); ++i) {
        top += ScaleY(26);
        option_ui::PlaceAt(m_Preset[i], x, top, 70, 168, 25);
    }
    // Continuing from 143, the sliders land at 193 and 219 and the switch at 245.
    top += ScaleY(50);
    for (CSliderButton* slider : {&m_EffectSlider, &m_BgmSlider}) {
        slider->SetRect(static_cast<float>(x + ScaleX(70)), static_cast<float>(top),
                        static_cast<float>(ScaleX(168)), static_cast<float>(ScaleY(15)));
        // The label keeps its own rect, so it has to be copied after each move of the slider.
        slider->m_Label.m_Rect = slider->m_Rect;
        top += ScaleY(26);
    }
    option_ui::PlaceAt(m_NaturalSound, x, top, 70, 168, 25);
}

void COption_Easy::SetPreset(int16_t preset) {
    COptionSettings& s = m_Owner.Edited();
    // The graphics values stay as they are: going from preset 2 to 3 keeps the low values as a
    // starting point.
    if (preset == 3) {
        s.m_nEasyConfig = 3;
        return;
    }
    // Guards the table index, since Apply passes on whatever number the settings held.
    if (preset < 0 || preset > 2) return;
    const Preset& p = kPresets[preset];
    s.m_nEasyConfig = preset;
    s.m_bInterfaceBlend = p.blend;
    s.m_bStencil = p.stencil;
    s.m_nAvatarAttackEffect = p.attackEffect;
    s.m_bNatualEffect = p.naturalEffect;
    s.m_nShadow = p.shadow;
    s.m_nLight = p.light;
}

bool COption_Easy::OnClick(int32_t x, int32_t y) {
    for (int16_t i = 0; i < 4; ++i) {
        if (m_Preset[static_cast<size_t>(i)].HitTest(x, y)) {
            SetPreset(i);
            return true;
        }
    }
    if (m_NaturalSound.HitTest(x, y)) {
        COptionSettings& s = m_Owner.Edited();
        s.m_bNaturalSound = s.m_bNaturalSound ? 0 : 1;
        return true;
    }
    return false;
}

void COption_Easy::OnEffectVolume(float v) {
    // The fraction is cut off, so 49.9 becomes 49. Without a sound admin the edited copy still
    // keeps the volume.
    const int32_t volume = static_cast<int32_t>(v);
    m_Owner.Edited().m_nEffectSound = volume;
    if (fx::CSoundAdmin* sound = m_Owner.Host().SoundAdmin()) sound->GetEffectSound().SetVolume(volume);
}

void COption_Easy::OnBgmVolume(float v) {
    const int32_t volume = static_cast<int32_t>(v);
    m_Owner.Edited().m_nBgmSound = volume;
    // Only the Ogg stream hears it now; the other music player takes it from config.ini at the next start.
    if (fx::CSoundAdmin* sound = m_Owner.Host().SoundAdmin()) sound->GetOggBgm().SetVolume(volume);
}

void COption_Easy::OnDraw() {
    // Blending follows the live settings, so a newly picked preset does not change the window's
    // look before Apply.
    m_Frame.Draw(m_Owner.IsLiveBlendOn());
    const COptionSettings& s = m_Owner.Edited();
    for (size_t i = 0; i < m_Preset.size(); ++i)
        option_ui::DrawChoice(m_Preset[i], s.m_nEasyConfig == static_cast<int16_t>(i));
    const GUIState& state = GetGUIHost().State();
    // OnClick does not test the sliders; the mouse position reaches them here.
    m_EffectSlider.Update(state.mouseX, state.mouseY);
    m_BgmSlider.Update(state.mouseX, state.mouseY);
    option_ui::DrawChoice(m_NaturalSound, s.m_bNaturalSound != 0);
}
