// Holder of one process-wide instance of a service class. Its owner (usually the
// application object) creates and destroys it. Code reads it through Get, where the
// service must be there, or GetIfAny, where it works on without it; only the owner and
// tests that swap services write `_instance`.
#ifndef KILN_SINGLETON_H
#define KILN_SINGLETON_H

#include "Kiln/KilnAssert.h"

#include <utility>

namespace Kiln {

template <class T>
class Singleton {
public:
    static inline T* _instance = nullptr;

    // The instance; asking before it was made (or after it was destroyed) is a fault of
    // the caller.
    static T* Get()
    {
        KILN_ASSERT(_instance, "a service is used before it was created or after it was destroyed");
        return _instance;
    }

    // The instance, or null when there is none.
    static T* GetIfAny() { return _instance; }

    // Makes the instance when there is none yet; an existing one is kept.
    template <class... Args>
    static T* CreateInstance(Args&&... args)
    {
        if (!_instance)
            _instance = new T(std::forward<Args>(args)...);
        return _instance;
    }

    // Deletes the instance (if any) and clears the slot.
    static void DestroyInstance()
    {
        T* instance = _instance;
        _instance = nullptr;
        delete instance;
    }
};

}  // namespace Kiln

#endif
