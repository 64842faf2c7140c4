#pragma once

#include <cstdint>
#include <memory>
#include <utility>

/// The kinds of GL object a handle can own.
enum class GLObjectKind : uint8_t { Texture, DisplayLists, Framebuffer };

/// Where released GL objects go: glDelete* in the client, a recorder in tests.
class CGLReleasePath {
public:
    virtual ~CGLReleasePath() = default;
    /// Deletes count objects of the kind from first on (textures come one at a time).
    virtual void Delete(GLObjectKind kind, uint32_t first, int32_t count) = 0;
};

/// A GL object owned by one holder. It goes back through the render context that made it while that
/// context lives; once the context is gone the driver has freed the object with it, so the handle lets go
/// without a GL call. Move-only; an empty handle has name 0.
template <GLObjectKind Kind>
class CGLHandle {
public:
    CGLHandle() = default;
    CGLHandle(std::weak_ptr<CGLReleasePath> path, uint32_t first, int32_t count)
        : m_Path(std::move(path)), m_nName(first), m_nCount(first ? count : 0) {}
    ~CGLHandle() { Reset(); }
    CGLHandle(CGLHandle&& other) noexcept
        : m_Path(std::move(other.m_Path)),
          m_nName(std::exchange(other.m_nName, 0)),
          m_nCount(std::exchange(other.m_nCount, 0)) {}
    CGLHandle& operator=(CGLHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Path = std::move(other.m_Path);
            m_nName = std::exchange(other.m_nName, 0);
            m_nCount = std::exchange(other.m_nCount, 0);
        }
        return *this;
    }
    CGLHandle(const CGLHandle&) = delete;
    CGLHandle& operator=(const CGLHandle&) = delete;

    /// The GL name (the first of a range), 0 when empty.
    uint32_t Name() const { return m_nName; }
    int32_t Count() const { return m_nCount; }
    explicit operator bool() const { return m_nName != 0; }

    /// Releases the object through its context if that still lives; empty afterwards.
    void Reset() {
        if (m_nName) {
            if (auto path = m_Path.lock()) path->Delete(Kind, m_nName, m_nCount);
        }
        m_Path.reset();
        m_nName = 0;
        m_nCount = 0;
    }

private:
    std::weak_ptr<CGLReleasePath> m_Path;
    uint32_t m_nName = 0;
    int32_t m_nCount = 0;
};

using CGLTexture = CGLHandle<GLObjectKind::Texture>;
using CGLDisplayLists = CGLHandle<GLObjectKind::DisplayLists>;
using CGLFramebuffer = CGLHandle<GLObjectKind::Framebuffer>;
