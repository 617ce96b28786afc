/* The memory router: one process-wide object through which the platform's containers
   obtain and release storage. Replace it to route those allocations elsewhere. */
#ifndef IW_MEMORY_H
#define IW_MEMORY_H

#include "s3eTypes.h"

class CIwDefaultMallocRouter {
public:
    CIwDefaultMallocRouter() = default;
    CIwDefaultMallocRouter(const CIwDefaultMallocRouter&) = delete;
    CIwDefaultMallocRouter& operator=(const CIwDefaultMallocRouter&) = delete;
    /* Destroying the current router leaves no router current. */
    virtual ~CIwDefaultMallocRouter();

    /* The default ignores the alignment hint and uses the C heap. */
    virtual void* Alloc(uint32 size, uint32 alignHint);
    virtual void Free(void* block, uint32 alignHint);
    virtual void* Realloc(void* block, uint32 size, uint32 alignHint);

    /* The current router, created on first use. */
    static CIwDefaultMallocRouter* Static();
    /* Makes the router current (the caller keeps ownership); null makes a fresh default
       router current. */
    static void SetMallocRouter(CIwDefaultMallocRouter* router);

    static void* BaseAlloc(uint32 size, uint32 alignHint);
    static void* BaseRealloc(void* block, uint32 size, uint32 alignHint);
    static void BaseFree(void* block, uint32 alignHint);
};

#endif
