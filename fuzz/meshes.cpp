// Character meshes (MX1, MX2, MSH) and scenery models (fix, mor), parsed without a GL context: no texture
// registry is given, so every material's texture is left unset.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/engine/fix_obj.h"
#include "client/engine/mesh_x.h"
#include "client/engine/morph_obj.h"
#include "client/engine/msh_mesh.h"
#include "fuzz/loader_files.h"
#include "platform/builtins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::HeadlessBuiltins builtins;
    static fuzzsupport::DataFolder folder;
    if (size == 0) return 0;
    const uint8_t kind = data[0] % 4;
    ++data;
    --size;
    const std::span<const uint8_t> bytes(data, size);
    if (kind == 0) {
        CMeshX mesh;
        mesh.Load(folder.Put("m.mx", data, size));
    } else if (kind == 1) {
        CMshMesh mesh;
        mesh.Load(folder.Put("m.msh", data, size));
    } else if (kind == 2) {
        engine::CFixObj fix;
        fix.Parse(bytes, nullptr, (size & 1) != 0);
    } else {
        engine::CMorphObj morph;
        morph.Parse(bytes, nullptr, nullptr);
    }
    return 0;
}
