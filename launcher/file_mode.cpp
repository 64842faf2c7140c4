#include "launcher/file_mode.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace tellwyn {

mode_t ProcessUmask() {
    // umask() can only be read by setting it, which races with files created on other threads; the kernel
    // shows the mask in /proc.
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                found = true;
                break;
            }
        }
        std::fclose(f);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    return 022;
}

mode_t ModeForReplacement(std::optional<mode_t> archiveMode, std::optional<mode_t> replacedMode, mode_t umask,
                          bool program) {
    mode_t mode = 0666;
    if (archiveMode)
        mode = *archiveMode & 0777;
    else if (replacedMode)
        mode = *replacedMode & 0777;
    else if (program)
        mode = 0777;
    if (replacedMode) mode |= *replacedMode & 0111;
    return mode & ~umask & 0777;
}

std::optional<mode_t> RegularFileMode(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st.st_mode;
}

}  // namespace tellwyn
