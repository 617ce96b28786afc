// A test that cannot run here (no GL context, a missing tool) skips on a developer's
// machine, but fails under CI=true: there a skip would hide a missing install step.
//   if (!ready) SKELDON_SKIP() << "why";
#ifndef SKELDON_TESTS_SKIP_UNLESS_CI_H
#define SKELDON_TESTS_SKIP_UNLESS_CI_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace skeldon::test {

inline bool runningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

inline ::testing::TestPartResult::Type skipOrFailType()
{
    return runningUnderCi() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

inline const char* skipOrFailPrefix()
{
    return runningUnderCi() ? "would have skipped, which CI=true does not allow" : "Skipped";
}

}  // namespace skeldon::test

#define SKELDON_SKIP() return GTEST_MESSAGE_(::skeldon::test::skipOrFailPrefix(), ::skeldon::test::skipOrFailType())

#endif
