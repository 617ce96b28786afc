// The news time file ("last_seen_news_time", the binary configuration form): whatever it
// holds, the last-seen time read from it is twelve digits, the first time when the file is
// damaged; a time written over it reads back as twelve digits too.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQMainMenuScene.h"

#include <cstdlib>

namespace {
bool twelveDigits(const Kiln::String& time)
{
    if (time.length() != 12)
        return false;
    for (int i = 0; i < 12; ++i)
        if (time.c_str()[i] < '0' || time.c_str()[i] > '9')
            return false;
    return true;
}
}  // namespace

SKELDON_FUZZ_TARGET(news_time)
{
    skeldon::fuzz::Home();
    skeldon::fuzz::WriteInput(KQ::MainMenuScene::kNewsTimeFile, data, size);
    if (!twelveDigits(KQ::MainMenuScene::ReadLastSeenNewsTime()))
        std::abort();
    KQ::MainMenuScene::WriteLastSeenNewsTime();
    if (!twelveDigits(KQ::MainMenuScene::ReadLastSeenNewsTime()))
        std::abort();
    return 0;
}
