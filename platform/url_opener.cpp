#include "platform/url_opener.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/process.h"
#include "platform/single_object.h"

namespace platform {
namespace {

bool StartsWithIgnoreCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// Shared with the threads that watch xdg-open, which may outlive the opener.
struct XdgUrlOpener::Failures {
    std::mutex lock;
    std::deque<std::string> pages;

    void Add(std::string page) {
        std::lock_guard guard(lock);
        pages.push_back(std::move(page));
        while (pages.size() > kKeptFailures) pages.pop_front();
    }
};

std::string UrlWithoutCredentials(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    // The last '@' before the path ends the user information; a password may hold one of its own.
    const size_t at = hostEnd > hostStart ? url.rfind('@', hostEnd - 1) : std::string::npos;
    if (at == std::string::npos || at < hostStart) return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}

bool IsWebUrl(const std::string& url) {
    return (StartsWithIgnoreCase(url, "http://") && url.size() > 7) ||
           (StartsWithIgnoreCase(url, "https://") && url.size() > 8);
}

XdgUrlOpener::XdgUrlOpener() : m_failures(std::make_shared<Failures>()) {}

bool XdgUrlOpener::Open(const std::string& url) {
    const std::string page = UrlWithoutCredentials(url);
    if (!IsWebUrl(url)) {
        std::fprintf(stderr, "[OpenUrl] refused, not a web address: %s\n", page.c_str());
        m_failures->Add(page);
        return false;
    }
    SpawnOptions options;
    options.search_path = true;
    // Without a browser xdg-open names every one it tried on its standard error, a screenful for one
    // click; its exit status tells the same in one word.
    options.detach_terminal = true;
    ProcessSpawner& spawner = GetProcessSpawner();
    SpawnResult started = spawner.Spawn("xdg-open", {url}, options);
    if (!started.ok()) {
        // The page is named so the user can open it by hand.
        if (started.error == ENOENT)
            std::fprintf(
                stderr,
                "[OpenUrl] No program to open web pages was found: xdg-open is missing (it comes with "
                "the package xdg-utils). The page: %s\n",
                page.c_str());
        else
            std::fprintf(stderr, "[OpenUrl] xdg-open could not be started (%s). The page: %s\n",
                         std::strerror(started.error), page.c_str());
        m_failures->Add(page);
        return false;
    }
    // Not waited for: a browser that xdg-open starts itself may run until the user closes it.
    spawner.WhenEnded(started.pid, [failures = m_failures, page](const WaitResult& ended) {
        if (ended.state == WaitState::kExited && ended.exit_code != 0) failures->Add(page);
    });
    return true;
}

std::vector<std::string> XdgUrlOpener::TakeFailedPages() {
    std::lock_guard guard(m_failures->lock);
    std::vector<std::string> pages(m_failures->pages.begin(), m_failures->pages.end());
    m_failures->pages.clear();
    return pages;
}

UrlOpener& GetUrlOpener() {
    return CSingleObject<UrlOpener>::Get();
}

bool OpenUrl(const std::string& url) {
    return GetUrlOpener().Open(url);
}

}  // namespace platform
