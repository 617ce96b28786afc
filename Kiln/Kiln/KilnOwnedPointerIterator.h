// Walks a vector of std::unique_ptr as plain pointers: a class that owns its elements
// that way still hands out `T*` iteration, and only the class itself destroys an element.
#ifndef KILN_OWNED_POINTER_ITERATOR_H
#define KILN_OWNED_POINTER_ITERATOR_H

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace Kiln {

// Wraps the vector's const iterator, so constness covers the owning pointers but not the objects:
// callers may change an element yet cannot reseat or release it. Moves and comparisons are passed
// on to the wrapped iterator and keep its rules.
template <class T>
class OwnedPointerIterator {
public:
    using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    OwnedPointerIterator() = default;
    explicit OwnedPointerIterator(Base it) : at(it) {}

    // Returns the plain pointer by value, since the vector stores no T* that a reference could
    // name; that is why reference is T* itself.
    T* operator*() const { return at->get(); }
    T* operator[](difference_type n) const { return at[n].get(); }
    OwnedPointerIterator& operator++()
    {
        ++at;
        return *this;
    }
    // The inner post-increment yields the old position, which is wrapped and returned.
    OwnedPointerIterator operator++(int) { return OwnedPointerIterator(at++); }
    OwnedPointerIterator& operator--()
    {
        --at;
        return *this;
    }
    OwnedPointerIterator operator--(int) { return OwnedPointerIterator(at--); }
    OwnedPointerIterator& operator+=(difference_type n)
    {
        at += n;
        return *this;
    }
    OwnedPointerIterator& operator-=(difference_type n)
    {
        at -= n;
        return *this;
    }
    friend OwnedPointerIterator operator+(OwnedPointerIterator it, difference_type n) { return it += n; }
    friend OwnedPointerIterator operator+(difference_type n, OwnedPointerIterator it) { return it += n; }
    friend OwnedPointerIterator operator-(OwnedPointerIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(OwnedPointerIterator a, OwnedPointerIterator b) { return a.at - b.at; }
    friend bool operator==(OwnedPointerIterator a, OwnedPointerIterator b) { return a.at == b.at; }
    // Orders by position in the vector, not by element address, so both sides must come from the
    // same vector.
    friend auto operator<=>(OwnedPointerIterator a, OwnedPointerIterator b) { return a.at <=> b.at; }

private:
    // Becomes invalid whenever the vector's own iterators do, for example when it reallocates.
    Base at;
};

}  // namespace Kiln

#endif
