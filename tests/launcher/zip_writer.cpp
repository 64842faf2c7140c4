/*
 * Packs named byte strings into a ZIP archive held in memory. Adding an entry compresses its data
 * first, then appends the local header, name and packed bytes to a growing body and keeps the
 * entry's values in a list. Finishing copies that body and appends the central directory, built
 * from the list, and the end record. The body only grows, so the offsets noted while adding stay
 * right, and the entries appear in the order they were added.
 */
#include "tests/launcher/zip_writer.h"

#include <bzlib.h>
#include <lzma.h>
#include <sys/stat.h>
#include <zlib.h>

#include <stdexcept>

namespace launchertest {
namespace {

// Writes the low 16 bits, low byte first whatever the host's byte order is. Higher bits are
// dropped: 0x12345 comes out as 45 23.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so 0x04034b50 comes out as 50 4B 03 04.
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Deflates in a single call, so the buffer has to hold the whole result; any outcome but the end
// of the stream throws.
std::string RawDeflate(const std::string& data) {
    z_stream z{};
    // Negative window bits make zlib write a raw stream without its own header and checksum, which
    // is the form ZIP expects.
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate");
    // The bound depends on the stream's settings, so it is asked for after deflateInit2.
    std::string out(deflateBound(&z, data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Bzip2(const std::string& data) {
    // bzip2's worst case is 1% growth plus 600 bytes: 1,000 bytes get a buffer of 1,610. `size`
    // goes in as the capacity and comes back as the packed length.
    unsigned int size = static_cast<unsigned int>(data.size() + data.size() / 100 + 600);
    std::string out(size, '\0');
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                 static_cast<unsigned int>(data.size()), 9, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2");
    out.resize(size);
    return out;
}

// ZIP's LZMA: a 4-byte header (encoder version, properties size), the 5 property bytes, then the raw
// LZMA1 stream ended by its end marker (general-purpose flag bit 1).
std::string Lzma(const std::string& data) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    // The list keeps a pointer to `options`, which must live until the encoder is set up, and it
    // must end with LZMA_VLI_UNKNOWN.
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t props[5];
    if (lzma_properties_encode(filters, props) != LZMA_OK) throw std::runtime_error("lzma props");
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK) throw std::runtime_error("lzma");
    // The encoder is called once, so there must be room for data that grows: 1,000 bytes get
    // 2,524.
    std::string body(data.size() + data.size() / 2 + 1024, '\0');
    strm.next_in = reinterpret_cast<const uint8_t*>(data.data());
    strm.avail_in = data.size();
    strm.next_out = reinterpret_cast<uint8_t*>(body.data());
    strm.avail_out = body.size();
    if (lzma_code(&strm, LZMA_FINISH) != LZMA_STREAM_END) throw std::runtime_error("lzma");
    body.resize(strm.total_out);
    lzma_end(&strm);
    std::string out;
    out += static_cast<char>(9);
    out += static_cast<char>(20);
    Put16(out, 5);
    out.append(reinterpret_cast<const char*>(props), 5);
    return out + body;
}

}  // namespace

// `flags` is added to, not replaced: only LZMA sets a bit, and the other methods leave the
// caller's value as it is.
std::string Compress(ZipMethod method, const std::string& data, uint16_t& flags) {
    switch (method) {
        case ZipMethod::kStored:
            return data;
        case ZipMethod::kDeflate:
            return RawDeflate(data);
        case ZipMethod::kBzip2:
            return Bzip2(data);
        case ZipMethod::kLzma:
            flags |= 0x0002;
            return Lzma(data);
    }
    return data;
}

void ZipWriter::AddFile(const std::string& name, const std::string& data, ZipMethod method,
                        const Options& options) {
    Entry e;
    e.name = name;
    e.method = static_cast<uint16_t>(method);
    // The UTF-8 name bit is added after this call, so an LZMA entry with such a name ends up with
    // flags 0x0802.
    e.compressed = Compress(method, data, e.flags);
    if (options.utf8Name) e.flags |= 0x0800;
    // The CRC and the size describe the unpacked data. An override changes only the header value;
    // the packed bytes stay those of the real data.
    e.crc = options.crcOverride.value_or(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))));
    e.size = options.sizeOverride.value_or(static_cast<uint32_t>(data.size()));
    if (options.unixMode) {
        // The high byte 3 names Unix as the host, which makes readers take the upper 16 bits of
        // the external attributes as st_mode. A link's mode 0xA1FF becomes 0xA1FF0000.
        e.madeBy = 0x031E;
        e.externalAttributes = *options.unixMode << 16;
    }
    Add(std::move(e));
}

// The name is written as given, so a trailing slash has to come from the caller.
void ZipWriter::AddDirectory(const std::string& name) {
    Entry e;
    e.name = name;
    e.externalAttributes = 0x10;
    Add(std::move(e));
}

// The link's target travels as the entry's file data.
void ZipWriter::AddSymlink(const std::string& name, const std::string& target) {
    Options options;
    options.unixMode = S_IFLNK | 0777;
    AddFile(name, target, ZipMethod::kStored, options);
}

void ZipWriter::Add(Entry e) {
    // Taken before anything is appended, because the central directory must point at the start of
    // the local header.
    e.offset = static_cast<uint32_t>(m_body.size());
    Put32(m_body, 0x04034b50);
    // Version needed to extract, times ten: 6.3 for LZMA, 2.0 for the rest.
    Put16(m_body, e.method == 14 ? 63 : 20);
    Put16(m_body, e.flags);
    Put16(m_body, e.method);
    // Time and date are fixed, so they never make two archives of the same entries differ.
    Put16(m_body, 0);
    Put16(m_body, 0x5921);
    Put32(m_body, e.crc);
    Put32(m_body, static_cast<uint32_t>(e.compressed.size()));
    Put32(m_body, e.size);
    Put16(m_body, static_cast<uint32_t>(e.name.size()));
    Put16(m_body, 0);
    m_body += e.name;
    m_body += e.compressed;
    m_entries.push_back(std::move(e));
}

// Leaves the writer unchanged, so more entries can be added and the archive finished again.
// Without entries the result is just the 22-byte end record.
std::string ZipWriter::Finish() const {
    std::string out = m_body;
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    for (const Entry& e : m_entries) {
        // Repeats the values of the local header from the same Entry, so overrides show up in both
        // places.
        Put32(out, 0x02014b50);
        Put16(out, e.madeBy);
        Put16(out, e.method == 14 ? 63 : 20);
        Put16(out, e.flags);
        Put16(out, e.method);
        Put16(out, 0);
        Put16(out, 0x5921);
        Put32(out, e.crc);
        Put32(out, static_cast<uint32_t>(e.compressed.size()));
        Put32(out, e.size);
        Put16(out, static_cast<uint32_t>(e.name.size()));
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, e.externalAttributes);
        Put32(out, e.offset);
        out += e.name;
    }
    // Measured before the end record is appended, which is not part of the directory.
    const uint32_t directorySize = static_cast<uint32_t>(out.size()) - directoryOffset;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(m_entries.size()));
    Put16(out, static_cast<uint32_t>(m_entries.size()));
    Put32(out, directorySize);
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

}  // namespace launchertest
