// The memory router.
#include "IwMemory.h"

#include <cstdlib>

namespace {

CIwDefaultMallocRouter* g_current = nullptr;
// The default router this file made, if it is the current one; replaced, it is deleted.
CIwDefaultMallocRouter* g_ownDefault = nullptr;

void makeCurrent(CIwDefaultMallocRouter* router, bool own)
{
    CIwDefaultMallocRouter* old = g_ownDefault;
    g_current = router;
    g_ownDefault = own ? router : nullptr;
    if (old && old != router)
        delete old;
}

}  // namespace

CIwDefaultMallocRouter::~CIwDefaultMallocRouter()
{
    if (g_current == this)
        g_current = nullptr;
    if (g_ownDefault == this)
        g_ownDefault = nullptr;
}

void* CIwDefaultMallocRouter::Alloc(uint32 size, uint32 /*alignHint*/)
{
    return std::malloc(size);
}

void CIwDefaultMallocRouter::Free(void* block, uint32 /*alignHint*/)
{
    std::free(block);
}

void* CIwDefaultMallocRouter::Realloc(void* block, uint32 size, uint32 /*alignHint*/)
{
    return std::realloc(block, size);
}

CIwDefaultMallocRouter* CIwDefaultMallocRouter::Static()
{
    if (!g_current)
        makeCurrent(new CIwDefaultMallocRouter, true);
    return g_current;
}

void CIwDefaultMallocRouter::SetMallocRouter(CIwDefaultMallocRouter* router)
{
    if (router)
        makeCurrent(router, false);
    else
        makeCurrent(new CIwDefaultMallocRouter, true);
}

void* CIwDefaultMallocRouter::BaseAlloc(uint32 size, uint32 alignHint)
{
    return Static()->Alloc(size, alignHint);
}

void* CIwDefaultMallocRouter::BaseRealloc(void* block, uint32 size, uint32 alignHint)
{
    return Static()->Realloc(block, size, alignHint);
}

void CIwDefaultMallocRouter::BaseFree(void* block, uint32 alignHint)
{
    Static()->Free(block, alignHint);
}
