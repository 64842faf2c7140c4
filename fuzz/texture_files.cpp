// Texture containers (SHADE, SHD01) and the packs of many textures (shm, GGH), parsed and decoded but
// never uploaded: the uploader keeps nothing.
#include <cstddef>
#include <cstdint>

#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "fuzz/loader_files.h"
#include "platform/builtins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::HeadlessBuiltins builtins;
    static fuzzsupport::DataFolder folder;
    if (size == 0) return 0;
    // The first byte picks the reader, the rest is the file.
    const uint8_t kind = data[0] % 3;
    ++data;
    --size;
    if (kind == 0) {
        CTexture texture;
        texture.Load(folder.Put("t.shd", data, size));
    } else {
        CTextureBank bank;
        const TextureFileEntry entry{"", folder.Put(kind == 1 ? "p.shm" : "p.GGH", data, size)};
        if (kind == 1)
            bank.LoadShmPack(entry);
        else
            bank.LoadGghPack(entry);
    }
    return 0;
}
