// String hashes.
#include "IwHashString.h"

uint32 _IwHashString(const char* text, uint32 seed)
{
    uint32 hash = seed;
    if (!text)
        return hash;
    for (const char* s = text; *s; ++s) {
        int c = (int8)*s;
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        hash = hash * 33u + (uint32)c;
    }
    return hash;
}

uint32 IwHashString(const char* text, uint32 seed)
{
    return _IwHashString(text, seed);
}

uint32 IwHashString(const char* text)
{
    return _IwHashString(text, IW_HASH_STRING_SEED);
}
