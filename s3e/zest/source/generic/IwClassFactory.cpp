// The class factory.
#include "IwClassFactory.h"

#include "IwArray.h"
#include "IwDebug.h"
#include "IwHashString.h"

namespace {

// The registry that the functions below share, one record of hash, creator and size per
// registration. Lookups scan from the front, so of two records with the same hash the nearer one
// answers.
CIwArray<IwHashFactory>* g_factory = nullptr;

// Started on first use when nobody started it: a registration must not be lost.
CIwArray<IwHashFactory>& factory()
{
    if (!g_factory)
        _IwClassFactoryInit(0);
    return *g_factory;
}

IwHashFactory* findFactory(uint32 hash)
{
    for (IwHashFactory& record : factory())
        if (record.hash == hash)
            return &record;
    return nullptr;
}

// The first record with the hash, or the assertion and null.
IwHashFactory* findOrAssert(uint32 hash)
{
    IwHashFactory* record = findFactory(hash);
    S3E_ASSERT("UTIL", record, "Hash not found in global factory");
    return record;
}

}  // namespace

void _IwClassFactoryInit(uint32 reserve)
{
    if (!g_factory)
        g_factory = new CIwArray<IwHashFactory>;
    // Capacity is only ever raised here. The reserve of 0 passed by factory() therefore just
    // creates the array.
    if (reserve > g_factory->capacity())
        g_factory->set_capacity(reserve);
}

void _IwClassFactoryTerminate()
{
    delete g_factory;
    // Back to null, so a second call deletes nothing and a later registration starts a new, empty
    // array.
    g_factory = nullptr;
}

void IwClassFactoryReserve(int n)
{
    factory().reserve_optimised(n);
}

int IwClassFactoryAdd(uint32 hash, IwClassFactoryCreator creator, uint32 size)
{
    // No search for an existing record: adding a hash twice keeps both, and the later one stays
    // hidden behind the first.
    return factory().push_back(IwHashFactory{hash, creator, size});
}

int IwClassFactoryAdd(const char* name, IwClassFactoryCreator creator, uint32 size)
{
    return IwClassFactoryAdd(IwHashString(name), creator, size);
}

int IwClassFactoryAdd(const char* /*name*/, uint32 hash, IwClassFactoryCreator creator, uint32 size)
{
    return IwClassFactoryAdd(hash, creator, size);
}

void* IwClassFactoryCreate(uint32 hash)
{
    // An unknown hash, or a record without a creator, quietly gives null; IwClassFactoryGet
    // asserts on an unknown hash instead.
    IwHashFactory* record = findFactory(hash);
    return record && record->creator ? record->creator() : nullptr;
}

void* IwClassFactoryCreate(const char* name)
{
    return IwClassFactoryCreate(IwHashString(name));
}

int IwClassFactoryExists(uint32 hash)
{
    return findFactory(hash) ? 1 : 0;
}

IwClassFactoryCreator IwClassFactoryGet(uint32 hash)
{
    IwHashFactory* record = findOrAssert(hash);
    return record ? record->creator : nullptr;
}

uint32 IwClassFactoryGetSize(uint32 hash)
{
    IwHashFactory* record = findOrAssert(hash);
    return record ? record->size : 0;
}

void IwClassFactoryModify(uint32 hash, IwClassFactoryCreator creator, uint32 size)
{
    if (IwHashFactory* record = findOrAssert(hash)) {
        record->creator = creator;
        record->size = size;
    }
}

void IwClassFactoryRemove(uint32 hash)
{
    IwHashFactory* record = findOrAssert(hash);
    if (!record)
        return;
    // The record points into the array's own storage, so its distance from begin() is its index:
    // the fourth record gives 3 and the range 3 to 4 is erased.
    const int i = (int)(record - factory().begin());
    factory().erase_fast(i, i + 1);
}
