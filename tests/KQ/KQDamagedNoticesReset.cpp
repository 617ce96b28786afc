// The damaged-file notices are the process's: one a test leaves pending would be shown by
// the next test's main menu, over what that test drives. Each test ends with none pending.
#include "Kiln/KilnDamagedFiles.h"

#include <gtest/gtest.h>

namespace {

class TakeDamagedNotices : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        using namespace Kiln::DamagedFiles;
        for (Kind kind : {SETTINGS, ACHIEVEMENTS, CAMPAIGN, CAMPAIGN_EARLIER, CHALLENGES, ANALYTICS, PROFILES})
            TakeNotice(kind);
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TakeDamagedNotices);
    return true;
}();

}  // namespace
