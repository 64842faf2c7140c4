// orvik-dispatch-corpus: writes the dispatch fuzzer's seed corpus, one valid message of every dispatched
// server message type per file ("type_<n>"), into the given folder (fuzz/corpus/dispatch in the tree).
//
//   orvik-dispatch-corpus FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/builtins.h"
#include "tools/testserver/server_message_samples.h"
#include "tools/testserver/server_messages.h"

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // The seed the corpus in the tree was written with, so rewriting it changes no file.
    for (const CNTPacket& m : testserver::SampleServerMessages(7)) {
        const std::vector<std::uint8_t> bytes = testserver::WireBytes(m);
        const std::filesystem::path file = dir / ("type_" + std::to_string(m.GetType()));
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
