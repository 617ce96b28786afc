// The engine assertion: stops the test build where a rule is broken, and is one trace line
// that lets the code go on in a build without assertions.
#include "Kiln/KilnAssert.h"
#include "Kiln/KilnSingleton.h"

#include <gtest/gtest.h>

namespace {

struct Unmade {};

int evaluations = 0;

bool countedFalse()
{
    ++evaluations;
    return false;
}

TEST(KilnAssertDeathTest, ABrokenRuleStopsTheTestBuildAndSaysWhere)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
#if KILN_ASSERTIONS_ON
    EXPECT_DEATH(KILN_ASSERT(1 + 1 == 3, "sums are %s", "off"),
                 "Kiln assertion failed: 1 \\+ 1 == 3 \\(.*KilnAssertTest.cpp:[0-9]+\\): sums are off");
    // Asking for a service nobody made is such a rule.
    EXPECT_DEATH(Kiln::Singleton<Unmade>::Get(), "used before it was created");
#else
    // Without assertions the line is traced and the code goes on.
    KILN_ASSERT(1 + 1 == 3, "sums are %s", "off");
    EXPECT_EQ(Kiln::Singleton<Unmade>::Get(), nullptr);
#endif
    EXPECT_EQ(Kiln::Singleton<Unmade>::GetIfAny(), nullptr);
}

TEST(KilnAssert, TheConditionIsEvaluatedOnceAndAHeldRuleCostsNothingElse)
{
    evaluations = 0;
    KILN_ASSERT(!countedFalse(), "never shown");
    EXPECT_EQ(evaluations, 1);
}

// The test command builds with assertions on (the build types' NDEBUG is left out), so a
// rule an engine function relies on is checked by every test that reaches it.
TEST(KilnAssert, AreOnInTheTestBuild)
{
#ifdef NDEBUG
    ADD_FAILURE() << "this test build defines NDEBUG: configure it with SKELDON_ASSERTIONS=ON";
#endif
    EXPECT_TRUE(KILN_ASSERTIONS_ON);
}

}  // namespace
