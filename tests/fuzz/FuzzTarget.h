// One fuzz target per parser of outside input. A target file defines its entry with
// SKELDON_FUZZ_TARGET(name) { ... }: built for libFuzzer (SKELDON_FUZZ_ENGINE) the entry is
// LLVMFuzzerTestOneInput; in the normal build it is registered by name, and the corpus test
// runs every seed and regression file of corpus/<name>/ through it.
#ifndef SKELDON_TESTS_FUZZ_FUZZ_TARGET_H
#define SKELDON_TESTS_FUZZ_FUZZ_TARGET_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace skeldon::fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

// Every target of the corpus-test program, by name.
inline std::map<std::string, Entry>& Targets()
{
    static std::map<std::string, Entry> targets;
    return targets;
}

inline bool Register(const char* name, Entry entry)
{
    Targets()[name] = entry;
    return true;
}

}  // namespace skeldon::fuzz

#ifdef SKELDON_FUZZ_ENGINE
#define SKELDON_FUZZ_TARGET(name)                                           \
    static int SkeldonFuzzEntry_##name(const uint8_t* data, size_t size);   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    {                                                                       \
        return SkeldonFuzzEntry_##name(data, size);                         \
    }                                                                       \
    static int SkeldonFuzzEntry_##name(const uint8_t* data, size_t size)
#else
#define SKELDON_FUZZ_TARGET(name)                                         \
    static int SkeldonFuzzEntry_##name(const uint8_t* data, size_t size); \
    [[maybe_unused]] static const bool SkeldonFuzzRegistered_##name =     \
        ::skeldon::fuzz::Register(#name, SkeldonFuzzEntry_##name);        \
    static int SkeldonFuzzEntry_##name(const uint8_t* data, size_t size)
#endif

#endif
