/*
 * Checks the life of the slot behind Kiln::Singleton: creation fills it once, destruction empties
 * it and may be repeated, and a later creation starts afresh. Service is managed from outside and
 * records its own destruction in statics, while Manager derives from its own singleton.
 */
#include <gtest/gtest.h>

#include "Kiln/KilnSingleton.h"

namespace {

struct Service {
    Service() = default;
    explicit Service(int v) : value(v) {}
    ~Service()
    {
        ++destroyed;
        slotDuringDestruction = Kiln::Singleton<Service>::_instance;
    }
    int value = 1;
    static inline int destroyed = 0;
    static inline Service* slotDuringDestruction = nullptr;
};

// A service that is its own singleton base, as the game's managers are.
struct Manager : Kiln::Singleton<Manager> {
    int calls = 0;
};

TEST(Singleton, CreateDestroyAndCreateAgain)
{
    Service::destroyed = 0;
    ASSERT_EQ(Kiln::Singleton<Service>::_instance, nullptr);

    Service* first = Kiln::Singleton<Service>::CreateInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Kiln::Singleton<Service>::_instance, first);
    EXPECT_EQ(Kiln::Singleton<Service>::CreateInstance(7), first);  // kept, not replaced
    EXPECT_EQ(first->value, 1);

    // Set to a non-null value first, so the null checked below can only have been written by the
    // destructor.
    Service::slotDuringDestruction = first;
    Kiln::Singleton<Service>::DestroyInstance();
    EXPECT_EQ(Service::destroyed, 1);
    EXPECT_EQ(Kiln::Singleton<Service>::_instance, nullptr);
    EXPECT_EQ(Service::slotDuringDestruction, nullptr);  // no one reaches a dying service

    Kiln::Singleton<Service>::DestroyInstance();  // nothing left to destroy
    EXPECT_EQ(Service::destroyed, 1);

    Service* second = Kiln::Singleton<Service>::CreateInstance(7);
    EXPECT_EQ(second->value, 7);
    EXPECT_EQ(Kiln::Singleton<Service>::_instance, second);
    Kiln::Singleton<Service>::DestroyInstance();
    EXPECT_EQ(Service::destroyed, 2);
}

TEST(Singleton, OwnerMaySetTheSlotDirectly)
{
    // CreateInstance must return this object, with calls still 3, and DestroyInstance disposes of
    // it, so the test never deletes it.
    Manager::_instance = new Manager;
    Manager::_instance->calls = 3;
    EXPECT_EQ(Kiln::Singleton<Manager>::CreateInstance()->calls, 3);
    Manager::DestroyInstance();
    EXPECT_EQ(Kiln::Singleton<Manager>::_instance, nullptr);
}

}  // namespace
