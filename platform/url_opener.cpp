#include "platform/url_opener.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool XdgUrlOpener::Open(const std::string& url) {
    if (!IsWebUrl(url)) {
        std::fprintf(stderr, "[OpenUrl] refused, not a web address: %s\n", url.c_str());
        return false;
    }
    SpawnOptions options;
    options.search_path = true;
    ProcessSpawner& spawner = GetProcessSpawner();
    SpawnResult started = spawner.Spawn("xdg-open", {url}, options);
    if (!started.ok()) {
        // The page is named so the user can open it by hand; what xdg-open itself cannot do (no browser
        // on the machine) it says on the standard error it shares with this program.
        const std::string page = UrlWithoutCredentials(url);
        if (started.error == ENOENT)
            std::fprintf(
                stderr,
                "[OpenUrl] No program to open web pages was found: xdg-open is missing (it comes with "
                "the package xdg-utils). The page: %s\n",
                page.c_str());
        else
            std::fprintf(stderr, "[OpenUrl] xdg-open could not be started (%s). The page: %s\n",
                         std::strerror(started.error), page.c_str());
        return false;
    }
    spawner.Detach(started.pid);
    return true;
}

UrlOpener& GetUrlOpener() {
    return CSingleObject<UrlOpener>::Get();
}

bool OpenUrl(const std::string& url) {
    return GetUrlOpener().Open(url);
}

}  // namespace platform
