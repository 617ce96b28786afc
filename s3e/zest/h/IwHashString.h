/* String hashes: djb2 (seed 5381, hash * 33 + c) over the bytes taken as signed 8-bit
   values, with ASCII capitals folded to lower case, modulo 2^32. */
#ifndef IW_HASH_STRING_H
#define IW_HASH_STRING_H

#include "s3eTypes.h"

#define IW_HASH_STRING_SEED 5381u

uint32 IwHashString(const char* text);
uint32 IwHashString(const char* text, uint32 seed);
uint32 _IwHashString(const char* text, uint32 seed);

#endif
