/* The class factory: creator functions registered by the hash of a class name
   (IwHashString). Misses raise "Hash not found in global factory" on channel "UTIL". */
#ifndef IW_CLASS_FACTORY_H
#define IW_CLASS_FACTORY_H

#include "s3eTypes.h"

typedef void* (*IwClassFactoryCreator)();

struct IwHashFactory {
    uint32 hash;
    IwClassFactoryCreator creator;
    uint32 size; /* object size */
};

void _IwClassFactoryInit(uint32 reserve);
void _IwClassFactoryTerminate();
void IwClassFactoryReserve(int n);

/* Appends a record (an existing hash is not checked); the record's index. */
int IwClassFactoryAdd(const char* name, IwClassFactoryCreator creator, uint32 size);
int IwClassFactoryAdd(uint32 hash, IwClassFactoryCreator creator, uint32 size);
int IwClassFactoryAdd(const char* name, uint32 hash, IwClassFactoryCreator creator, uint32 size);

/* A new object from the first record with the hash; null when none. */
void* IwClassFactoryCreate(uint32 hash);
void* IwClassFactoryCreate(const char* name);
int IwClassFactoryExists(uint32 hash);

IwClassFactoryCreator IwClassFactoryGet(uint32 hash);
uint32 IwClassFactoryGetSize(uint32 hash);
void IwClassFactoryModify(uint32 hash, IwClassFactoryCreator creator, uint32 size);
void IwClassFactoryRemove(uint32 hash);

#endif
