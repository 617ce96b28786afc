/* CIwArray: the platform's growable array. Storage comes from the memory router
   (IwMemory.h). Misuse raises an assertion on channel "CORE" and leaves the array as it
   was. */
#ifndef IW_ARRAY_H
#define IW_ARRAY_H

#include "IwDebug.h"
#include "IwMemory.h"
#include "s3eTypes.h"

#include <new>
#include <type_traits>
#include <utility>

template <class X>
class CIwArray {
public:
    X* p = nullptr;
    uint32 num_p = 0;
    uint32 max_p = 0;
    uint32 block_delete : 1; /* the array does not own its storage */
    uint32 no_grow : 1;      /* the capacity may not grow */

    CIwArray() : block_delete(0), no_grow(0) {}
    CIwArray(const CIwArray& other) : block_delete(0), no_grow(0) { copyFrom(other); }
    CIwArray(CIwArray&& other) noexcept : block_delete(0), no_grow(0) { take(other); }
    CIwArray& operator=(const CIwArray& other)
    {
        if (this != &other) {
            clear_optimised();
            copyFrom(other);
        }
        return *this;
    }
    CIwArray& operator=(CIwArray&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~CIwArray() { release(); }

    uint32 size() const { return num_p; }
    uint32 capacity() const { return max_p; }
    bool empty() const { return num_p == 0; }
    X& operator[](uint32 i) { return p[i]; }
    const X& operator[](uint32 i) const { return p[i]; }
    X* begin() { return p; }
    X* end() { return p + num_p; }
    const X* begin() const { return p; }
    const X* end() const { return p + num_p; }

    /* Appends a copy; the new element's index, or -1 when the array cannot grow. */
    int push_back(const X& x)
    {
        const bool inside = &x >= p && &x < p + max_p;
        // The expression text is what the assertion reports: keep it as written.
        // clang-format off
        S3E_ASSERT_EXPR("CORE", !(&x>=p && &x<p+max_p));
        // clang-format on
        if (num_p + 1 > max_p) {
            // The element may live in the storage about to be moved: copy it out first.
            if (inside) {
                X copy(x);
                return push_back(copy);
            }
            const uint32 grown = num_p + 1 + (max_p < 16 ? 2 : max_p / 8);
            set_capacity(grown);
            if (num_p + 1 > max_p)
                return -1;
        }
        new (p + num_p) X(x);
        return (int)num_p++;
    }

    /* Drops the elements from n on. */
    void truncate(uint32 q)
    {
        // clang-format off
        S3E_ASSERT_EXPR("CORE", q<=num_p);
        // clang-format on
        if (q > num_p)
            return;
        destroy(q, num_p);
        num_p = q;
    }

    void clear_optimised() { truncate(0); }

    void set_capacity(uint32 q)
    {
        S3E_ASSERT("CORE", !block_delete,
                   "Attempting to change capacity of an array that doesn't own its data allocation.");
        S3E_ASSERT("CORE", !no_grow || q <= max_p, "Attempting to expand an array that has its size locked.");
        // clang-format off
        S3E_ASSERT_EXPR("CORE", q>=num_p);
        // clang-format on
        if (block_delete || (no_grow && q > max_p) || q < num_p || q == max_p)
            return;
        if (q == 0) {
            CIwDefaultMallocRouter::BaseFree(p, alignof(X));
            p = nullptr;
            max_p = 0;
            return;
        }
        if (q > 0xffffffffu / sizeof(X))
            return;
        const uint32 bytes = (uint32)(q * sizeof(X));
        X* block;
        if constexpr (std::is_trivially_copyable_v<X>) {
            block = (X*)CIwDefaultMallocRouter::BaseRealloc(p, bytes, alignof(X));
        } else {
            block = (X*)CIwDefaultMallocRouter::BaseAlloc(bytes, alignof(X));
            if (block) {
                for (uint32 i = 0; i < num_p; ++i) {
                    new (block + i) X(std::move(p[i]));
                    p[i].~X();
                }
                if (p)
                    CIwDefaultMallocRouter::BaseFree(p, alignof(X));
            }
        }
        // A failed reallocation keeps the old storage and its elements.
        if (!block)
            return;
        p = block;
        max_p = q;
    }

    void reserve_optimised(int q)
    {
        // clang-format off
        S3E_ASSERT_EXPR("CORE", q>=0);
        // clang-format on
        if (q >= 0 && (uint32)q > max_p)
            set_capacity((uint32)q);
    }

    /* Removes [i, j) by moving the last elements into the gap; the order is not kept. */
    void erase_fast(int i, int j)
    {
        // clang-format off
        S3E_ASSERT_EXPR("CORE", i >= 0 && j >= 0 && i <= j && (uint32)j<=num_p);
        // clang-format on
        if (!(i >= 0 && j >= 0 && i <= j && (uint32)j <= num_p))
            return;
        const uint32 gap = (uint32)(j - i);
        const uint32 tail = num_p - (uint32)j;
        const uint32 moved = gap < tail ? gap : tail;
        for (uint32 k = 0; k < moved; ++k)
            p[(uint32)i + k] = std::move(p[num_p - moved + k]);
        destroy(num_p - gap, num_p);
        num_p -= gap;
    }

private:
    void destroy(uint32 from, uint32 to)
    {
        if constexpr (!std::is_trivially_destructible_v<X>)
            for (uint32 k = from; k < to; ++k)
                p[k].~X();
    }

    void release()
    {
        destroy(0, num_p);
        num_p = 0;
        if (p && !block_delete)
            CIwDefaultMallocRouter::BaseFree(p, alignof(X));
        p = nullptr;
        max_p = 0;
        block_delete = 0;
    }

    void copyFrom(const CIwArray& other)
    {
        if (other.num_p > max_p)
            set_capacity(other.num_p);
        if (other.num_p > max_p)
            return;
        for (uint32 k = 0; k < other.num_p; ++k)
            new (p + k) X(other.p[k]);
        num_p = other.num_p;
    }

    void take(CIwArray& other)
    {
        p = other.p;
        num_p = other.num_p;
        max_p = other.max_p;
        block_delete = other.block_delete;
        no_grow = other.no_grow;
        other.p = nullptr;
        other.num_p = other.max_p = 0;
        other.block_delete = other.no_grow = 0;
    }
};

#endif
