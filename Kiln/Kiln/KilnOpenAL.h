// OpenAL Soft's functions the sound system calls, from its library loaded when the sound
// device is first opened: a start-up that plays no sound yet loads neither it nor what it
// brings with it. Main thread only.
#ifndef KILN_OPENAL_H
#define KILN_OPENAL_H

#include <AL/al.h>
#include <AL/alc.h>

namespace Kiln {

struct OpenAL {
    bool loaded = false;
    decltype(&::alcOpenDevice) alcOpenDevice = nullptr;
    decltype(&::alcCloseDevice) alcCloseDevice = nullptr;
    decltype(&::alcCreateContext) alcCreateContext = nullptr;
    decltype(&::alcDestroyContext) alcDestroyContext = nullptr;
    decltype(&::alcMakeContextCurrent) alcMakeContextCurrent = nullptr;
    decltype(&::alGenSources) alGenSources = nullptr;
    decltype(&::alDeleteSources) alDeleteSources = nullptr;
    decltype(&::alSourcef) alSourcef = nullptr;
    decltype(&::alSourcei) alSourcei = nullptr;
    decltype(&::alGetSourcei) alGetSourcei = nullptr;
    decltype(&::alSourcePlay) alSourcePlay = nullptr;
    decltype(&::alSourcePause) alSourcePause = nullptr;
    decltype(&::alSourceStop) alSourceStop = nullptr;
    decltype(&::alSourceQueueBuffers) alSourceQueueBuffers = nullptr;
    decltype(&::alSourceUnqueueBuffers) alSourceUnqueueBuffers = nullptr;
    decltype(&::alGenBuffers) alGenBuffers = nullptr;
    decltype(&::alDeleteBuffers) alDeleteBuffers = nullptr;
    decltype(&::alBufferData) alBufferData = nullptr;
};

// Loaded on the first call and kept for the rest of the run; `loaded` is false (and every
// function null) when the library or one of its functions is missing.
const OpenAL& AL();

}  // namespace Kiln

#endif
