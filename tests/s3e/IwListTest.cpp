// The platform's linked list and integer vector.
#include "IwGeomVec2.h"
#include "IwList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

template <class X>
std::vector<X> items(const CIwList<X>& list)
{
    return std::vector<X>(list.begin(), list.end());
}

TEST(IwListTest, KeepsOrderCountHeadAndTailThroughEveryChange)
{
    CIwList<int> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.push_back(2);
    list.push_back(3);
    list.push_front(1);
    EXPECT_EQ(items(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front(), 1);
    EXPECT_EQ(list.back(), 3);

    // Erasing the middle hands back the next element and keeps the others' iterators.
    auto last = std::prev(list.end());
    auto next = list.erase(std::next(list.begin()));
    EXPECT_EQ(*next, 3);
    EXPECT_EQ(next, last);
    list.insert(next, 7);
    EXPECT_EQ(items(list), (std::vector<int>{1, 7, 3}));
    list.insert(list.end(), 9);
    EXPECT_TRUE(list.remove(7));
    EXPECT_FALSE(list.remove(42));
    list.pop_front();
    list.pop_back();
    EXPECT_EQ(items(list), (std::vector<int>{3}));
    EXPECT_EQ(list.front(), list.back());
    list.pop_back();
    EXPECT_TRUE(list.empty());
    // A list emptied by erasing works as a new one.
    list.push_back(5);
    EXPECT_EQ(items(list), (std::vector<int>{5}));
    EXPECT_EQ(*--list.end(), 5);
}

TEST(IwListTest, CopiesAreDeepAndMovesLeaveTheSourceEmpty)
{
    CIwList<std::string> a;
    a.push_back("x");
    a.push_back("y");
    CIwList<std::string> b(a);
    b.front() = "changed";
    EXPECT_EQ(a.front(), "x");
    CIwList<std::string> c(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(items(c), (std::vector<std::string>{"x", "y"}));
    a = c;
    c = std::move(b);
    EXPECT_EQ(items(a), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(items(c), (std::vector<std::string>{"changed", "y"}));
}

TEST(IwListTest, OwnsNoMoreThanItsElements)
{
    // Shared pointers tell whether the list released what it held.
    auto held = std::make_shared<int>(1);
    {
        CIwList<std::shared_ptr<int>> list;
        for (int i = 0; i < 4; ++i)
            list.push_back(held);
        list.erase(list.begin());
        EXPECT_EQ(held.use_count(), 4);
    }
    EXPECT_EQ(held.use_count(), 1);
}

TEST(IwVec2Test, HoldsSignedComponents)
{
    CIwVec2 const a(-1, 5);
    EXPECT_EQ(a + CIwVec2(1, -6), CIwVec2(0, -1));
    EXPECT_EQ(a - a, CIwVec2());
    EXPECT_NE(a, CIwVec2(5, -1));
}

}  // namespace
