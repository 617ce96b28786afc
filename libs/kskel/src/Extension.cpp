// File access of the runtime: through the platform file layer unless the program says otherwise.
#include "spine/spine.h"

#include "s3eFile.h"

namespace spine {

char* DefaultSpineExtension::_readFile(const String& path, int* length)
{
    if (length)
        *length = 0;
    s3eFile* file = s3eFileOpen(path.buffer(), "rb");
    if (!file)
        return nullptr;
    const int32 size = s3eFileGetSize(file);
    if (size < 0) {
        s3eFileClose(file);
        return nullptr;
    }
    char* bytes = new char[(size_t)size + 1];
    const uint32 got = size > 0 ? s3eFileRead(bytes, 1, (uint32)size, file) : 0;
    s3eFileClose(file);
    bytes[got] = 0;
    if (length)
        *length = (int)got;
    return bytes;
}

namespace {
SpineExtension* skelExtensionInUse = nullptr;
}

// A program that brings its own getDefaultExtension replaces this one.
__attribute__((weak)) SpineExtension* getDefaultExtension()
{
    return new DefaultSpineExtension;
}

SpineExtension* getExtension()
{
    if (!skelExtensionInUse)
        skelExtensionInUse = getDefaultExtension();
    return skelExtensionInUse;
}

void setExtension(SpineExtension* extension)
{
    skelExtensionInUse = extension;
}

}  // namespace spine
