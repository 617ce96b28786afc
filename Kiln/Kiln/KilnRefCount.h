// Intrusive reference counting: the ownership model of nearly every engine, framework
// and game class. This header is included everywhere; keep it free of heavy includes.
#ifndef KILN_REFCOUNT_H
#define KILN_REFCOUNT_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Kiln {

template <class T>
class RefCountedPtr;

}  // namespace Kiln

// The global-scope name of the owning handle: one type with Kiln::RefCountedPtr, so code
// may use either name and a handle of one name is a handle of the other.
template <class T>
using Ptr = Kiln::RefCountedPtr<T>;

namespace Kiln {

// Base of every counted class. A new object has count 0 and belongs to nobody until
// the first owning handle takes it; the handle that drops the last reference deletes
// it. Objects that no handle ever took (members, locals) are never deleted here.
class RefCount {
public:
    RefCount() noexcept : refCount(0) {}
    // A copy is a new object: it has owners of its own, none of the original's.
    RefCount(const RefCount&) noexcept : refCount(0) {}
    RefCount& operator=(const RefCount&) noexcept { return *this; }
    virtual ~RefCount();

    void IncRef() const noexcept { refCount.fetch_add(1, std::memory_order_acq_rel); }

    // The first reference, taken by the creator of an object no other thread can reach yet:
    // a plain store where IncRef pays for an atomic read-modify-write, for code that makes
    // objects by the thousand (loaders). Whatever later hands the object to another thread
    // (a lock, a queue, a thread's start) hands the count over with it. An object that is
    // already owned gets its reference as IncRef would give it.
    void TakeFirstRef() const noexcept
    {
        if (refCount.load(std::memory_order_relaxed) == 0)
            refCount.store(1, std::memory_order_relaxed);
        else
            IncRef();
    }

    // The first reference to an object its maker knows nobody owns yet (a builder's node that
    // no handle took): the store alone, without the read TakeFirstRef makes first.
    void TakeNewRef() const noexcept { refCount.store(1, std::memory_order_relaxed); }

    // The thread whose decrement reaches 0 deletes the object. The last reference, the
    // usual case when a tree is released, needs no atomic decrement: no other handle is left
    // to copy or drop the object meanwhile, and the acquire load sees what every earlier
    // owner wrote. Every other decrement stays one atomic read-modify-write; skipping it at
    // 1 is deliberate and safe because a count of 1 read by the owner of that reference can
    // only change through this thread.
    void DecRef() const noexcept
    {
        if (refCount.load(std::memory_order_acquire) == 1 || refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    int32_t GetRefCount() const noexcept { return refCount.load(std::memory_order_acquire); }

private:
    mutable std::atomic<int32_t> refCount;
};

// Owning handle. Holding a non-null pointer means owning exactly one reference.
// Assignment takes the new reference before dropping the old one, so assigning the
// object already held (directly or through an alias) never frees it. T must be a
// complete type wherever a handle is made, assigned or destroyed.
template <class T>
class RefCountedPtr {
public:
    RefCountedPtr() noexcept : ptr(nullptr) {}
    RefCountedPtr(std::nullptr_t) noexcept : ptr(nullptr) {}
    RefCountedPtr(T* p) noexcept : ptr(p)
    {
        if (ptr)
            ptr->IncRef();
    }
    RefCountedPtr(const RefCountedPtr& o) noexcept : RefCountedPtr(o.ptr) {}
    template <class U>
    RefCountedPtr(const RefCountedPtr<U>& o) noexcept : RefCountedPtr(o.Get())
    {
    }
    RefCountedPtr(RefCountedPtr&& o) noexcept : ptr(o.ptr) { o.ptr = nullptr; }
    // A handle to a derived class handed up as it is: the reference moves, no count changes
    // (builders return their new nodes so by the thousand).
    template <class U>
    requires std::is_convertible_v<U*, T*> RefCountedPtr(RefCountedPtr<U>&& o)
    noexcept : ptr(o.ptr) { o.ptr = nullptr; }
    ~RefCountedPtr() { Free(); }

    // A handle to an object just made and not yet seen by any other thread, owning its
    // first reference (see RefCount::TakeFirstRef).
    static RefCountedPtr Adopt(T* fresh) noexcept
    {
        if (fresh)
            fresh->TakeFirstRef();
        return RefCountedPtr(fresh, 0);
    }
    // As Adopt, for an object its maker knows nobody owns yet (see RefCount::TakeNewRef).
    static RefCountedPtr AdoptNew(T* fresh) noexcept
    {
        if (fresh)
            fresh->TakeNewRef();
        return RefCountedPtr(fresh, 0);
    }

    RefCountedPtr& operator=(T* p) noexcept
    {
        if (p)
            p->IncRef();
        T* old = ptr;
        ptr = p;
        if (old)
            old->DecRef();
        return *this;
    }
    RefCountedPtr& operator=(std::nullptr_t) noexcept
    {
        Free();
        return *this;
    }
    RefCountedPtr& operator=(const RefCountedPtr& o) noexcept { return *this = o.ptr; }
    template <class U>
    RefCountedPtr& operator=(const RefCountedPtr<U>& o) noexcept
    {
        return *this = o.Get();
    }
    RefCountedPtr& operator=(RefCountedPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = ptr;
            ptr = o.ptr;
            o.ptr = nullptr;
            if (old)
                old->DecRef();
        }
        return *this;
    }

    // Drops the held reference (if any); the handle becomes null.
    void Free() noexcept
    {
        T* old = ptr;
        ptr = nullptr;
        if (old)
            old->DecRef();
    }

    T* Get() const noexcept { return ptr; }
    operator T*() const noexcept { return ptr; }
    T* operator->() const noexcept { return ptr; }
    T& operator*() const noexcept { return *ptr; }

private:
    template <class U>
    friend class RefCountedPtr;

    // Holds a reference already taken.
    RefCountedPtr(T* owned, int) noexcept : ptr(owned) {}

    T* ptr;
};

// Non-owning pointer: takes no reference, never deletes, and is not cleared when its
// object dies. Used as a plain back reference and as an identity key.
template <class T>
class WeakPtr {
public:
    WeakPtr() noexcept : ptr(nullptr) {}
    WeakPtr(T* p) noexcept : ptr(p) {}
    WeakPtr(const WeakPtr& o) noexcept = default;
    WeakPtr& operator=(const WeakPtr& o) noexcept = default;
    WeakPtr& operator=(T* p) noexcept
    {
        ptr = p;
        return *this;
    }
    ~WeakPtr() = default;

    bool operator==(const WeakPtr& o) const noexcept { return ptr == o.ptr; }
    bool operator==(T* p) const noexcept { return ptr == p; }
    bool operator==(std::nullptr_t) const noexcept { return ptr == nullptr; }

    void Free() noexcept { ptr = nullptr; }

    T* Get() const noexcept { return ptr; }
    operator T*() const noexcept { return ptr; }
    T* operator->() const noexcept { return ptr; }
    T& operator*() const noexcept { return *ptr; }

private:
    T* ptr;
};

}  // namespace Kiln

#endif
