#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The texts of one shown activity, each at most kTextBytes - 1 bytes of CP949.
struct SPresenceActivity {
    static constexpr size_t kTextBytes = 128;

    std::string details;
    std::string state;
    std::string smallImage;
    std::string smallText;
    std::string largeImage;
    std::string largeText;
};

/// A link to the desktop presence service. Made only when a service answered; every operation is cheap
/// and never blocks the frame for long.
class IPresenceCore {
public:
    virtual ~IPresenceCore() = default;
    /// Handles what the service sent; false when the link is broken.
    virtual bool RunCallbacks() = 0;
    /// True when the activity went out.
    virtual bool UpdateActivity(const SPresenceActivity& activity) = 0;
    virtual void ClearActivity() = 0;
};

/// The service's local sockets to try, in order: the one ORVIK_PRESENCE_SOCKET names, else the ten
/// numbered sockets in the runtime folder ($XDG_RUNTIME_DIR, $TMPDIR or /tmp).
std::vector<std::string> DefaultPresenceSockets();

/// Connects to the first socket that accepts and introduces the application id; null when no service
/// listens on any of them.
std::unique_ptr<IPresenceCore> ConnectPresenceService(uint64_t appID,
                                                      const std::vector<std::string>& sockets);
