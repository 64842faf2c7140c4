/*
 * Takes a snapshot of a folder's matching entries and hands them out one at a time. FindFirst
 * splits the pattern at its last slash, reads the whole folder, sorts the matches and calls
 * FindNext for the first record, so files created or removed later do not change a running search.
 * FindNext copies records until none is left and then closes the search, after which it keeps
 * returning false until the next FindFirst.
 */
#include "platform/file_enum.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/paths.h"

namespace platform {
namespace {

std::string UpperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::filesystem::path SearchFolder(std::string_view folder) {
    // A pattern without a folder searches the data root, or the current directory when no root is
    // set.
    if (folder.empty()) {
        std::filesystem::path root = paths::DataRoot();
        return root.empty() ? std::filesystem::path(".") : root;
    }
    std::filesystem::path resolved = paths::ResolveData(folder);
    return resolved.empty() ? std::filesystem::path(".") : resolved;
}

bool ReadEntry(int dirFd, const char* name, FindData* entry) {
    struct stat info {};
    // The first call follows symbolic links; for a link whose target is gone, the second describes
    // the link itself, so it is still listed.
    if (fstatat(dirFd, name, &info, 0) != 0 && fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    entry->name = name;
    entry->time_write = info.st_mtim.tv_sec;
    if (S_ISDIR(info.st_mode)) {
        entry->attrib = kFileAttrSubdir;
        entry->size = 0;
    } else {
        entry->attrib = kFileAttrNormal;
        entry->size = static_cast<uint64_t>(info.st_size);
    }
    // Set only when owner, group and others all lack write permission, whatever this process
    // itself may do.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) entry->attrib |= kFileAttrReadOnly;
    return true;
}

}  // namespace

CFileEnum::~CFileEnum() {
    Close();
}

bool CFileEnum::FindFirst(std::string_view pattern, FindData* data) {
    Close();
    const std::string slashed = paths::ToSlashes(pattern);
    const size_t split = slashed.rfind('/');
    const std::string_view folder =
        split == std::string::npos ? std::string_view() : std::string_view(slashed).substr(0, split + 1);
    const std::string_view namePattern =
        split == std::string::npos ? std::string_view(slashed) : std::string_view(slashed).substr(split + 1);
    if (namePattern.empty()) return false;

    DIR* dir = opendir(SearchFolder(folder).c_str());
    if (!dir) return false;
    const int dirFd = dirfd(dir);
    while (dirent* raw = readdir(dir)) {
        if (!paths::WildcardMatch(namePattern, raw->d_name)) continue;
        FindData entry;
        if (ReadEntry(dirFd, raw->d_name, &entry)) m_entries.push_back(std::move(entry));
    }
    closedir(dir);
    if (m_entries.empty()) return false;

    // The Windows file system keeps a folder sorted by upper-cased name; loaders see that order.
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(m_entries.size());
    // Sorting pairs of upper-cased name and index folds each name once and leaves the records in
    // place until the order is known.
    for (size_t i = 0; i < m_entries.size(); ++i) order.emplace_back(UpperName(m_entries[i].name), i);
    std::sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
        // Names that differ only in case can coexist here; their exact bytes decide, so "A.TXT"
        // comes before "a.txt".
        if (a.first != b.first) return a.first < b.first;
        return m_entries[a.second].name < m_entries[b.second].name;
    });
    std::vector<FindData> sorted;
    sorted.reserve(m_entries.size());
    for (const auto& [upper, index] : order) sorted.push_back(std::move(m_entries[index]));
    m_entries = std::move(sorted);

    m_open = true;
    m_next = 0;
    return FindNext(data);
}

bool CFileEnum::FindNext(FindData* data) {
    if (!m_open) return false;
    if (m_next >= m_entries.size()) {
        Close();
        return false;
    }
    // Without a record the search still advances.
    if (data) *data = m_entries[m_next];
    ++m_next;
    return true;
}

void CFileEnum::Close() {
    m_entries.clear();
    m_next = 0;
    m_open = false;
}

}  // namespace platform
