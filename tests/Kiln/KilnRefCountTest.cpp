#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Kiln/KilnCallMultipleTimes.h"
#include "Kiln/KilnRefCount.h"

namespace {

// Counts its own destructions so tests can tell "deleted once" from "leaked" or
// "deleted twice".
struct Counted : Kiln::RefCount {
    explicit Counted(std::atomic<int>* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    std::atomic<int>* deaths;
};

struct DerivedCounted : Counted {
    using Counted::Counted;
};

// Holds another object, so dropping the holder drops the held one as well.
struct Holder : Counted {
    using Counted::Counted;
    Ptr<Counted> held;
};

static_assert(sizeof(Ptr<Counted>) == sizeof(void*));
static_assert(sizeof(Kiln::RefCountedPtr<Counted>) == sizeof(void*));
static_assert(sizeof(Kiln::WeakPtr<Counted>) == sizeof(void*));

// Both owning handles must behave the same; every handle test runs on each.
template <template <class> class H>
struct HandleKind {
    template <class T>
    using Of = H<T>;
};

template <class Kind>
class HandleTest : public ::testing::Test {
protected:
    template <class T>
    using Handle = typename Kind::template Of<T>;
    std::atomic<int> deaths{0};
};

using HandleKinds = ::testing::Types<HandleKind<Ptr>, HandleKind<Kiln::RefCountedPtr>>;
TYPED_TEST_SUITE(HandleTest, HandleKinds);

TYPED_TEST(HandleTest, CountFollowsHandlesAndDeletesOnceAtZero)
{
    using H = typename TestFixture::template Handle<Counted>;
    Counted* object = new Counted(&this->deaths);
    EXPECT_EQ(object->GetRefCount(), 0);
    {
        H first(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        {
            H second(first);
            EXPECT_EQ(object->GetRefCount(), 2);
            EXPECT_EQ(second.Get(), object);
        }
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(this->deaths, 0);
    }
    EXPECT_EQ(this->deaths, 1);
}

TYPED_TEST(HandleTest, FreeDropsTheReferenceAndNulls)
{
    using H = typename TestFixture::template Handle<Counted>;
    H a(new Counted(&this->deaths));
    H b(a);
    a.Free();
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(b->GetRefCount(), 1);
    a.Free();  // null already: nothing to drop
    b.Free();
    EXPECT_EQ(this->deaths, 1);
    H empty;
    EXPECT_EQ(empty.Get(), nullptr);
}

TYPED_TEST(HandleTest, MoveTransfersOwnershipWithoutCounting)
{
    using H = typename TestFixture::template Handle<Counted>;
    Counted* object = new Counted(&this->deaths);
    H source(object);
    H moved(static_cast<H&&>(source));
    EXPECT_EQ(source.Get(), nullptr);
    EXPECT_EQ(moved.Get(), object);
    EXPECT_EQ(object->GetRefCount(), 1);

    H other(new Counted(&this->deaths));
    other = static_cast<H&&>(moved);  // the previous object is dropped
    EXPECT_EQ(this->deaths, 1);
    EXPECT_EQ(other.Get(), object);
    EXPECT_EQ(object->GetRefCount(), 1);

    H& alias = other;
    other = static_cast<H&&>(alias);  // self-move keeps the object
    EXPECT_EQ(other.Get(), object);
    EXPECT_EQ(object->GetRefCount(), 1);
    other.Free();
    EXPECT_EQ(this->deaths, 2);
}

TYPED_TEST(HandleTest, AssigningTheHeldObjectKeepsIt)
{
    using H = typename TestFixture::template Handle<Counted>;
    Counted* object = new Counted(&this->deaths);
    H only(object);
    const H& self = only;
    only = self;
    only = object;  // same object through a raw pointer, sole owner
    only = only.Get();
    EXPECT_EQ(this->deaths, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(only.Get(), object);
}

// The new reference is taken before the old one is dropped: an object kept alive
// only by the previously held object must survive the assignment.
TYPED_TEST(HandleTest, AssignmentTakesNewReferenceBeforeDroppingOld)
{
    using H = typename TestFixture::template Handle<Counted>;
    Holder* holder = new Holder(&this->deaths);
    Counted* inner = new Counted(&this->deaths);
    holder->held = inner;
    H h(holder);
    h = inner;  // drops the holder, which drops its reference to inner
    EXPECT_EQ(this->deaths, 1);
    EXPECT_EQ(h.Get(), inner);
    EXPECT_EQ(inner->GetRefCount(), 1);
}

TYPED_TEST(HandleTest, DerivedObjectsInBaseHandles)
{
    using HB = typename TestFixture::template Handle<Counted>;
    using HD = typename TestFixture::template Handle<DerivedCounted>;
    HB base(new Counted(&this->deaths));
    DerivedCounted* derived = new DerivedCounted(&this->deaths);
    HD derivedHandle(derived);
    base = derivedHandle;
    EXPECT_EQ(this->deaths, 1);  // the previous object
    EXPECT_EQ(derived->GetRefCount(), 2);
    HB fromDerived(derivedHandle);
    EXPECT_EQ(derived->GetRefCount(), 3);
    base = derived;  // same object again, raw
    EXPECT_EQ(derived->GetRefCount(), 3);
    derivedHandle.Free();
    fromDerived.Free();
    EXPECT_EQ(derived->GetRefCount(), 1);
    base.Free();
    EXPECT_EQ(this->deaths, 2);
}

TYPED_TEST(HandleTest, ComparisonsTakeNoReference)
{
    using H = typename TestFixture::template Handle<Counted>;
    using HD = typename TestFixture::template Handle<DerivedCounted>;
    DerivedCounted* object = new DerivedCounted(&this->deaths);
    H a(object);
    HD d(object);
    H empty;
    EXPECT_TRUE(a == object);
    EXPECT_TRUE(a == d);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(a == nullptr);
    EXPECT_TRUE(a != empty);
    EXPECT_TRUE(a);
    EXPECT_FALSE(empty);
    EXPECT_EQ(&*a, object);
    EXPECT_EQ(object->GetRefCount(), 2);
}

// An adopted new object is owned once, counts and dies as any other; an object that is
// already owned gets one more reference instead of having its count overwritten.
TYPED_TEST(HandleTest, AdoptTakesTheFirstReference)
{
    using H = typename TestFixture::template Handle<Counted>;
    using HD = typename TestFixture::template Handle<DerivedCounted>;
    EXPECT_EQ(H::Adopt(nullptr).Get(), nullptr);
    {
        Counted* object = new Counted(&this->deaths);
        H adopted = H::Adopt(object);
        EXPECT_EQ(adopted.Get(), object);
        EXPECT_EQ(object->GetRefCount(), 1);
        H copy(adopted);
        EXPECT_EQ(object->GetRefCount(), 2);
        adopted.Free();
        EXPECT_EQ(this->deaths, 0);
    }
    EXPECT_EQ(this->deaths, 1);

    H base = HD::Adopt(new DerivedCounted(&this->deaths));
    EXPECT_EQ(base->GetRefCount(), 1);
    H again = H::Adopt(base.Get());
    EXPECT_EQ(base->GetRefCount(), 2);
    base.Free();
    EXPECT_EQ(this->deaths, 1);
    again.Free();
    EXPECT_EQ(this->deaths, 2);
}

TEST(RefCount, HandlesOfBothKindsShareOneCount)
{
    std::atomic<int> deaths{0};
    Counted* object = new Counted(&deaths);
    Ptr<Counted> p(object);
    Kiln::RefCountedPtr<Counted> r(p);
    Kiln::RefCountedPtr<Counted> r2 = p;
    Ptr<Counted> p2 = r;
    EXPECT_EQ(object->GetRefCount(), 4);
    p = nullptr;
    r = p2;
    r2 = r;
    EXPECT_EQ(object->GetRefCount(), 3);
    r.Free();
    r2.Free();
    EXPECT_EQ(deaths, 0);
    p2.Free();
    EXPECT_EQ(deaths, 1);
}

// A copy is a new object with owners of its own; the original's count is untouched
// by copying and by assigning into it.
TEST(RefCount, CopiedObjectStartsUnowned)
{
    std::atomic<int> deaths{0};
    Ptr<Counted> original(new Counted(&deaths));
    Ptr<Counted> second(original);
    Counted copy(*original);
    EXPECT_EQ(copy.GetRefCount(), 0);
    *original = copy;
    EXPECT_EQ(original->GetRefCount(), 2);
}

TEST(RefCount, WeakPointerNeitherOwnsNorClears)
{
    std::atomic<int> deaths{0};
    Counted* object = new Counted(&deaths);
    Ptr<Counted> owner(object);
    Kiln::WeakPtr<Counted> weak(object);
    Kiln::WeakPtr<Counted> copy(weak);
    Kiln::WeakPtr<Counted> assigned;
    assigned = copy;
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_TRUE(weak == object);
    EXPECT_TRUE(weak == copy);
    EXPECT_TRUE(assigned == owner);
    EXPECT_FALSE(weak != object);
    EXPECT_EQ(weak->deaths, &deaths);

    Kiln::WeakPtr<Counted> other(new Counted(&deaths));
    EXPECT_TRUE(weak != other);
    delete other.Get();  // nobody owned it; the weak pointer never deletes

    owner.Free();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(weak.Get(), object);  // not cleared: identity only from here on
    weak.Free();
    EXPECT_TRUE(weak == nullptr);
    weak = object;
    EXPECT_TRUE(weak == copy);
}

// Counts stay exact while several threads copy, move and drop handles to one object.
TEST(RefCount, ConcurrentCopiesKeepTheCountExact)
{
    std::atomic<int> deaths{0};
    Ptr<Counted> shared(new Counted(&deaths));
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&shared, &go] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                Ptr<Counted> copy(shared);
                Kiln::RefCountedPtr<Counted> other(copy);
                Ptr<Counted> moved(static_cast<Ptr<Counted>&&>(copy));
                other = moved;
            }
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(deaths, 0);
    shared.Free();
    EXPECT_EQ(deaths, 1);
}

// When the last references are dropped on several threads at once, exactly one of
// them deletes the object; so too for objects adopted on one thread and handed to the
// others when they start.
TEST(RefCount, ConcurrentFinalDropsDeleteOnce)
{
    constexpr int kObjects = 200;
    constexpr int kThreads = 4;
    for (bool adopted : {false, true}) {
        SCOPED_TRACE(adopted);
        std::atomic<int> deaths{0};
        std::vector<std::vector<Ptr<Counted>>> perThread(kThreads);
        for (int i = 0; i < kObjects; ++i) {
            Counted* object = new Counted(&deaths);
            Ptr<Counted> first = adopted ? Ptr<Counted>::Adopt(object) : Ptr<Counted>();
            for (auto& handles : perThread)
                handles.emplace_back(object);
        }
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (auto& handles : perThread) {
            threads.emplace_back([&handles, &go] {
                while (!go.load())
                    std::this_thread::yield();
                for (Ptr<Counted>& handle : handles)
                    handle.Free();
            });
        }
        go = true;
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(deaths, kObjects);
    }
}

TEST(CallMultipleTimes, CallsExactlyCountTimes)
{
    for (uint64_t count : {uint64_t{0}, uint64_t{1}, uint64_t{7}}) {
        uint64_t calls = 0;
        Kiln::CallMultipleTimes(count, [&calls] { ++calls; });
        EXPECT_EQ(calls, count);
    }
}

}  // namespace
