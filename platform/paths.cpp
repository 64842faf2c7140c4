#include "platform/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform::paths {
namespace {

namespace fs = std::filesystem;

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = Fold(c);
    return folded;
}

template <typename Fn>
void ForEachComponent(std::string_view slashed, Fn&& fn) {
    size_t start = 0;
    while (start <= slashed.size()) {
        size_t end = slashed.find('/', start);
        if (end == std::string_view::npos) end = slashed.size();
        fn(slashed.substr(start, end - start));
        start = end + 1;
    }
}

// One folder's entries by folded name; each list is sorted so the pick among case twins is stable.
struct Listing {
    std::unordered_map<std::string, std::vector<std::string>> byFolded;

    void Add(std::string_view name) {
        std::vector<std::string>& names = byFolded[FoldName(name)];
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        if (at == names.end() || *at != name) names.emplace(at, name);
    }
};

std::unique_ptr<Listing> ReadListing(const fs::path& dir) {
    DIR* handle = opendir(dir.c_str());
    if (!handle) return nullptr;
    auto listing = std::make_unique<Listing>();
    while (dirent* entry = readdir(handle)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        listing->byFolded[FoldName(name)].emplace_back(name);
    }
    closedir(handle);
    for (auto& [folded, names] : listing->byFolded) std::sort(names.begin(), names.end());
    return listing;
}

// Listings are only read and changed under the lock, so a folder created during a long extraction can be
// added to its parent's listing in place instead of the whole cache being dropped.
class ListingCache {
public:
    std::optional<std::string> Find(const fs::path& dir, std::string_view name) {
        const std::string key = Key(dir);
        const std::string folded = FoldName(name);
        {
            std::lock_guard lock(m_mutex);
            auto it = m_listings.find(key);
            if (it != m_listings.end()) return Pick(*it->second, folded, name);
        }
        // Read outside the lock: a slow folder must not stall resolution on another thread.
        std::unique_ptr<Listing> listing = ReadListing(key);
        if (!listing) return std::nullopt;
        std::lock_guard lock(m_mutex);
        if (m_listings.size() >= kMaxFolders) m_listings.clear();
        auto [it, inserted] = m_listings.try_emplace(key, std::move(listing));
        return Pick(*it->second, folded, name);
    }

    void Added(const fs::path& path, bool emptyFolder) {
        const fs::path normal = path.lexically_normal();
        const std::string name = normal.filename().string();
        if (name.empty() || name == "." || name == "..") return Clear();
        std::lock_guard lock(m_mutex);
        auto parent = m_listings.find(Key(normal.parent_path()));
        if (parent != m_listings.end()) parent->second->Add(name);
        if (emptyFolder && m_listings.size() < kMaxFolders)
            m_listings.insert_or_assign(Key(normal), std::make_unique<Listing>());
    }

    void Forget(const fs::path& dir) {
        std::lock_guard lock(m_mutex);
        m_listings.erase(Key(dir));
    }

    void Clear() {
        std::lock_guard lock(m_mutex);
        m_listings.clear();
    }

private:
    static constexpr size_t kMaxFolders = 8192;

    static std::optional<std::string> Pick(const Listing& listing, const std::string& folded,
                                           std::string_view name) {
        auto it = listing.byFolded.find(folded);
        if (it == listing.byFolded.end()) return std::nullopt;
        for (const std::string& candidate : it->second) {
            if (candidate == name) return candidate;
        }
        return it->second.front();
    }

    static std::string Key(const fs::path& dir) {
        std::string key = dir.empty() ? std::string(".") : dir.lexically_normal().string();
        while (key.size() > 1 && key.back() == '/') key.pop_back();
        return key;
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, std::unique_ptr<Listing>> m_listings;
};

ListingCache& Cache() {
    static ListingCache cache;
    return cache;
}

std::mutex g_rootMutex;
fs::path g_dataRoot;

std::optional<std::string> FindEntry(const fs::path& dir, std::string_view name) {
    return Cache().Find(dir, name);
}

std::string EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path HomeDir() {
    std::string home = EnvValue("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd record{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return ".";
}

// XDG folder variables holding a relative path are ignored, as the XDG base directory rules say.
fs::path XdgDir(const char* variable, const char* belowHome) {
    fs::path value = EnvValue(variable);
    if (!value.empty() && value.is_absolute()) return value;
    return HomeDir() / belowHome;
}

fs::path WithoutTrailingSeparator(fs::path p) {
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

bool MatchFrom(std::string_view pattern, std::string_view name, size_t pi, size_t ni, size_t lastDot,
               std::vector<signed char>& memo) {
    const size_t width = name.size() + 1;
    signed char& cell = memo[pi * width + ni];
    if (cell >= 0) return cell != 0;
    bool result = false;
    if (pi == pattern.size()) {
        result = ni == name.size();
    } else {
        const char p = pattern[pi];
        const bool atEnd = ni == name.size();
        if (p == '*') {
            // Before a dot the star stops at the name's last dot, so "*." leaves a dotted name unmatched.
            const bool beforeDot = pi + 1 < pattern.size() && pattern[pi + 1] == '.';
            result = MatchFrom(pattern, name, pi + 1, ni, lastDot, memo) ||
                     (!atEnd && !(beforeDot && ni == lastDot) &&
                      MatchFrom(pattern, name, pi, ni + 1, lastDot, memo));
        } else if (p == '?') {
            // At a dot or the end of the name a question mark matches nothing.
            if (atEnd || name[ni] == '.')
                result = MatchFrom(pattern, name, pi + 1, ni, lastDot, memo);
            else
                result = MatchFrom(pattern, name, pi + 1, ni + 1, lastDot, memo);
        } else if (p == '.') {
            // A dot followed by a wildcard, or ending the pattern, also matches the end of the name.
            const bool optional =
                pi + 1 == pattern.size() || pattern[pi + 1] == '*' || pattern[pi + 1] == '?';
            result = (!atEnd && name[ni] == '.' && MatchFrom(pattern, name, pi + 1, ni + 1, lastDot, memo)) ||
                     (optional && atEnd && MatchFrom(pattern, name, pi + 1, ni, lastDot, memo));
        } else {
            result = !atEnd && Fold(p) == Fold(name[ni]) &&
                     MatchFrom(pattern, name, pi + 1, ni + 1, lastDot, memo);
        }
    }
    cell = result ? 1 : 0;
    return result;
}

}  // namespace

fs::path DataRoot() {
    std::lock_guard lock(g_rootMutex);
    return g_dataRoot;
}

void SetDataRoot(fs::path root) {
    {
        std::lock_guard lock(g_rootMutex);
        g_dataRoot = std::move(root);
    }
    InvalidateListings();
}

std::string ToSlashes(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*" || pattern == "*.*") return true;
    const size_t lastDot = name.rfind('.');
    std::vector<signed char> memo((pattern.size() + 1) * (name.size() + 1), -1);
    return MatchFrom(pattern, name, 0, 0, lastDot, memo);
}

fs::path Resolve(const fs::path& base, std::string_view name) {
    const std::string slashed = ToSlashes(name);
    if (!slashed.empty() && slashed.front() == '/') return slashed;
    fs::path current = base;
    ForEachComponent(slashed, [&](std::string_view component) {
        if (component.empty() || component == ".") return;
        if (component == "..") {
            current /= "..";
            return;
        }
        auto found = FindEntry(current.empty() ? fs::path(".") : current, component);
        current /= found ? *found : std::string(component);
    });
    return current;
}

fs::path ResolveData(std::string_view name) {
    return Resolve(DataRoot(), name);
}

std::optional<std::string> ConfineName(std::string_view untrusted) {
    if (untrusted.find('\0') != std::string_view::npos) return std::nullopt;
    if (untrusted.find(':') != std::string_view::npos) return std::nullopt;
    const std::string slashed = ToSlashes(untrusted);
    if (slashed.empty() || slashed.front() == '/') return std::nullopt;
    std::string clean;
    bool refused = false;
    ForEachComponent(slashed, [&](std::string_view component) {
        if (component.empty() || component == ".") return;
        if (component == "..") refused = true;
        if (!clean.empty()) clean += '/';
        clean += component;
    });
    if (refused || clean.empty()) return std::nullopt;
    return clean;
}

std::optional<fs::path> ResolveConfined(const fs::path& base, std::string_view untrusted) {
    auto clean = ConfineName(untrusted);
    if (!clean) return std::nullopt;
    return Resolve(base, *clean);
}

bool IsFreeOfLinks(const fs::path& base, const fs::path& target) {
    std::error_code ec;
    const fs::path absoluteBase = WithoutTrailingSeparator(fs::absolute(base.empty() ? "." : base, ec));
    if (ec) return false;
    const fs::path full = fs::absolute(target, ec);
    if (ec) return false;
    const fs::path relative = WithoutTrailingSeparator(full).lexically_relative(absoluteBase);
    if (relative.empty()) return false;
    fs::path current = absoluteBase;
    for (const fs::path& component : relative) {
        if (component == ".") continue;
        if (component == "..") return false;
        current /= component;
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
        if (S_ISLNK(info.st_mode)) return false;
    }
    return true;
}

std::optional<fs::path> ResolveForWriting(const fs::path& base, std::string_view untrusted) {
    auto resolved = ResolveConfined(base, untrusted);
    if (!resolved || !IsFreeOfLinks(base, *resolved)) return std::nullopt;
    return resolved;
}

void InvalidateListing(const fs::path& dir) {
    Cache().Forget(dir);
}

void InvalidateListings() {
    Cache().Clear();
}

void NoteCreated(const fs::path& path, bool isFolder) {
    Cache().Added(path, isFolder);
}

fs::path LocalAppDataDir() {
    return XdgDir("XDG_CONFIG_HOME", ".config");
}

fs::path ConfigDir() {
    std::string overridden = EnvValue("ORVIK_CONFIG_DIR");
    if (!overridden.empty()) return overridden;
    return LocalAppDataDir() / "Kivo" / "Orvik";
}

fs::path StateDir() {
    std::string overridden = EnvValue("ORVIK_STATE_DIR");
    if (!overridden.empty()) return overridden;
    return XdgDir("XDG_STATE_HOME", ".local/state") / "Kivo" / "Orvik";
}

bool EnsureDirectory(const fs::path& dir) {
    if (dir.empty()) return false;
    fs::path current;
    for (const fs::path& component : WithoutTrailingSeparator(dir)) {
        current /= component;
        if (mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform::paths
