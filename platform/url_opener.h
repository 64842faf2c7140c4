#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// Opens a web page in the user's browser without waiting for it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// False when the page could not be handed to the browser.
    virtual bool Open(const std::string& url) = 0;
    /// Every page that could not be opened since the last call, oldest first and without user
    /// information: the ones Open refused at once, and the ones the program that took them could not
    /// show after all. Nothing waits: a window asks once a frame.
    virtual std::vector<std::string> TakeFailedPages() = 0;
};

/// Hands http and https addresses to "xdg-open" through the process spawner (argv only, no shell).
/// Other schemes are refused: the addresses are built from server data, and a file: or custom scheme
/// would have the desktop open or run a local file instead of showing a page.
class XdgUrlOpener : public UrlOpener {
public:
    XdgUrlOpener();
    bool Open(const std::string& url) override;
    std::vector<std::string> TakeFailedPages() override;

    /// Failed pages kept for a caller that never asks; older ones are dropped.
    static constexpr size_t kKeptFailures = 16;

private:
    struct Failures;
    std::shared_ptr<Failures> m_failures;
};

bool IsWebUrl(const std::string& url);

/// The address with any user and password before its host left out ("http://user:secret@host/x" gives
/// "http://host/x"): what may be written where others can read it.
std::string UrlWithoutCredentials(const std::string& url);

/// The process's opener, installed at start-up behind `CSingleObject<UrlOpener>` (none is built in).
UrlOpener& GetUrlOpener();
bool OpenUrl(const std::string& url);

}  // namespace platform
