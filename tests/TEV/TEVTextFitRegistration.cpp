// Every scene the framework's GL tests draw is checked for texts cut at their label or the
// picture, texts that do not stand out from what lies under them and texts over texts.
#include "../Kiln/KilnGlFixture.h"
#include "TEVTextFitCheck.h"

namespace {

// Texts known to fail the legibility check, each with its reason; a new failure is never added
// here to make a test pass without one.
const std::vector<textfit::Excused> kExcused = {
    {"chat_window.png", "ann_the_pilot", "a login as its player typed it, which reads like a string key"},
};

void check(const DrawnScenes& drawn)
{
    textfit::expectTextsReadable(drawn, kExcused);
}

const bool tevTextFitRegistered = (drawnSceneCheck = &check, true);

}  // namespace
