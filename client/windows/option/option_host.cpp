#include "client/windows/option/option_host.h"

#include "client/base/single_object.h"

namespace {

template <auto... Fields, typename T>
void MergeChanged(T& live, const T& edited, const T& loaded) {
    ((live.*Fields = edited.*Fields != loaded.*Fields ? edited.*Fields : live.*Fields), ...);
}

}  // namespace

void MergeEditedSettings(CConfigSettings& live, const CConfigSettings& edited,
                         const CConfigSettings& loaded) {
    using S = CConfigSettings;
    MergeChanged<&S::m_nWidth, &S::m_nHeight, &S::m_nBpp, &S::m_nHz, &S::m_bFullScreen, &S::m_nEasyConfig,
                 &S::m_nEffectSound, &S::m_nBgmSound, &S::m_bNaturalSound, &S::m_nShadow,
                 &S::m_bInterfaceBlend, &S::m_bStencil, &S::m_nAvatarAttackEffect, &S::m_bNatualEffect,
                 &S::m_nLight, &S::m_nMotionBlend, &S::m_bCITimestamp, &S::m_bAccKeys, &S::m_bDayNight,
                 &S::m_bShoutCtrl, &S::m_bHPMPBar, &S::m_bDiscordActivity, &S::m_nCVer, &S::m_nCamera,
                 &S::m_bWave, &S::m_bMp3, &S::m_nResolutionIndex>(live, edited, loaded);
}

void MergeEditedSettings(COptionSettings& live, const COptionSettings& edited,
                         const COptionSettings& loaded) {
    MergeEditedSettings(static_cast<CConfigSettings&>(live), edited, loaded);
    using S = COptionSettings;
    MergeChanged<&S::m_bResolutionPanel, &S::m_bPvP, &S::m_bRebuildInfoBox>(live, edited, loaded);
}

bool CWindowDisplay::ChangeDisplayMode(int width, int height, int bitsPerPixel, int refreshRate) {
    return m_Window.ChangeDisplayMode(width, height, bitsPerPixel, refreshRate);
}

bool CWindowDisplay::RestoreDisplayMode() {
    m_Window.RestoreDisplayMode();
    return !m_Window.IsFullscreen();
}

void CWindowDisplay::SetBounds(int x, int y, int width, int height) {
    m_Window.SetBounds(x, y, width, height);
}

void COptionHost::WriteConfig(const CConfigSettings& settings) {
    WriteConfigFile(settings, ConfigFilePath());
}

std::vector<platform::DisplayMode> COptionHost::DisplayModes() {
    using ModeList = std::vector<platform::DisplayMode>;
    if (!CSingleObject<ModeList>::IsInstalled()) return {};
    return CSingleObject<ModeList>::Get();
}
