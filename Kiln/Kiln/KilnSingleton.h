// Holder of one process-wide instance of a service class. Its owner (usually the
// application object) creates and destroys it; users read `_instance` directly.
#ifndef KILN_SINGLETON_H
#define KILN_SINGLETON_H

#include <utility>

namespace Kiln {

template <class T>
class Singleton {
public:
    static inline T* _instance = nullptr;

    // Makes the instance when there is none yet; an existing one is kept.
    template <class... Args>
    static T* CreateInstance(Args&&... args) {
        if (!_instance) _instance = new T(std::forward<Args>(args)...);
        return _instance;
    }

    // Deletes the instance (if any) and clears the slot.
    static void DestroyInstance() {
        T* instance = _instance;
        _instance = nullptr;
        delete instance;
    }
};

}  // namespace Kiln

#endif
