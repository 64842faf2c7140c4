#include "platform/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Lets the caches be searched with a view, so a lookup builds no string of its own.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// One folder's entries by folded name; each list is sorted so the pick among case twins is stable.
struct Listing {
    std::unordered_map<std::string, std::vector<std::string>, ViewHash, std::equal_to<>> byFolded;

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
    /// Appends the entry of the folder whose normal form is key that matches name to out and returns true;
    /// false (out unchanged) when the folder cannot be listed or holds no such entry. folded is name with
    /// its letters folded.
    bool Find(std::string_view key, std::string_view name, std::string_view folded, std::string& out) {
        {
            std::lock_guard lock(m_mutex);
            auto it = m_listings.find(key);
            if (it != m_listings.end()) return Pick(*it->second, folded, name, out);
        }
        // Read outside the lock: a slow folder must not stall resolution on another thread.
        std::unique_ptr<Listing> listing = ReadListing(std::string(key));
        if (!listing) return false;
        std::lock_guard lock(m_mutex);
        if (m_listings.size() >= kMaxFolders) m_listings.clear();
        auto [it, inserted] = m_listings.try_emplace(std::string(key), std::move(listing));
        return Pick(*it->second, folded, name, out);
    }

    static std::string Key(const fs::path& dir) {
        std::string key = dir.empty() ? std::string(".") : dir.lexically_normal().string();
        while (key.size() > 1 && key.back() == '/') key.pop_back();
        return key;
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

    static bool Pick(const Listing& listing, std::string_view folded, std::string_view name,
                     std::string& out) {
        auto it = listing.byFolded.find(folded);
        if (it == listing.byFolded.end()) return false;
        for (const std::string& candidate : it->second) {
            if (candidate == name) {
                out += candidate;
                return true;
            }
        }
        out += it->second.front();
        return true;
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, std::unique_ptr<Listing>, ViewHash, std::equal_to<>> m_listings;
};

// Process state: the listings of the folders below the data root, shared by every thread that resolves.
ListingCache& Cache() {
    static ListingCache cache;
    return cache;
}

// Process state: the data folder every path of the process resolves below, set at start-up (tests set their
// own) and read from any thread.
std::mutex g_rootMutex;
fs::path g_dataRoot;
// Counts the roots set, so each thread refreshes its copy of the root only after a change.
std::atomic<uint64_t> g_rootGeneration{1};

// The normal form of the last base resolved below on this thread: data names are resolved below the same
// root again and again, and normalising it is most of the work of a short name.
const std::string& BaseKey(const fs::path& base) {
    thread_local std::string lastBase;
    thread_local std::string lastKey;
    thread_local bool known = false;
    if (!known || lastBase != base.native()) {
        lastKey = ListingCache::Key(base);
        lastBase = base.native();
        known = true;
    }
    return lastKey;
}

// The separator fs::path::operator/= puts between a path and a relative component.
void AppendSeparator(std::string& path) {
    if (!path.empty() && path.back() != '/') path += '/';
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

const fs::path& DataRoot() {
    thread_local fs::path root;
    thread_local uint64_t generation = 0;
    if (generation != g_rootGeneration.load(std::memory_order_acquire)) {
        std::lock_guard lock(g_rootMutex);
        root = g_dataRoot;
        generation = g_rootGeneration.load(std::memory_order_relaxed);
    }
    return root;
}

void SetDataRoot(fs::path root) {
    {
        std::lock_guard lock(g_rootMutex);
        g_dataRoot = std::move(root);
        g_rootGeneration.fetch_add(1, std::memory_order_release);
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
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return ToSlashes(name);
    // The result is built as text and parsed once; the normal form of each folder looked into follows from
    // its parent's as long as no ".." came before (a folder entry is a plain name), and is only worked out
    // from the whole path after one.
    std::string current = base.native();
    // Scratch texts of this thread, so a short name needs no allocation but its result.
    thread_local std::string key;
    thread_local std::string folded;
    key = BaseKey(base);
    bool keyKnown = true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view component = name.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            AppendSeparator(current);
            current += "..";
            keyKnown = false;
            continue;
        }
        if (!keyKnown) key = ListingCache::Key(current);
        AppendSeparator(current);
        folded.assign(component);
        for (char& c : folded) c = Fold(c);
        const size_t entryAt = current.size();
        if (!Cache().Find(key, component, folded, current)) current += component;
        if (keyKnown) {
            const std::string_view entry = std::string_view(current).substr(entryAt);
            if (key == ".")
                key.assign(entry);
            else {
                AppendSeparator(key);
                key += entry;
            }
        }
    }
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
