// Member-function delegates: an object pointer and one of its member functions, small
// enough to copy around and compare, used for callbacks across the layers; and multicast
// events, ordered lists of such delegates that are called together.
#ifndef KILN_FAST_DELEGATE_H
#define KILN_FAST_DELEGATE_H

#include <algorithm>
#include <cstring>
#include <vector>

namespace fastdelegate {

namespace detail {

// What every delegate kind shares: the object, the stored member pointer and the stub that
// calls it with the arguments. Empty by default; calling an empty one does nothing and
// returns a value-initialised R.
template <class R, class... Args>
class DelegateBase {
public:
    template <class X, class Y>
    void bind(Y* object, R (X::*function)(Args...))
    {
        set(static_cast<X*>(object), function, &call<X, R (X::*)(Args...)>);
    }
    template <class X, class Y>
    void bind(const Y* object, R (X::*function)(Args...) const)
    {
        set(const_cast<X*>(static_cast<const X*>(object)), function, &call<const X, R (X::*)(Args...) const>);
    }

    void clear()
    {
        target = nullptr;
        stub = nullptr;
        std::memset(function, 0, sizeof function);
    }
    bool empty() const { return stub == nullptr; }
    explicit operator bool() const { return stub != nullptr; }
    bool operator!() const { return stub == nullptr; }

    R operator()(Args... args) const
    {
        if (!stub)
            return R();
        return stub(target, function, static_cast<Args&&>(args)...);
    }

    bool operator==(const DelegateBase& other) const
    {
        return target == other.target && stub == other.stub &&
               std::memcmp(function, other.function, sizeof function) == 0;
    }
    bool operator!=(const DelegateBase& other) const { return !(*this == other); }

private:
    // Large enough for a member-function pointer of any class on the supported ABIs.
    using Storage = unsigned char[2 * sizeof(void*)];
    using Stub = R (*)(void*, const Storage&, Args...);

    template <class M>
    void set(void* object, M member, Stub s)
    {
        static_assert(sizeof(M) <= sizeof(Storage), "member-function pointer too large");
        clear();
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
    call(void* object, const Storage& stored, Args... args)
    {
        M member;
        std::memcpy(&member, stored, sizeof member);
        return (static_cast<X*>(object)->*member)(static_cast<Args&&>(args)...);
    }

    void* target = nullptr;
    Stub stub = nullptr;
    Storage function = {};
};

}  // namespace detail

// A delegate that takes no arguments.
template <class R = void>
class FastDelegate0 : public detail::DelegateBase<R> {
public:
    FastDelegate0() = default;
    template <class X, class Y>
    FastDelegate0(Y* object, R (X::*function)())
    {
        this->bind(object, function);
    }
    template <class X, class Y>
    FastDelegate0(const Y* object, R (X::*function)() const)
    {
        this->bind(object, function);
    }
};

// A delegate that takes one argument.
template <class P1, class R = void>
class FastDelegate1 : public detail::DelegateBase<R, P1> {
public:
    FastDelegate1() = default;
    template <class X, class Y>
    FastDelegate1(Y* object, R (X::*function)(P1))
    {
        this->bind(object, function);
    }
    template <class X, class Y>
    FastDelegate1(const Y* object, R (X::*function)(P1) const)
    {
        this->bind(object, function);
    }
};

// A delegate that takes two arguments.
template <class P1, class P2, class R = void>
class FastDelegate2 : public detail::DelegateBase<R, P1, P2> {
public:
    FastDelegate2() = default;
    template <class X, class Y>
    FastDelegate2(Y* object, R (X::*function)(P1, P2))
    {
        this->bind(object, function);
    }
    template <class X, class Y>
    FastDelegate2(const Y* object, R (X::*function)(P1, P2) const)
    {
        this->bind(object, function);
    }
};

// A delegate that takes three arguments.
template <class P1, class P2, class P3, class R = void>
class FastDelegate3 : public detail::DelegateBase<R, P1, P2, P3> {
public:
    FastDelegate3() = default;
    template <class X, class Y>
    FastDelegate3(Y* object, R (X::*function)(P1, P2, P3))
    {
        this->bind(object, function);
    }
    template <class X, class Y>
    FastDelegate3(const Y* object, R (X::*function)(P1, P2, P3) const)
    {
        this->bind(object, function);
    }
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
template <class X, class Y, class P1, class R>
FastDelegate1<P1, R> MakeDelegate(Y* object, R (X::*function)(P1))
{
    return FastDelegate1<P1, R>(object, function);
}
template <class X, class Y, class P1, class R>
FastDelegate1<P1, R> MakeDelegate(const Y* object, R (X::*function)(P1) const)
{
    return FastDelegate1<P1, R>(object, function);
}
template <class X, class Y, class P1, class P2, class R>
FastDelegate2<P1, P2, R> MakeDelegate(Y* object, R (X::*function)(P1, P2))
{
    return FastDelegate2<P1, P2, R>(object, function);
}
template <class X, class Y, class P1, class P2, class R>
FastDelegate2<P1, P2, R> MakeDelegate(const Y* object, R (X::*function)(P1, P2) const)
{
    return FastDelegate2<P1, P2, R>(object, function);
}

namespace detail {

// A multicast event: its listeners in subscription order, each at most once. Firing calls
// a snapshot of the list, so a listener may unsubscribe itself or others (those still run
// in this firing) or subscribe new ones (they run from the next firing on).
template <class D, class... Args>
class EventBase {
public:
    using Delegate = D;

    // False when the delegate is empty or already subscribed.
    bool Add(const D& listener)
    {
        if (listener.empty() || std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            return false;
        listeners.push_back(listener);
        return true;
    }
    // False when the delegate was not subscribed.
    bool Remove(const D& listener)
    {
        auto const at = std::find(listeners.begin(), listeners.end(), listener);
        if (at == listeners.end())
            return false;
        listeners.erase(at);
        return true;
    }
    EventBase& operator+=(const D& listener)
    {
        Add(listener);
        return *this;
    }
    EventBase& operator-=(const D& listener)
    {
        Remove(listener);
        return *this;
    }
    bool Has(const D& listener) const
    {
        return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
    }
    void Clear() { listeners.clear(); }
    bool empty() const { return listeners.empty(); }
    int Count() const { return static_cast<int>(listeners.size()); }

    void operator()(Args... args) const
    {
        if (listeners.empty())
            return;
        std::vector<D> const snapshot(listeners);
        for (D const& listener : snapshot)
            listener(args...);
    }

private:
    std::vector<D> listeners;
};

}  // namespace detail

// Multicast events of listeners without arguments and with one argument.
class Event0 : public detail::EventBase<FastDelegate0<void>> {};

template <class P1>
class Event1 : public detail::EventBase<FastDelegate1<P1, void>, P1> {
};

}  // namespace fastdelegate

#endif
