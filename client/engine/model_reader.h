#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/engine/math_lib.h"
#include "platform/bounded_reader.h"

/// A whole model file held in memory and read field by field; every read counts into the loading progress.
/// Reads fail (and stay failed) at the end of the bytes; nothing is read past them.
class CModelReader {
public:
    /// Reads the file below the data folder; false (nothing to read) when it is missing or refused.
    bool Open(const std::string& path);

    bool I32(int32_t& out) { return Counted(m_Reader.ReadI32(out), 4); }
    bool U8(uint8_t& out) { return Counted(m_Reader.ReadU8(out), 1); }
    bool F32(float& out) { return Counted(m_Reader.ReadF32(out), 4); }
    bool Vec3(OPENGLVECTOR3& v);
    bool Quat(OPENGLQUATERNION& q);
    bool UV(float* uv);
    bool Skip(size_t n) { return Counted(m_Reader.Skip(n), n); }
    bool Bytes(std::string_view& out, size_t n) { return Counted(m_Reader.ReadView(out, n), n); }
    /// int32 length and that many bytes, the length at most maxLength.
    bool Name(std::string& out, size_t maxLength);
    /// True when count elements of at least elementSize bytes each can still follow; fails the reader
    /// otherwise (a negative count too).
    bool Fits(int64_t count, size_t elementSize);
    /// A table of `outer` rows of `inner` elements of elementSize bytes: the whole must fit, each row counts
    /// as at least one byte even when it is empty (its header still costs memory), and outer is at most
    /// maxOuter. Fails the reader otherwise.
    bool FitsTable(int64_t outer, int64_t inner, size_t elementSize, int64_t maxOuter);

    bool Ok() const { return m_Reader.Ok(); }
    size_t Left() const { return m_Reader.Left(); }
    /// Marks the file bad at the current position (a value read that its table cannot hold).
    bool Fail() { return m_Reader.Fail(platform::ReadError::BadData); }
    std::string Describe() const { return m_Reader.Describe(); }

private:
    bool Counted(bool ok, size_t n);

    platform::FileBytes m_File;
    platform::BoundedReader m_Reader;
};

std::string LowerText(std::string text);
