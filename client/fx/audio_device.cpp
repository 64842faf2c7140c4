#include "client/fx/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace fx {

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    int rate = 0;
};

namespace {

void SetError(std::string* error, const char* text) {
    if (error) *error = text;
}

// alsa-lib's error handler, as its error header declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// On a machine without a sound card the libraries under OpenAL write each failed try to the terminal,
// where a player takes them for faults of the game; the sound manager says in one log line of its own that
// it goes on without a device. Done before the first call into OpenAL, which reads its settings then.
void QuietAudioLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        // OpenAL Soft's own error lines: none, unless whoever runs the program asked for a level.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // alsa-lib's: OpenAL opens the library at run time; opened here first (and kept), the same library
        // takes a handler that drops them. Without the library there is nothing to quiet.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            if (auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(&DropAlsaError);
        }
    });
}

}  // namespace

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : m_pImpl(std::move(impl)) {}

AudioDevice::~AudioDevice() {
    if (alcGetCurrentContext() == m_pImpl->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_pImpl->context);
    alcCloseDevice(m_pImpl->device);
}

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(std::string* error) {
    QuietAudioLibraries();
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        SetError(error, "no audio output device");
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context) ||
        alcGetError(impl->device) != ALC_NO_ERROR) {
        if (impl->context) alcDestroyContext(impl->context);
        alcCloseDevice(impl->device);
        SetError(error, "the audio device refused a context");
        return nullptr;
    }
    ALCint rate = 0;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    impl->rate = rate;
    alGetError();
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(int rate, std::string* error) {
    QuietAudioLibraries();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        SetError(error, "no loopback rendering");
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = open ? open(nullptr) : nullptr;
    if (!impl->device || !impl->render) {
        if (impl->device) alcCloseDevice(impl->device);
        SetError(error, "no loopback rendering");
        return nullptr;
    }
    // No limiter and no head-related filtering: what a source plays reaches the mix unchanged.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            rate,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        if (impl->context) alcDestroyContext(impl->context);
        alcCloseDevice(impl->device);
        SetError(error, "the loopback device refused its format");
        return nullptr;
    }
    impl->rate = rate;
    alGetError();
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

bool AudioDevice::IsLoopback() const {
    return m_pImpl->render != nullptr;
}

int AudioDevice::Rate() const {
    return m_pImpl->rate;
}

void AudioDevice::Render(float* out, int frames) {
    if (m_pImpl->render && frames > 0) m_pImpl->render(m_pImpl->device, out, frames);
}

}  // namespace fx
