#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace tellwyn {

/// The process's file creation mask, read without changing it (other threads may be creating files).
mode_t ProcessUmask();

/// The permission bits for a file written in place of another: the archive's own bits where it has them,
/// otherwise those of the file being replaced (`replacedMode`, its st_mode), otherwise 0666. A file that
/// was executable stays so; set-id and sticky bits are never kept, and nothing is wider than the umask
/// allows. A `program` without bits of its own in the archive is made executable.
mode_t ModeForReplacement(std::optional<mode_t> archiveMode, std::optional<mode_t> replacedMode, mode_t umask,
                          bool program = false);

/// The st_mode of the regular file at `path`, if there is one (links are not followed).
std::optional<mode_t> RegularFileMode(const std::filesystem::path& path);

}  // namespace tellwyn
