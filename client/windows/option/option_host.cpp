#include "client/windows/option/option_host.h"

#include "client/base/single_object.h"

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
