#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// MD5 (RFC 1321), streaming: Update any number of times, then Final.
class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5() { Init(); }
    void Init();
    void Update(const void* data, size_t size);
    /// Pads, returns the digest and starts over.
    Digest Final();

    static Digest Of(std::string_view bytes);
    /// 32 lower-case hexadecimal digits.
    static std::string ToHex(const Digest& digest);
    static std::string HexOf(std::string_view bytes) { return ToHex(Of(bytes)); }

private:
    uint32_t m_count[2];  // bits fed so far, low word first
    uint32_t m_state[4];
    uint8_t m_buffer[64];
};

}  // namespace platform

/// The file digest of the client and the launcher.
class md5_C {
public:
    /// The launcher's open-failure box adds the error number and its text to the client's.
    enum OpenFailureText { kClientText, kLauncherText };

    /// Sets `digest` to the file's MD5 as 32 lower-case hex digits and returns true. A file that cannot be
    /// opened shows the "ERROR" box, leaves `digest` as it was and returns false. An empty path runs the
    /// RFC 1321 self-test, reporting through message boxes, and returns whether it passed.
    /// The path comes first, the digest second: both are strings, so a swap would still compile.
    static bool doit(const std::string& path, std::string& digest, OpenFailureText text = kClientText);
};
