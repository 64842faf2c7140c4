#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Every file name the programs use passes through here. Data names were written for a case-insensitive file
// system with backslashes; on Linux they are matched against what is on disk, and names that come from
// outside (data files, patches, the server) are kept inside the folder they belong to.
namespace platform::paths {

/// The game folder that relative data names are resolved below; empty means the working directory.
/// The reference is this thread's copy: it holds the new root from the first call after SetDataRoot on.
const std::filesystem::path& DataRoot();
/// Changing the root also forgets every cached folder listing.
void SetDataRoot(std::filesystem::path root);

std::string ToSlashes(std::string_view name);

/// File-name equality as Windows sees it: ASCII letters compare without case, other bytes exactly.
bool NamesEqual(std::string_view a, std::string_view b);

/// Windows file-name wildcard match: case-insensitive, `*` and `?`, with the file system's rules for dots
/// ("*.*" matches every name, "*." names without a dot, "ab??.txt" also "ab.txt").
bool WildcardMatch(std::string_view pattern, std::string_view name);

/// Resolves a name the program built itself below base: either separator, each component matched without
/// case against the folder's entries (an exact match wins). Components that do not exist are kept as
/// given, so the result also names a file about to be created. ".." is followed; an absolute name is
/// returned as given (slashes only).
std::filesystem::path Resolve(const std::filesystem::path& base, std::string_view name);
std::filesystem::path ResolveData(std::string_view name);

/// A name from outside as a relative path with slashes ("a/b.txt"), or nothing when it could leave its
/// folder or names no file: "..", an absolute path, a drive letter or any ':', a NUL byte, no component.
/// Empty and "." components are dropped.
std::optional<std::string> ConfineName(std::string_view untrusted);
/// ConfineName, then Resolve below base: the result is always inside base.
std::optional<std::filesystem::path> ResolveConfined(const std::filesystem::path& base,
                                                     std::string_view untrusted);

/// True when target (a path as Resolve returns it) lies inside base and none of the components between
/// them that exist is a symbolic link. Writers that must stay in their folder refuse links outright.
bool IsFreeOfLinks(const std::filesystem::path& base, const std::filesystem::path& target);
/// ResolveConfined, refused as well when a symbolic link lies on the way: for names from outside that
/// are about to be written.
std::optional<std::filesystem::path> ResolveForWriting(const std::filesystem::path& base,
                                                       std::string_view untrusted);

/// Resolution caches each folder's listing; forget one folder or all after files were created or renamed.
void InvalidateListing(const std::filesystem::path& dir);
void InvalidateListings();
/// Adds a file or folder just created to the cached listing of its folder (a new folder is known to be
/// empty), so creating many folders does not drop and reread every listing.
void NoteCreated(const std::filesystem::path& path, bool isFolder);

/// The folder Windows calls %LOCALAPPDATA%: $XDG_CONFIG_HOME, or ~/.config.
std::filesystem::path LocalAppDataDir();
/// Where config.ini lives: $ORVIK_CONFIG_DIR, or LocalAppDataDir()/Kivo/Orvik.
std::filesystem::path ConfigDir();
/// Where the logs live that Windows kept at the root of c:\ : $ORVIK_STATE_DIR, or
/// ($XDG_STATE_HOME, or ~/.local/state)/Kivo/Orvik.
std::filesystem::path StateDir();
/// Creates dir and its missing parents (new levels private to the user); true when it is a folder afterwards.
bool EnsureDirectory(const std::filesystem::path& dir);

}  // namespace platform::paths
