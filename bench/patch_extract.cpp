// Times the patch extraction against bsdtar on the same ZIP archive of about 200 MB of many deflated files,
// both reading the archive from the page cache and writing into a fresh folder. Prints the wall-time ratio
// ours / bsdtar; it has to stay at or below 1.2. Arguments: megabytes before compression (280), file count
// (2000).
#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "launcher/patch.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;
constexpr double kLimit = 1.2;
constexpr int kRepetitions = 5;

// Game data compresses unevenly: text-like runs with random stretches (already packed textures).
std::string FileContents(std::mt19937& random, size_t size) {
    static const char* const kWords[] = {"monster", "item", "skill", "level", "0.000", "12", "map", "\r\n"};
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
        if (random() % 2 == 0) {
            for (int i = 0; i < 128 && out.size() < size; ++i) {
                const uint32_t r = random();
                out.append(reinterpret_cast<const char*>(&r), 4);
            }
        } else {
            for (int i = 0; i < 64 && out.size() < size; ++i) out += kWords[random() % 8];
        }
    }
    out.resize(size);
    return out;
}

void WriteArchive(const fs::path& path, size_t totalBytes, int files) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "zip:compression=deflate");
    archive_write_open_filename(a, path.c_str());
    std::mt19937 random(1252);
    const size_t perFile = totalBytes / static_cast<size_t>(files);
    for (int i = 0; i < files; ++i) {
        const std::string data = FileContents(random, perFile + random() % 4096);
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(
            e, ("data/folder" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".dat").c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void FreshFolder(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    sync();
}

}  // namespace

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 280;
    const int files = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::string pattern = (fs::temp_directory_path() / "orvik-bench-patch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;
    const fs::path archivePath = root / "patch.zip";
    WriteArchive(archivePath, megabytes << 20, files);
    std::printf("archive: %s, %.1f MB, %d files\n", archivePath.c_str(),
                fs::file_size(archivePath) / 1048576.0, files);

    platform::PosixProcessSpawner spawner;
    std::vector<double> ours, theirs;
    bool ok = true;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        const fs::path mine = root / "ours";
        FreshFolder(mine);
        tellwyn::PatchContext context;
        context.installDir = mine;
        auto start = std::chrono::steady_clock::now();
        ok = tellwyn::ExtractPatch(archivePath, context) && ok;
        ours.push_back(Seconds(std::chrono::steady_clock::now() - start));

        const fs::path other = root / "bsdtar";
        FreshFolder(other);
        start = std::chrono::steady_clock::now();
        const auto started =
            spawner.Spawn("/usr/bin/bsdtar", {"-xf", archivePath.string(), "-C", other.string()}, {});
        const auto waited = spawner.Wait(started.pid, -1);
        theirs.push_back(Seconds(std::chrono::steady_clock::now() - start));
        ok = started.ok() && waited.exit_code == 0 && ok;
    }
    fs::remove_all(root);
    const double a = Median(ours), b = Median(theirs);
    std::printf("ExtractPatch %.3f s, bsdtar -xf %.3f s, ratio %.3f (limit %.1f)%s\n", a, b, a / b, kLimit,
                ok ? "" : " - EXTRACTION FAILED");
    return ok && a / b <= kLimit ? 0 : 1;
}
