// The binary configuration form (options, profiles, achievement progress: the ".v2" files):
// the bytes read in each mode, plain, LZ4, zlib and enciphered zlib, the first byte of the
// input choosing the mode; a tree that reads is written back in that mode and read again.
// Read as a damaged file is, what the salvage calls whole must read the ordinary way too.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnConfig.h"

#include <cstdlib>

SKELDON_FUZZ_TARGET(config_binary)
{
    using Kiln::Config;
    skeldon::fuzz::Home();
    static const bool cipher = (Config::Init2F(), true);
    (void)cipher;
    if (size < 1)
        return 0;
    const auto mode = Config::Compression(data[0] % 4);
    const Kiln::String bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if (const Ptr<Config> tree = Config::LoadFromBinaryString(bytes, mode)) {
        Kiln::String again;
        tree->SaveAsBinaryString(again, mode);
        Config::LoadFromBinaryString(again, mode);
    }
    skeldon::fuzz::WriteInput("fuzzbin/config.v2", data + 1, size - 1);
    bool whole = false;
    Config::SalvageFromBinaryFile("fuzzbin/config.v2", mode, whole);
    if (whole && !Config::LoadFromBinaryString(bytes, mode))
        std::abort();
    return 0;
}
