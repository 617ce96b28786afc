// Member-function delegates: an object pointer and one of its member functions, small
// enough to copy around and compare, used for callbacks across the layers.
#ifndef KILN_FAST_DELEGATE_H
#define KILN_FAST_DELEGATE_H

#include <cstring>

namespace fastdelegate {

// A delegate that takes no arguments. Empty by default; calling an empty one does nothing
// and returns a value-initialised R.
template <class R = void>
class FastDelegate0 {
public:
    FastDelegate0() = default;
    template <class X, class Y>
    FastDelegate0(Y* object, R (X::*function)())
    {
        bind(object, function);
    }
    template <class X, class Y>
    FastDelegate0(const Y* object, R (X::*function)() const)
    {
        bind(object, function);
    }

    template <class X, class Y>
    void bind(Y* object, R (X::*function)())
    {
        set(static_cast<X*>(object), function, &call<X, R (X::*)()>);
    }
    template <class X, class Y>
    void bind(const Y* object, R (X::*function)() const)
    {
        set(const_cast<X*>(static_cast<const X*>(object)), function, &call<const X, R (X::*)() const>);
    }

    void clear() { *this = FastDelegate0(); }
    bool empty() const { return stub == nullptr; }
    explicit operator bool() const { return stub != nullptr; }
    bool operator!() const { return stub == nullptr; }

    R operator()() const
    {
        if (!stub)
            return R();
        return stub(target, function);
    }

    bool operator==(const FastDelegate0& other) const
    {
        return target == other.target && stub == other.stub &&
               std::memcmp(function, other.function, sizeof function) == 0;
    }
    bool operator!=(const FastDelegate0& other) const { return !(*this == other); }

private:
    // Large enough for a member-function pointer of any class on the supported ABIs.
    using Storage = unsigned char[2 * sizeof(void*)];
    using Stub = R (*)(void*, const Storage&);

    template <class M>
    void set(void* object, M member, Stub s)
    {
        static_assert(sizeof(M) <= sizeof(Storage), "member-function pointer too large");
        *this = FastDelegate0();
        target = object;
        stub = s;
        std::memcpy(function, &member, sizeof member);
    }

    // Kept out of line: once inlined into a caller that knows the object, the compiler
    // mistakes the stored member pointer for a possibly virtual one and warns about the
    // object's size.
    template <class X, class M>
#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    static R
    call(void* object, const Storage& stored)
    {
        M member;
        std::memcpy(&member, stored, sizeof member);
        return (static_cast<X*>(object)->*member)();
    }

    void* target = nullptr;
    Stub stub = nullptr;
    Storage function = {};
};

template <class X, class Y, class R>
FastDelegate0<R> MakeDelegate(Y* object, R (X::*function)())
{
    return FastDelegate0<R>(object, function);
}

template <class X, class Y, class R>
FastDelegate0<R> MakeDelegate(const Y* object, R (X::*function)() const)
{
    return FastDelegate0<R>(object, function);
}

}  // namespace fastdelegate

#endif
