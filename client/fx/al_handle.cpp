/*
 * Makes and deletes the OpenAL names that the owning handles hold.
 */
#include "client/fx/al_handle.h"

#include <AL/al.h>

namespace fx {

void DeleteALSource(uint32_t name) {
    ALuint n = name;
    alDeleteSources(1, &n);
}

void DeleteALBuffer(uint32_t name) {
    ALuint n = name;
    alDeleteBuffers(1, &n);
}

CALSource GenALSource() {
    // Clears any older error, so that the check below speaks for this call alone.
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    return alGetError() == AL_NO_ERROR ? CALSource(name) : CALSource();
}

CALBuffer GenALBuffer() {
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    return alGetError() == AL_NO_ERROR ? CALBuffer(name) : CALBuffer();
}

}  // namespace fx
