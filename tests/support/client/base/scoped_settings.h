#pragma once

#include "client/base/config_settings.h"

namespace testsupport {

/// The settings of a run at the values a new config.ini gives (the interface blend on, Light 2, ...),
/// installed behind GetConfigSettings for the scope; a test changes the fields it looks at.
class ScopedSettings : public CConfigSettings {
public:
    ScopedSettings() = default;
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    CScopedInstall<CConfigSettings> m_Install{*this};
};

}  // namespace testsupport
