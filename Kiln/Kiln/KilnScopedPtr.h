// A single owner of an object made with new: replacing or destroying the pointer deletes
// what it held. It cannot be copied, only moved.
#ifndef KILN_SCOPED_PTR_H
#define KILN_SCOPED_PTR_H

#include <utility>

namespace Kiln {

template <class T>
class ScopedPtr {
public:
    ScopedPtr() noexcept = default;
    explicit ScopedPtr(T* object) noexcept : object(object) {}
    ScopedPtr(ScopedPtr&& other) noexcept : object(other.Release()) {}
    ScopedPtr& operator=(ScopedPtr&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ScopedPtr(const ScopedPtr&) = delete;
    ScopedPtr& operator=(const ScopedPtr&) = delete;
    ~ScopedPtr() { delete object; }

    // Takes the new object and deletes the old one (after the swap, so that a destructor
    // that reaches back through this pointer finds the new object, never a dying one).
    void Reset(T* replacement = nullptr) noexcept
    {
        T* old = object;
        object = replacement;
        if (old != replacement)
            delete old;
    }
    ScopedPtr& operator=(T* replacement) noexcept
    {
        Reset(replacement);
        return *this;
    }
    // Gives the object up without deleting it.
    T* Release() noexcept { return std::exchange(object, nullptr); }

    T* Get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }

private:
    T* object = nullptr;
};

}  // namespace Kiln

#endif
