/*
 * Resolves the OpenAL entry points at run time with dlopen and dlsym into one table of function
 * pointers. The table is all or nothing: callers check the loaded flag once instead of each
 * pointer.
 */
#include "Kiln/KilnOpenAL.h"

#include "IwDebug.h"

#include <dlfcn.h>

#include <type_traits>

namespace Kiln {

namespace {

// The library's interface version 1, the one the headers describe.
const char* const kLibrary = "libopenal.so.1";

OpenAL Load()
{
    OpenAL al;
    void* const library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        S3E_TRACE("SOUND", "No sound: %s could not be loaded (%s)", kLibrary, dlerror());
        return al;
    }
    bool found = true;
    // Casts each symbol to the type of the pointer it fills, taken by reference. The found flag
    // stays false after the first missing name, while the remaining lookups still run.
    const auto take = [&found, library](auto& fn, const char* name) {
        void* const symbol = dlsym(library, name);
        found = found && symbol;
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(symbol);
    };
    take(al.alcOpenDevice, "alcOpenDevice");
    take(al.alcCloseDevice, "alcCloseDevice");
    take(al.alcCreateContext, "alcCreateContext");
    take(al.alcDestroyContext, "alcDestroyContext");
    take(al.alcMakeContextCurrent, "alcMakeContextCurrent");
    take(al.alGenSources, "alGenSources");
    take(al.alDeleteSources, "alDeleteSources");
    take(al.alSourcef, "alSourcef");
    take(al.alSourcei, "alSourcei");
    take(al.alGetSourcei, "alGetSourcei");
    take(al.alSourcePlay, "alSourcePlay");
    take(al.alSourcePause, "alSourcePause");
    take(al.alSourceStop, "alSourceStop");
    take(al.alSourceQueueBuffers, "alSourceQueueBuffers");
    take(al.alSourceUnqueueBuffers, "alSourceUnqueueBuffers");
    take(al.alGenBuffers, "alGenBuffers");
    take(al.alDeleteBuffers, "alDeleteBuffers");
    take(al.alBufferData, "alBufferData");
    if (!found) {
        S3E_TRACE("SOUND", "No sound: %s lacks functions the sound system calls", kLibrary);
        // A fresh table is returned, so that no caller sees a half-filled one.
        return OpenAL{};
    }
    al.loaded = true;
    return al;
}

}  // namespace

const OpenAL& AL()
{
    // The static runs Load once, and a failed result is kept as well: later calls do not try
    // again.
    static const OpenAL al = Load();
    return al;
}

}  // namespace Kiln
