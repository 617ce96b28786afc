// The base of everything the engine loads from a file and shares by name.
#ifndef KILN_RESOURCE_H
#define KILN_RESOURCE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"

#include <cstdint>

namespace Kiln {

class Resource : public RefCount, public RemoveSoftLinks {
public:
    Resource() = default;
    ~Resource() override;

    // The name the resource is registered under (its file path, usually).
    virtual const char* GetName() const = 0;

    // Load and Unload switch the resource on and off; with the counted flag they nest
    // instead, and only the first Load and the last Unload reach _Load and _Unload.
    void Load();
    void Unload();

    int32_t GetLoadCount() const { return loadCount; }
    bool IsCounted() const { return counted; }
    void SetCounted(bool on) { counted = on; }

protected:
    virtual void _Load() = 0;
    virtual void _Unload() = 0;

private:
    int32_t loadCount = 0;
    bool counted = false;
};

}  // namespace Kiln

#endif
