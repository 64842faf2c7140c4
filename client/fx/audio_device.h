#pragma once

#include <memory>
#include <string>

// The process's one audio output: an OpenAL device with its context, current for every thread while the
// handle lives. The game opens the system's default device; tests open a loopback device and render its mix
// into memory, which makes what was played checkable sample by sample.
namespace fx {

class AudioDevice {
public:
    /// The default output device, its context made current; null with the reason in error. The audio
    /// libraries write nothing to the terminal on the way (ALSOFT_LOGLEVEL, when set, still holds).
    static std::unique_ptr<AudioDevice> OpenDefault(std::string* error = nullptr);
    /// A loopback device mixing to 32-bit float stereo at the rate given, its context made current; null
    /// when the library offers no loopback rendering.
    static std::unique_ptr<AudioDevice> OpenLoopback(int rate, std::string* error = nullptr);

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsLoopback() const;
    int Rate() const;
    /// Mixes the next frames of a loopback device (interleaved left, right); does nothing otherwise.
    void Render(float* out, int frames);

private:
    struct Impl;
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace fx
