// Times the patch extraction against bsdtar on the same ZIP archive, both reading the archive from the page
// cache and writing into a fresh folder, and checks that both wrote the same tree. Three archives:
//   big      about 280 MB of deflated game data in 2,000 files below 40 folders
//   tiny     20,000 files of a few bytes below 200 folders
//   folders  8,000 folder entries (and one small file in every tenth)
// Both run in turns; each side is timed by the user and system time it takes, bsdtar's process included
// (what `time` shows for each), so that waiting for a core on a loaded machine counts for neither side.
// Prints the median of the per-turn ratios, ours / bsdtar, per archive; it has to stay at or below 1.2.
// Arguments: the archive names to run (all by default), "-r N" for the repetitions (11) and "-d FOLDER" for
// where the archives are written and unpacked (the temporary folder).
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "launcher/patch.h"
#include "platform/builtins.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;
constexpr double kLimit = 1.2;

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

class ArchiveWriter {
public:
    explicit ArchiveWriter(const fs::path& path) : m_a(archive_write_new()) {
        archive_write_set_format_zip(m_a);
        archive_write_set_options(m_a, "zip:compression=deflate");
        archive_write_open_filename(m_a, path.c_str());
    }
    ~ArchiveWriter() {
        archive_write_close(m_a);
        archive_write_free(m_a);
    }
    void File(const std::string& name, const std::string& data) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(m_a, e);
        archive_write_data(m_a, data.data(), data.size());
        archive_entry_free(e);
    }
    void Folder(const std::string& name) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFDIR);
        archive_entry_set_perm(e, 0755);
        archive_write_header(m_a, e);
        archive_entry_free(e);
    }

private:
    archive* m_a;
};

void WriteBig(const fs::path& path) {
    ArchiveWriter zip(path);
    std::mt19937 random(1252);
    constexpr int kFiles = 2000;
    const size_t perFile = (size_t{280} << 20) / kFiles;
    for (int i = 0; i < kFiles; ++i)
        zip.File("data/folder" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".dat",
                 FileContents(random, perFile + random() % 4096));
}

void WriteTiny(const fs::path& path) {
    ArchiveWriter zip(path);
    for (int i = 0; i < 20000; ++i)
        zip.File("data/set" + std::to_string(i % 200) + "/entry" + std::to_string(i) + ".txt",
                 "value " + std::to_string(i) + "\r\n");
}

void WriteFolders(const fs::path& path) {
    ArchiveWriter zip(path);
    for (int i = 0; i < 8000; ++i) {
        const std::string folder = "maps/zone" + std::to_string(i / 100) + "/area" + std::to_string(i) + "/";
        zip.Folder(folder);
        if (i % 10 == 0) zip.File(folder + "tile.dat", "tile " + std::to_string(i));
    }
}

// Both sides start from an empty folder with nothing of the last run waiting to be written; only the file
// system of the folder is flushed, not every disk of the machine.
void FreshFolder(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// Every folder and file below dir with a hash of the file's contents: the two sides must write the same
// tree.
std::map<std::string, size_t> Tree(const fs::path& dir) {
    std::map<std::string, size_t> tree;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        if (e.is_directory()) {
            tree[name + "/"] = 0;
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            tree[name] = std::hash<std::string>{}(bytes) ^ bytes.size();
        }
    }
    return tree;
}

bool Run(const char* name, const std::function<void(const fs::path&)>& write, const fs::path& root,
         int repetitions) {
    const fs::path archivePath = root / (std::string(name) + ".zip");
    write(archivePath);
    platform::PosixProcessSpawner spawner;
    bool ok = true;
    const fs::path mine = root / "ours";
    const fs::path other = root / "bsdtar";
    benchratio::Options options;
    options.what = name;
    options.limit = kLimit;
    options.warmups = 1;  // both then find the archive in the page cache
    options.turns = repetitions;
    options.clock = benchratio::Clock::ProcessAndChildrenCpu;
    using Listing = std::map<std::string, size_t>;
    const auto r = benchratio::InTurns<Listing>(
        options,
        {"ExtractPatch",
         [&] {
             tellwyn::PatchContext context;
             context.installDir = mine;
             ok = tellwyn::ExtractPatch(archivePath, context) && ok;
         },
         [&] { return Tree(mine); }, [&] { FreshFolder(mine); }},
        {"bsdtar -xf",
         [&] {
             const auto started =
                 spawner.Spawn("/usr/bin/bsdtar", {"-xf", archivePath.string(), "-C", other.string()}, {});
             const auto waited = spawner.Wait(started.pid, -1);
             ok = started.ok() && waited.exit_code == 0 && ok;
         },
         [&] { return Tree(other); }, [&] { FreshFolder(other); }});
    benchratio::Check(ok, std::string(name) + ": the extraction failed");
    fs::remove_all(mine);
    fs::remove_all(other);
    fs::remove(archivePath);
    return ok && r.Ok(kLimit);
}

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    // A failed extraction shows its box; nobody is there to click it, so it goes to stderr and the run
    // fails instead of waiting.
    setenv("ORVIK_NO_MODAL", "1", 1);
    int repetitions = 11;
    fs::path base = fs::temp_directory_path();
    std::vector<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc)
            repetitions = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "-d") == 0 && i + 1 < argc)
            base = argv[++i];
        else
            wanted.emplace_back(argv[i]);
    }
    const std::pair<const char*, std::function<void(const fs::path&)>> archives[] = {
        {"big", WriteBig}, {"tiny", WriteTiny}, {"folders", WriteFolders}};

    if (base != fs::temp_directory_path()) setenv("TMPDIR", base.c_str(), 1);
    benchratio::TempDir dir("orvik-bench-patch");
    const fs::path root = dir.Path();

    for (const auto& [name, write] : archives) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
        Run(name, write, root, repetitions);
    }
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
