/*
 * Turns a configuration name into one path, the name plus a fixed suffix, which Load, Save and the
 * first test of FileExist share, so that a tree saved under a name is found again under it.
 */
#include "Kiln/KilnConfigLoader.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"

namespace Kiln {

namespace {

char const kStoreSuffix[] = ".v2";

String storePath(char const* name)
{
    return String::Format("%s%s", name ? name : "", kStoreSuffix);
}

}  // namespace

std::mutex& mutexForSaving()
{
    // A local static is initialised once, even when several threads make the first call together.
    static std::mutex mutex;
    return mutex;
}

Ptr<Config> ConfigLoader::Load(char const* name, char const* /*extension*/, Config::Compression /*mode*/)
{
    String const path = storePath(name);
    return Config::LoadFromBinaryFile(path.c_str(), Config::COMPRESSION_ZLIB_2F);
}

bool ConfigLoader::Save(Config* tree, char const* name, char const* /*extension*/)
{
    if (tree == nullptr)
        return false;
    String const path = storePath(name);
    Utils::CreateDirectories(path.c_str());
    return tree->SaveAsBinaryFile(path.c_str(), Config::COMPRESSION_ZLIB_2F);
}

bool ConfigLoader::FileExist(char const* name, char const* extension)
{
    if (File::fileExists(storePath(name).c_str()))
        return true;
    // With "a" and "xml" the second test is for "a.xml". A true from it concerns a file that Load
    // does not read.
    bool const withExtension = extension != nullptr && *extension != '\0';
    String const plain =
        String::Format("%s%s%s", name ? name : "", withExtension ? "." : "", withExtension ? extension : "");
    return File::fileExists(plain.c_str());
}

}  // namespace Kiln
