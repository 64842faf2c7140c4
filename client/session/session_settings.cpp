/*
 * Builds the session's settings by laying environment values over the struct's defaults, each
 * checked by itself so that one bad value leaves the others in force.
 */
#include "client/session/session_settings.h"

#include <cerrno>
#include <cstdlib>

bool ParseWholeSetting(const char* text, long minimum, long maximum, long& value) {
    // Empty text must be refused here, since strtol would read it as 0 and leave end on the
    // terminator, which passes for a whole number.
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < minimum || v > maximum) return false;
    value = v;
    return true;
}

SessionSettings ReadSessionSettings() {
    SessionSettings s;
    long v = 0;
    if (ParseWholeSetting(std::getenv("ORVIK_GAME_PORT"), 1, 65535, v)) s.gamePort = static_cast<uint32_t>(v);
    if (ParseWholeSetting(std::getenv("ORVIK_CLIENT_BUILD"), 0, 0x7fffffffL, v))
        s.clientBuild = static_cast<int32_t>(v);
    if (const char* url = std::getenv("ORVIK_UPDATE_URL"); url && *url) {
        s.fileServerUrl = url;
        if (s.fileServerUrl.back() != '/') s.fileServerUrl += '/';
    }
    if (const char* url = std::getenv("ORVIK_REGISTER_URL"); url && *url) s.registerUrl = url;
    return s;
}
