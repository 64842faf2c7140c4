/*
 * Fills a map of textures from a folder tree, one file per call, so that a caller can show
 * progress in between. A folder is first scanned into a queue; LoadNextFile then takes the entries
 * by index and picks the loader from the end of the file name. Loose containers go through
 * CTexture::Load, packs through ReadPackEntry, and both end in the same map under a lower-cased
 * name. GGH packs also fill the staff list. A folder has to be queued before stepping, since an
 * empty queue reports 100 at once.
 */
#include "client/engine/texture_bank.h"

#include <algorithm>
#include <cctype>

#include "client/engine/engine_host.h"
#include "client/engine/jpeg_library.h"
#include "platform/bounded_reader.h"
#include "platform/file_enum.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace {

// 21 bytes that LoadGghPack skips unread in front of the entry count.
constexpr size_t kGghHeaderBytes = 4 + 4 + 9 + 4;
// 18 bytes skipped between the last texture entry and the staff count.
constexpr size_t kGghMiddleBytes = 14 + 4;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool EndsWith(const std::string& text, const char* end) {
    const size_t n = std::char_traits<char>::length(end);
    // The size test comes first because text.size() - n would wrap around for a text shorter than
    // the ending. The comparison is case-sensitive.
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

void Trace(const std::string& line) {
    GetEngineHost().Trace(line);
}

/// A length-prefixed name of at most maxLength bytes; the name is what comes before a NUL.
bool ReadName(platform::BoundedReader& reader, size_t bytes, size_t maxLength, std::string& out) {
    // Checked before reading, so an oversized length fails the reader without taking any name
    // bytes.
    if (bytes > maxLength) return reader.Fail(platform::ReadError::TooLong, bytes);
    std::span<const uint8_t> raw;
    if (!ReadCountedBytes(reader, raw, bytes)) return false;
    // Copied into a string of its own, as raw is just a view of the reader's data.
    out = std::string(platform::BoundedReader::UpToNul(
        std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size())));
    return true;
}

bool ReadLength(platform::BoundedReader& reader, size_t& out) {
    int32_t n = 0;
    if (!ReadCountedI32(reader, n)) return false;
    // Refused before the cast to size_t, which would turn -1 into an enormous length.
    if (n < 0) return reader.Fail(platform::ReadError::NegativeLength, static_cast<uint32_t>(n));
    out = static_cast<size_t>(n);
    return true;
}

bool OpenPack(const std::string& path, platform::FileBytes& file) {
    // The path must resolve inside the data root; a path that leaves it and a file that cannot be
    // loaded both give false.
    const auto resolved = platform::paths::ResolveConfined(platform::paths::DataRoot(), path);
    return resolved && file.Load(*resolved);
}

}  // namespace

CTextureBank::CTextureBank() {
    m_Queue.reserve(kMaxQueuedFiles);
    m_bJpegBound = LoadJpegLibrary();
}

CTextureBank::~CTextureBank() {
    DeleteAll();
    // Released only if the constructor's load succeeded, which keeps the codec's references
    // balanced.
    if (m_bJpegBound) FreeJpegLibrary();
}

CTexture* CTextureBank::Find(const std::string& name) {
    auto it = m_Textures.find(Lower(name));
    if (it != m_Textures.end()) return it->second.get();
    Trace(platform::FormatText("[%s] could not be found.\n", name));
    return nullptr;
}

int32_t CTextureBank::GetTexID(const std::string& name) {
    CTexture* texture = Find(name);
    // -1 stands for an unknown name or a texture without frames; a frame that has no GL texture
    // gives 0 instead.
    if (!texture || texture->GetFrameCount() < 1) return -1;
    return static_cast<int32_t>(texture->GetTexID(0));
}

bool CTextureBank::QueueFolder(const std::string& folder) {
    // A queue left by an earlier folder would be walked again from its start: each folder starts its own.
    m_Queue.clear();
    m_QueueBytes.clear();
    m_nNextIndex = 0;
    m_bQueueFullLogged = false;
    bool complete = true;
    ScanFolder(folder, complete);
    return complete;
}

void CTextureBank::ScanFolder(const std::string& folder, bool& complete) {
    platform::CFileEnum search;
    platform::FindData data;
    if (!search.FindFirst(folder + "*.*", &data)) {
        Trace(platform::FormatText("texture folder %s is missing", folder));
        // The flag is only ever lowered during the recursion, so one missing sub-folder or one
        // file too many marks the whole scan as incomplete.
        complete = false;
        return;
    }
    do {
        if (data.attrib & platform::kFileAttrSubdir) {
            // The dot test also keeps out "." and "..", which would send the recursion round
            // without end.
            if (!data.name.empty() && data.name[0] != '.') ScanFolder(folder + data.name + "/", complete);
            continue;
        }
        const std::string lower = Lower(data.name);
        if (!EndsWith(lower, "shd") && !EndsWith(lower, "shm") && !EndsWith(lower, "ggh")) continue;
        if (m_Queue.size() >= kMaxQueuedFiles) {
            if (!m_bQueueFullLogged)
                Trace(platform::FormatText("more than %d texture files below %s; the rest are not loaded",
                                           static_cast<int>(kMaxQueuedFiles), folder));
            m_bQueueFullLogged = true;
            complete = false;
            // The scan goes on past the limit, but the flag above holds it to a single trace line
            // per queued folder.
            continue;
        }
        // Both lists grow together: NextFileBytes looks up the size at the same index that
        // LoadNextFile uses for the entry.
        m_Queue.push_back({folder, data.name});
        m_QueueBytes.push_back(data.size);
    } while (search.FindNext(&data));
}

int32_t CTextureBank::LoadNextFile() {
    const auto total = static_cast<int32_t>(m_Queue.size());
    const int32_t i = m_nNextIndex;
    if (i >= total) {
        // The index is left where it is. With the queue empty, total is 0 on further calls, so
        // they end here and return 100 again.
        m_Queue.clear();
        m_QueueBytes.clear();
        Trace("Finished loading texture file.");
        return 100;
    }
    // A reference into m_Queue, so the queue must not change until this file has been handled.
    const TextureFileEntry& entry = m_Queue[static_cast<size_t>(i)];
    const std::string path = entry.m_strFolder + entry.m_strName;
    const std::string& name = entry.m_strName;
    if (EndsWith(name, "shd")) {
        if (LoadShdFile(entry))
            Trace(platform::FormatText("[%d/%d]:%s has been loaded.\n", i, total, path));
        else
            Trace(platform::FormatText("[%d/%d]:%s \n", i, total, path + " :not load texture.!"));
    } else if (EndsWith(name, "shm")) {
        if (LoadShmPack(entry))
            Trace(platform::FormatText("[%d/%d]:%s has been loaded. \n", i, total, path));
        else
            Trace(platform::FormatText("[%d/%d]:%s \n", i, total, path + " :not load texture.!"));
    } else if (EndsWith(name, "GGH")) {
        GetEngineHost().CheckClientFile(Upper(entry.m_strFolder) + name);
        if (LoadGghPack(entry))
            Trace(platform::FormatText("[%d/%d]:%s has been loaded.\n", i, total, path));
        else
            Trace(platform::FormatText("[%d/%d]:%s \n", i, total, path + " :not load ggh.!"));
    }
    // Advances after a failed load too, so a damaged file cannot hold up the queue.
    ++m_nNextIndex;
    // The extra 1 keeps the last file below 100: three files give 25, 50 and 75, and the fourth
    // call returns 100 and empties the queue. LoadFolder relies on this to stop at the right call.
    const float share = static_cast<float>(i + 1) / static_cast<float>(total + 1);
    return static_cast<int32_t>(share * 100.0f);
}

void CTextureBank::LoadFolder(const std::string& folder) {
    QueueFolder(folder);
    // The step past the last file empties the queue, so nothing of this folder is left for the next.
    while (LoadNextFile() < 100) {
    }
}

bool CTextureBank::QueueStateFolder() {
    const ETextureLoadPhase phase = GetEngineHost().GetTextureLoadPhase();
    // In any other phase the queue stays as it was. The result of QueueFolder is not passed on; a
    // missing folder shows up in the trace.
    if (phase == ETextureLoadPhase::Interface) QueueFolder(m_strInterfaceFolder);
    if (phase == ETextureLoadPhase::Game) QueueFolder(m_strTextureFolder);
    return true;
}

int32_t CTextureBank::StepLoading() {
    if (GetEngineHost().GetTextureLoadPhase() != ETextureLoadPhase::None) return LoadNextFile();
    return 0;
}

TextureSampling CTextureBank::SamplingOf(const TextureFileEntry& entry) const {
    // A prefix test, so sub-folders count too: "Interface/Icons/" is flat, "Texture/Icons/" is
    // mip-mapped.
    return entry.m_strFolder.starts_with(m_strInterfaceFolder) ? TextureSampling::Flat
                                                               : TextureSampling::Mipmapped;
}

bool CTextureBank::LoadShdFile(const TextureFileEntry& entry) {
    const std::string key = Lower(entry.m_strName);
    // The key is the bare file name without its folder, so the same name in two folders is one
    // texture. The second file is not read and still counts as loaded.
    if (m_Textures.count(key)) return true;
    auto texture = std::make_unique<CTexture>();
    // Has to come before Load, which passes the sampling on when it builds or defers the image.
    texture->m_Sampling = SamplingOf(entry);
    if (!texture->Load(entry.m_strFolder + entry.m_strName)) return false;
    m_Textures.emplace(key, std::move(texture));
    return true;
}

bool CTextureBank::ReadPackEntry(platform::BoundedReader& reader, const std::string& key,
                                 const char* loadedFormat, TextureSampling sampling) {
    auto texture = std::make_unique<CTexture>();
    texture->m_Sampling = sampling;
    const bool present = m_Textures.count(key) != 0;
    if (present) Trace(platform::FormatText(" Duplicate texture file [%s].\n", key));
    // A duplicate's record is read as well, because this is what moves the reader on to the next
    // entry; the texture is then dropped.
    const bool ok = texture->ReadFrame(reader);
    // A failed reader ends the pack. An image that merely cannot be decoded is left out and the
    // result is still true, so the entries after it are loaded.
    if (reader.Failed()) return false;
    if (ok && !present) {
        // The format must take the queue index and then the key, in that order.
        Trace(platform::FormatText(loadedFormat, m_nNextIndex, key));
        m_Textures.emplace(key, std::move(texture));
    }
    return true;
}

bool CTextureBank::LoadShmPack(const TextureFileEntry& entry) {
    const std::string path = entry.m_strFolder + entry.m_strName;
    if (!EndsWith(path, "shm")) return false;
    platform::FileBytes file;
    if (!OpenPack(path, file)) return false;
    platform::BoundedReader reader = file.Reader();
    std::span<const uint8_t> magic;
    if (!ReadCountedBytes(reader, magic, 5)) return false;
    const std::string_view tag(reinterpret_cast<const char*>(magic.data()), 5);
    if (tag == "SHM02") {
        Trace(platform::FormatText("%s: scrambled pack SHM02 is not supported", path));
        return false;
    }
    if (tag != "SHM01") return false;
    int32_t count = 0;
    if (!ReadCountedI32(reader, count) || count < 1) return false;
    // The count is not trusted for any allocation; a count beyond the data ends at the first entry
    // that cannot be read. Entries registered before that stay.
    for (int32_t e = 0; e < count; ++e) {
        size_t n = 0;
        std::string name;
        if (!ReadLength(reader, n) || !ReadName(reader, n, 255, name) ||
            !ReadPackEntry(reader, Lower(name + ".shd"), "[%d]:%s has been loaded.\n", SamplingOf(entry))) {
            Trace(platform::FormatText("%s: entry %d damaged (%s)", path, e, reader.Describe()));
            return false;
        }
    }
    return true;
}

bool CTextureBank::LoadGghPack(const TextureFileEntry& entry) {
    const std::string path = entry.m_strFolder + entry.m_strName;
    if (!EndsWith(path, "GGH")) return false;
    platform::FileBytes file;
    if (!OpenPack(path, file)) return false;
    platform::BoundedReader reader = file.Reader();
    int32_t count = 0;
    if (!SkipCounted(reader, kGghHeaderBytes) || !ReadCountedI32(reader, count)) return false;
    // Unlike in an SHM pack, a count of 0 is accepted here, and the staff list is read next.
    for (int32_t e = 0; e < count; ++e) {
        size_t n = 0, m = 0;
        std::string name, second;
        // The stored length is one less than the bytes that follow: 4 means 5 bytes. The limit of
        // 254 therefore matches the 255 allowed in ReadName.
        if (!ReadLength(reader, n) || n > 254 || !ReadName(reader, n + 1, 255, name) ||
            !ReadLength(reader, m) || !ReadName(reader, m, 255, second) ||
            !ReadPackEntry(reader, Lower(name), "[%d]:%s has been loaded\n", SamplingOf(entry))) {
            Trace(platform::FormatText("%s: entry %d damaged (%s)", path, e, reader.Describe()));
            return false;
        }
    }
    int32_t staff = 0;
    if (!SkipCounted(reader, kGghMiddleBytes) || !ReadCountedI32(reader, staff)) return false;
    for (int32_t e = 0; e < staff; ++e) {
        int32_t type = 0;
        size_t k = 0;
        std::string name;
        if (!ReadCountedI32(reader, type) || !ReadLength(reader, k) || !ReadName(reader, k, 255, name)) {
            Trace(platform::FormatText("%s: staff entry %d damaged (%s)", path, e, reader.Describe()));
            return false;
        }
        // The tag is part of the key: a name "Ann" of type 1 is stored as "Ann[GM]", of type 2 as
        // "Ann[HELPER]". Case is kept, unlike in texture keys.
        const std::string key = name + (type == 1 ? "[GM]" : type == 2 ? "[HELPER]" : "");
        // A later entry with the same key replaces the earlier one, whereas for textures the first
        // stays.
        m_StaffNames[key] = StaffNameEntry{type, name};
    }
    return true;
}

void CTextureBank::DeleteAll() {
    // Destroys the textures, so pointers obtained from Find are invalid afterwards. The queue and
    // the staff names are kept.
    m_Textures.clear();
}

const StaffNameEntry* CTextureBank::FindStaffName(const std::string& key) const {
    // The key must carry the tag and the exact case that LoadGghPack stored.
    auto it = m_StaffNames.find(key);
    return it == m_StaffNames.end() ? nullptr : &it->second;
}
