// Soft links: non-owning pointers that read null once their target is destroyed.
// The target and all links to it share one counted tracker; the target clears the
// tracker's pointer in its destructor, and the tracker lives on until the last link
// lets go of it.
#ifndef KILN_SOFTLINK_H
#define KILN_SOFTLINK_H

#include "Kiln/KilnRefCount.h"

namespace Kiln {

class RemoveSoftLinks;

class SoftLinkTracker : public RefCount {
public:
    explicit SoftLinkTracker(RemoveSoftLinks* linked) noexcept : target(linked) {}
    ~SoftLinkTracker() override;

    // The linked object's RemoveSoftLinks part; null once that object is destroyed.
    RemoveSoftLinks* target;
};

// Inherited by every class whose objects may be the target of soft links.
class RemoveSoftLinks {
public:
    RemoveSoftLinks() noexcept = default;
    // A copy is a different object: links to the original must not see it.
    RemoveSoftLinks(const RemoveSoftLinks&) noexcept {}
    RemoveSoftLinks& operator=(const RemoveSoftLinks&) noexcept { return *this; }
    virtual ~RemoveSoftLinks();

    // Made by the first soft link to this object.
    RefCountedPtr<SoftLinkTracker> tracker;
};

template <class T>
class SoftLinkPtr {
public:
    SoftLinkPtr() noexcept = default;
    // Links straight to a raw pointer: going through a temporary owning handle would
    // delete an object that nobody owns yet.
    explicit SoftLinkPtr(T* target) { AssignPtr(target); }
    template <class U>
    SoftLinkPtr(const RefCountedPtr<U>& target)
    {
        AssignPtr(target.Get());
    }
    SoftLinkPtr(const SoftLinkPtr& o) { AssignPtr(o.Get()); }
    template <class U>
    SoftLinkPtr(const SoftLinkPtr<U>& o)
    {
        AssignPtr(o.Get());
    }
    SoftLinkPtr& operator=(const SoftLinkPtr& o)
    {
        AssignPtr(o.Get());
        return *this;
    }
    template <class U>
    SoftLinkPtr& operator=(const SoftLinkPtr<U>& o)
    {
        AssignPtr(o.Get());
        return *this;
    }
    ~SoftLinkPtr() = default;

    // Points the link at the object, or empties it for null. The object's tracker is
    // shared when it has one; otherwise this link creates it.
    template <class U>
    void AssignPtr(U* object)
    {
        T* typed = object;
        if (!typed) {
            tracker.Free();
            return;
        }
        RemoveSoftLinks* linked = typed;
        if (linked->tracker) {
            tracker = linked->tracker;
            return;
        }
        SoftLinkTracker* created = new SoftLinkTracker(linked);
        tracker = created;
        linked->tracker = created;
    }
    void AssignPtr(std::nullptr_t) { tracker.Free(); }

    // The target, or null when the link is empty or its target has been destroyed.
    T* Get() const noexcept
    {
        SoftLinkTracker* t = tracker.Get();
        if (!t || !t->target)
            return nullptr;
        return static_cast<T*>(t->target);
    }
    // Whether Get() answers the object: where the link shares the object's own tracker,
    // without reading the tracker.
    bool LinksTo(const T* object) const noexcept
    {
        if (object) {
            const RemoveSoftLinks* linked = object;
            if (tracker.Get() != nullptr && tracker.Get() == linked->tracker.Get())
                return true;
        }
        return Get() == object;
    }
    operator T*() const noexcept { return Get(); }
    T* operator->() const noexcept { return Get(); }
    T& operator*() const noexcept { return *Get(); }

private:
    RefCountedPtr<SoftLinkTracker> tracker;
};

}  // namespace Kiln

#endif
