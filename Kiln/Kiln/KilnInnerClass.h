// A part of an object that belongs to an outer one (a state of a scene, say) and reaches it
// through a soft link: the link reads null once the outer object is gone, so the inner one
// never touches a destroyed owner.
#ifndef KILN_INNER_CLASS_H
#define KILN_INNER_CLASS_H

#include "Kiln/KilnSoftLink.h"

namespace Kiln {

template <class T>
class InnerClass {
public:
    explicit InnerClass(T* outer = nullptr) : outerLink(outer) {}
    InnerClass(const InnerClass&) = default;
    InnerClass& operator=(const InnerClass&) = default;
    virtual ~InnerClass() { outerLink.AssignPtr(nullptr); }

    // The outer object, or null once it is destroyed.
    T* GetOuter() const noexcept { return outerLink.Get(); }

protected:
    SoftLinkPtr<T> outerLink;
};

}  // namespace Kiln

#endif
