#pragma once

#include <string>

namespace platform {

/// Opens a web page in the user's browser without waiting for it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// False when the page could not be handed to the browser.
    virtual bool Open(const std::string& url) = 0;
};

/// Hands http and https addresses to "xdg-open" through the process spawner (argv only, no shell).
/// Other schemes are refused: the addresses are built from server data, and a file: or custom scheme
/// would have the desktop open or run a local file instead of showing a page.
class XdgUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

bool IsWebUrl(const std::string& url);

/// The address with any user and password before its host left out ("http://user:secret@host/x" gives
/// "http://host/x"): what may be written where others can read it.
std::string UrlWithoutCredentials(const std::string& url);

/// The process's opener, installed at start-up behind `CSingleObject<UrlOpener>` (none is built in).
UrlOpener& GetUrlOpener();
bool OpenUrl(const std::string& url);

}  // namespace platform
