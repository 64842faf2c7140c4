#pragma once

#include <cstdint>
#include <utility>

namespace fx {

/// An OpenAL object name owned by its handle: deleted when the handle goes or is given another name,
/// never copied. Names are made and deleted on the thread whose context is current, and every owner goes
/// before the audio device that made the context.
template <void (*Delete)(uint32_t)>
class CALName {
public:
    CALName() = default;
    explicit CALName(uint32_t name) : m_nName(name) {}
    ~CALName() { Reset(); }
    CALName(const CALName&) = delete;
    CALName& operator=(const CALName&) = delete;
    CALName(CALName&& other) noexcept : m_nName(std::exchange(other.m_nName, 0)) {}
    CALName& operator=(CALName&& other) noexcept {
        if (this != &other) {
            Reset();
            m_nName = std::exchange(other.m_nName, 0);
        }
        return *this;
    }

    uint32_t Name() const { return m_nName; }
    explicit operator bool() const { return m_nName != 0; }
    void Reset() {
        if (m_nName) Delete(std::exchange(m_nName, 0));
    }

private:
    uint32_t m_nName = 0;
};

void DeleteALSource(uint32_t name);
void DeleteALBuffer(uint32_t name);

using CALSource = CALName<&DeleteALSource>;
using CALBuffer = CALName<&DeleteALBuffer>;

/// A new source or buffer of the current context; empty when OpenAL refused one.
CALSource GenALSource();
CALBuffer GenALBuffer();

}  // namespace fx
