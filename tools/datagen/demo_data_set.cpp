/*
 * Builds the demo data set in memory as one map from relative path to bytes, then writes that map
 * out below a folder, so a set is complete before the first file is opened.
 */
#include "tools/datagen/demo_data_set.h"

#include <fstream>
#include <system_error>

namespace datagen {

DataSet BuildDemoDataSet() {
    DataSet set;
    AddInterfaceArt(set);
    AddTemplates(set);
    AddWorld(set);
    AddModels(set);
    AddEffects(set);
    AddSounds(set);
    set["slst"] = DemoServerList();
    return set;
}

std::string DemoServerList() {
    // Group count; group number, name, channel count; server id (group x 100 + channel), an unused word,
    // address, channel name.
    return "1\n"
           "1 Demo 1\n"
           "101 - 127.0.0.1 Demo-1\n";
}

bool WriteDemoDataSet(const std::filesystem::path& folder, std::string* error) {
    return WriteDataSet(BuildDemoDataSet(), folder, error);
}

bool WriteDataSet(const DataSet& set, const std::filesystem::path& folder, std::string* error) {
    // Files go out in path order, and a failure stops the loop with the earlier files left in
    // place.
    for (const auto& [name, bytes] : set) {
        const std::filesystem::path path = folder / name;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Tested after close() has flushed the buffer, so a failed open, write or flush all end
        // here.
        if (!out) {
            if (error) *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace datagen
