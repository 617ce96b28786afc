// Packs a YAML configuration into the binary form the engine reads (".v2"): the tree is
// loaded and encoded by the engine's own configuration code, so the bytes are exactly those
// the engine's own save writes for that tree (zlib, then the build's cipher).
//
// Usage: kconfig_pack SOURCE.yaml TARGET.v2
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

int fail(char const* what, char const* path)
{
    std::fprintf(stderr, "kconfig_pack: %s: %s\n", path, what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kconfig_pack SOURCE.yaml TARGET.v2\n");
        return 2;
    }
    char const* source = argv[1];
    char const* target = argv[2];

    std::ifstream in(source, std::ios::binary);
    if (!in)
        return fail("cannot be opened", source);
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return fail("cannot be read", source);

    Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYamlString(text.data(), static_cast<int>(text.size()));
    if (!tree)
        return fail("is not valid YAML", source);
    // A configuration is a mapping; a list of records (the achievements) a sequence.
    if (!tree->IsMap() && !tree->IsSeq())
        return fail("holds neither a mapping nor a sequence at its top", source);

    Kiln::String bytes;
    tree->SaveAsBinaryString(bytes, Kiln::Config::COMPRESSION_ZLIB_2F);
    if (bytes.isEmpty())
        return fail("could not be encoded", source);

    // Written beside the target and renamed, so a failed run never leaves half a file that
    // the build would take as up to date.
    std::filesystem::path const out(target);
    std::error_code error;
    if (out.has_parent_path())
        std::filesystem::create_directories(out.parent_path(), error);
    std::filesystem::path const partial = out.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.c_str(), bytes.length());
        file.close();
        if (!file) {
            std::filesystem::remove(partial, error);
            return fail("cannot be written", target);
        }
    }
    std::filesystem::rename(partial, out, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return fail("cannot be put in place", target);
    }
    return 0;
}
