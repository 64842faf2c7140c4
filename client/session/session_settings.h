#pragma once

#include <cstdint>
#include <string>

/// What the front-end screens take from the operator's set-up rather than from the game data: the game
/// server port of every channel, the build number the logon reports, the file server that publishes the
/// data-file digests and the account-registration page.
struct SessionSettings {
    static constexpr uint32_t kDefaultGamePort = 20000;
    static constexpr int32_t kDefaultClientBuild = 1307;

    uint32_t gamePort = kDefaultGamePort;
    int32_t clientBuild = kDefaultClientBuild;
    /// Ends in "/"; the data-file listing lies below it in "ClientFiles/".
    std::string fileServerUrl = "https://update.orvik.invalid/";
    std::string registerUrl = "https://www.orvik.invalid/register";
};

/// The defaults, with what the environment sets in their place: ORVIK_GAME_PORT, ORVIK_CLIENT_BUILD,
/// ORVIK_UPDATE_URL (the launcher's file server too) and ORVIK_REGISTER_URL. A number that does not parse
/// whole, or a port outside 1 to 65535, keeps its default.
SessionSettings ReadSessionSettings();

/// A whole decimal number from an environment variable's text, within minimum and maximum; false (value
/// untouched) when the text is missing, empty, not whole or out of range.
bool ParseWholeSetting(const char* text, long minimum, long maximum, long& value);
