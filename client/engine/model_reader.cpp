/*
 * Loads a model file whole into memory and hands out its fields in file order. The compound reads
 * are built from the single-field ones, which pass through Counted to report progress to the host.
 * Fits and FitsTable consume nothing; callers use them before sizing a table from a stored count.
 */
#include "client/engine/model_reader.h"

#include <algorithm>
#include <cctype>

#include "client/engine/engine_host.h"
#include "platform/paths.h"

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string LowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool CModelReader::Open(const std::string& path) {
    // Model names come from folder listings and data files: they stay inside the game folder.
    const auto resolved = platform::paths::ResolveConfined(platform::paths::DataRoot(), path);
    if (!resolved || !m_File.Load(*resolved)) return false;
    m_Reader = m_File.Reader();
    return true;
}

// Failed and empty reads add nothing; the size is clamped because the host is given an int32.
bool CModelReader::Counted(bool ok, size_t n) {
    if (ok && n) GetEngineHost().AddLoadedBytes(static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)));
    return ok;
}

bool CModelReader::Vec3(OPENGLVECTOR3& v) {
    return F32(v.x) && F32(v.y) && F32(v.z);
}

bool CModelReader::Quat(OPENGLQUATERNION& q) {
    return F32(q.x) && F32(q.y) && F32(q.z) && F32(q.w);
}

bool CModelReader::UV(float* uv) {
    return F32(uv[0]) && F32(uv[1]);
}

// With a limit of 99, a length of 100 fails the reader. All n bytes are consumed even when a zero
// byte ends the text sooner, and out changes just on success.
bool CModelReader::Name(std::string& out, size_t maxLength) {
    int32_t n = 0;
    if (!I32(n)) return false;
    if (n < 0 || static_cast<size_t>(n) > maxLength) return m_Reader.Fail(platform::ReadError::TooLong, n);
    std::string_view bytes;
    if (!Bytes(bytes, static_cast<size_t>(n))) return false;
    out.assign(platform::BoundedReader::UpToNul(bytes));
    return true;
}

bool CModelReader::FitsTable(int64_t outer, int64_t inner, size_t elementSize, int64_t maxOuter) {
    if (outer < 0 || inner < 0)
        return m_Reader.Fail(platform::ReadError::NegativeLength,
                             static_cast<uint64_t>(std::min(outer, inner)));
    if (outer > maxOuter) return m_Reader.Fail(platform::ReadError::TooLong, static_cast<uint64_t>(outer));
    if (!m_Reader.CheckCount(static_cast<uint64_t>(inner), elementSize, SIZE_MAX)) return false;
    // One row is known to fit by now, so this product cannot overflow. Five empty rows count as 5
    // bytes.
    const uint64_t row = std::max<uint64_t>(1, static_cast<uint64_t>(inner) * elementSize);
    return m_Reader.CheckCount(static_cast<uint64_t>(outer), row, SIZE_MAX);
}

bool CModelReader::Fits(int64_t count, size_t elementSize) {
    // Tested before the cast, which would turn -1 into a huge count.
    if (count < 0) return m_Reader.Fail(platform::ReadError::NegativeLength, static_cast<uint64_t>(count));
    return m_Reader.CheckCount(static_cast<uint64_t>(count), elementSize, SIZE_MAX);
}
