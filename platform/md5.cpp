/*
 * Computes MD5 digests of byte strings and files, and checks itself against known digests. A
 * caller's bytes go through Update, which counts them, completes any partly filled 64-byte block
 * and hands whole blocks to Transform, the one place where the four state words are mixed. Final
 * pads through that same Update, writes the state out as bytes and resets the object for the next
 * message. The file entry point at the end feeds a descriptor through this path in chunks and
 * reports a failed open in a message box.
 */
#include "platform/md5.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/bounded_reader.h"
#include "platform/message_box.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// The four round functions in forms that keep the dependency chain on the previous step short.
template <int S>
[[gnu::always_inline]] inline void StepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x,
                                         uint32_t t) {
    // A bitwise choice: where b has a 1 the bit comes from c, elsewhere from d. With b=1, c=1, d=0
    // it gives 0 ^ (1 & 1) = 1. The sums rely on uint32_t wrapping modulo 2^32.
    a += x + t + (d ^ (b & (c ^ d)));
    a = std::rotl(a, S) + b;
}

template <int S>
[[gnu::always_inline]] inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x,
                                         uint32_t t) {
    // (b & d) | (c & ~d): the two terms never share a bit, so they can be added, and c & ~d does not
    // wait for b.
    a += x + t + (c & ~d);
    a += b & d;
    a = std::rotl(a, S) + b;
}

template <int S>
[[gnu::always_inline]] inline void StepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x,
                                         uint32_t t) {
    a += x + t + (b ^ c ^ d);
    a = std::rotl(a, S) + b;
}

template <int S>
[[gnu::always_inline]] inline void StepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x,
                                         uint32_t t) {
    a += x + t + (c ^ (b | ~d));
    a = std::rotl(a, S) + b;
}

// Folds count consecutive 64-byte blocks into state. The words stay in locals across blocks and
// are stored once at the end, so a count of 0 changes nothing.
void Transform(uint32_t state[4], const uint8_t* blocks, size_t count) {
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];
    for (; count; --count, blocks += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian<uint32_t>(blocks + 4 * i);
        // The state before this block, added back after the 64 steps; without that sum the blocks
        // would not chain as MD5 requires.
        const uint32_t aa = a;
        const uint32_t bb = b;
        const uint32_t cc = c;
        const uint32_t dd = d;

        // Each step overwrites its first argument, and the next call passes that word as its b, so
        // the four names rotate instead of the values being moved. The order of the calls is
        // therefore part of the algorithm.
        StepF<7>(a, b, c, d, x[0], 0xd76aa478u);
        StepF<12>(d, a, b, c, x[1], 0xe8c7b756u);
        StepF<17>(c, d, a, b, x[2], 0x242070dbu);
        StepF<22>(b, c, d, a, x[3], 0xc1bdceeeu);
        StepF<7>(a, b, c, d, x[4], 0xf57c0fafu);
        StepF<12>(d, a, b, c, x[5], 0x4787c62au);
        StepF<17>(c, d, a, b, x[6], 0xa8304613u);
        StepF<22>(b, c, d, a, x[7], 0xfd469501u);
        StepF<7>(a, b, c, d, x[8], 0x698098d8u);
        StepF<12>(d, a, b, c, x[9], 0x8b44f7afu);
        StepF<17>(c, d, a, b, x[10], 0xffff5bb1u);
        StepF<22>(b, c, d, a, x[11], 0x895cd7beu);
        StepF<7>(a, b, c, d, x[12], 0x6b901122u);
        StepF<12>(d, a, b, c, x[13], 0xfd987193u);
        StepF<17>(c, d, a, b, x[14], 0xa679438eu);
        StepF<22>(b, c, d, a, x[15], 0x49b40821u);

        // The second round takes word (5i + 1) mod 16 at step i: 1, 6, 11, 0 and so on.
        StepG<5>(a, b, c, d, x[1], 0xf61e2562u);
        StepG<9>(d, a, b, c, x[6], 0xc040b340u);
        StepG<14>(c, d, a, b, x[11], 0x265e5a51u);
        StepG<20>(b, c, d, a, x[0], 0xe9b6c7aau);
        StepG<5>(a, b, c, d, x[5], 0xd62f105du);
        StepG<9>(d, a, b, c, x[10], 0x02441453u);
        StepG<14>(c, d, a, b, x[15], 0xd8a1e681u);
        StepG<20>(b, c, d, a, x[4], 0xe7d3fbc8u);
        StepG<5>(a, b, c, d, x[9], 0x21e1cde6u);
        StepG<9>(d, a, b, c, x[14], 0xc33707d6u);
        StepG<14>(c, d, a, b, x[3], 0xf4d50d87u);
        StepG<20>(b, c, d, a, x[8], 0x455a14edu);
        StepG<5>(a, b, c, d, x[13], 0xa9e3e905u);
        StepG<9>(d, a, b, c, x[2], 0xfcefa3f8u);
        StepG<14>(c, d, a, b, x[7], 0x676f02d9u);
        StepG<20>(b, c, d, a, x[12], 0x8d2a4c8au);

        // Word (3i + 5) mod 16: 5, 8, 11, 14 and so on.
        StepH<4>(a, b, c, d, x[5], 0xfffa3942u);
        StepH<11>(d, a, b, c, x[8], 0x8771f681u);
        StepH<16>(c, d, a, b, x[11], 0x6d9d6122u);
        StepH<23>(b, c, d, a, x[14], 0xfde5380cu);
        StepH<4>(a, b, c, d, x[1], 0xa4beea44u);
        StepH<11>(d, a, b, c, x[4], 0x4bdecfa9u);
        StepH<16>(c, d, a, b, x[7], 0xf6bb4b60u);
        StepH<23>(b, c, d, a, x[10], 0xbebfbc70u);
        StepH<4>(a, b, c, d, x[13], 0x289b7ec6u);
        StepH<11>(d, a, b, c, x[0], 0xeaa127fau);
        StepH<16>(c, d, a, b, x[3], 0xd4ef3085u);
        StepH<23>(b, c, d, a, x[6], 0x04881d05u);
        StepH<4>(a, b, c, d, x[9], 0xd9d4d039u);
        StepH<11>(d, a, b, c, x[12], 0xe6db99e5u);
        StepH<16>(c, d, a, b, x[15], 0x1fa27cf8u);
        StepH<23>(b, c, d, a, x[2], 0xc4ac5665u);

        // Word 7i mod 16: 0, 7, 14, 5 and so on.
        StepI<6>(a, b, c, d, x[0], 0xf4292244u);
        StepI<10>(d, a, b, c, x[7], 0x432aff97u);
        StepI<15>(c, d, a, b, x[14], 0xab9423a7u);
        StepI<21>(b, c, d, a, x[5], 0xfc93a039u);
        StepI<6>(a, b, c, d, x[12], 0x655b59c3u);
        StepI<10>(d, a, b, c, x[3], 0x8f0ccc92u);
        StepI<15>(c, d, a, b, x[10], 0xffeff47du);
        StepI<21>(b, c, d, a, x[1], 0x85845dd1u);
        StepI<6>(a, b, c, d, x[8], 0x6fa87e4fu);
        StepI<10>(d, a, b, c, x[15], 0xfe2ce6e0u);
        StepI<15>(c, d, a, b, x[6], 0xa3014314u);
        StepI<21>(b, c, d, a, x[13], 0x4e0811a1u);
        StepI<6>(a, b, c, d, x[4], 0xf7537e82u);
        StepI<10>(d, a, b, c, x[11], 0xbd3af235u);
        StepI<15>(c, d, a, b, x[2], 0x2ad7d2bbu);
        StepI<21>(b, c, d, a, x[9], 0xeb86d391u);

        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

}  // namespace

// m_buffer is left as it is: a zero count means no byte of it is in use.
void Md5::Init() {
    m_count[0] = m_count[1] = 0;
    m_state[0] = 0x67452301u;
    m_state[1] = 0xefcdab89u;
    m_state[2] = 0x98badcfeu;
    m_state[3] = 0x10325476u;
}

void Md5::Update(const void* data, size_t size) {
    const uint8_t* in = static_cast<const uint8_t*>(data);
    // Bytes waiting in m_buffer, derived from the bit count rather than stored. The low word is
    // enough, since 2^32 bits is a whole number of 512-bit blocks.
    size_t used = (m_count[0] >> 3) & 63;
    // Added as one 64-bit number so the carry reaches the high word: 0xFFFFFFF8 plus one byte
    // gives low 0, high 1.
    const uint64_t bits =
        (static_cast<uint64_t>(m_count[1]) << 32 | m_count[0]) + (static_cast<uint64_t>(size) << 3);
    m_count[0] = static_cast<uint32_t>(bits);
    m_count[1] = static_cast<uint32_t>(bits >> 32);

    // The waiting bytes must be hashed before any new whole block. With 60 waiting and 10
    // arriving, 4 complete the block and 6 are left for the buffer.
    if (used) {
        size_t take = 64 - used;
        if (size < take) {
            std::memcpy(m_buffer + used, in, size);
            return;
        }
        std::memcpy(m_buffer + used, in, take);
        Transform(m_state, m_buffer, 1);
        in += take;
        size -= take;
    }
    // Whole blocks straight from the caller's bytes.
    if (size >= 64) {
        // 200 bytes on an empty buffer make 3 blocks here and leave 8 to be kept.
        Transform(m_state, in, size / 64);
        in += size & ~size_t{63};
        size &= 63;
    }
    if (size) std::memcpy(m_buffer, in, size);
}

Md5::Digest Md5::Final() {
    // The length is captured before padding, because the Update calls below also advance m_count.
    uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<uint8_t>(m_count[0] >> (8 * i));
        length[4 + i] = static_cast<uint8_t>(m_count[1] >> (8 * i));
    }
    static constexpr uint8_t kPadding[64] = {0x80};
    size_t used = (m_count[0] >> 3) & 63;
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. At least one byte is always
    // added: 3 used bytes take 53, while 56 take 64, the full size of kPadding.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    Update(length, 8);

    Digest digest;
    // Each word goes out low byte first, so 0x67452301 would become 01 23 45 67.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (8 * j));
    Init();
    return digest;
}

Md5::Digest Md5::Of(std::string_view bytes) {
    Md5 md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.Final();
}

std::string Md5::ToHex(const Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (size_t i = 0; i < digest.size(); ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace platform

namespace {

// Stops at the first mismatch. The 62-character case needs a second block for its padding, and the
// 80-character one takes a whole block directly from the input and buffers 16 bytes.
bool SelfTest() {
    struct Case {
        const char* text;
        const char* digest;
    };
    static constexpr Case kCases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    int number = 0;
    for (const Case& test : kCases) {
        ++number;
        const std::string hex = platform::Md5::HexOf(test.text);
        char label[32];
        std::snprintf(label, sizeof label, "test %d ", number);
        platform::ShowMessageBox(label, "", MB_OK);
        if (hex.compare(0, 32, test.digest) != 0) {
            platform::ShowMessageBox("failed\n", "", MB_OK);
            return false;
        }
        platform::ShowMessageBox("passed\n", "", MB_OK);
    }
    return true;
}

void ReportOpenFailure(const std::string& path, int error, md5_C::OpenFailureText text) {
    std::string message = "md5_C::doit  [ERROR : CAN'T OPEN FILE : " + path + "]";
    if (text == md5_C::kLauncherText)
        message += " (errno: " + std::to_string(error) + ") (" + std::generic_category().message(error) + ")";
    platform::ShowMessageBox(message, "ERROR", MB_OK);
}

}  // namespace

bool md5_C::doit(const std::string& path, std::string& digest, OpenFailureText text) {
    if (path.empty()) return SelfTest();

    platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // Saved at once, since later calls may overwrite errno; it is only used when the open failed
    // or a folder was found.
    int error = errno;
    struct stat info;
    // Opening a folder fails on the system the data lists were made on; here it would hash as empty.
    if (fd && fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        // Dropping the descriptor sends a folder down the same failure path as a failed open.
        fd.Reset();
        error = EISDIR;
    }
    if (!fd) {
        ReportOpenFailure(path, error, text);
        return false;
    }
    posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    // Large reads instead of 1,000-byte ones: the digest of a stream does not depend on how it is cut,
    // and a read error still ends the input where it happens, as the end of the file does.
    constexpr size_t kReadSize = 256 * 1024;
    // On the heap, so 256 KiB does not burden the calling thread's stack. The contents start
    // uninitialised; only the n bytes just read are hashed.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReadSize]);
    platform::Md5 md5;
    for (;;) {
        ssize_t n = read(fd.Get(), buffer.get(), kReadSize);
        // A signal that interrupts the read before any data arrived is not the end of the input,
        // so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        md5.Update(buffer.get(), static_cast<size_t>(n));
    }
    digest = platform::Md5::ToHex(md5.Final());
    return true;
}
