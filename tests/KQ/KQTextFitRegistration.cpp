// Every scene the game's GL tests draw is checked for texts cut at their label or the
// picture, texts that do not stand out from what lies under them and texts over texts, and
// for notices and windows over what they do not belong to, controls over controls and blank pages.
#include "../Kiln/KilnGlFixture.h"
#include "../TEV/TEVLayoutCheck.h"
#include "../TEV/TEVTextFitCheck.h"

namespace {

// Texts known to fail the legibility check, each with its reason; a new failure is never added
// here to make a test pass without one.
// A control that cannot be used needs no contrast: its caption is dimmed with it on purpose.
const char* const kDisabled = "a disabled button's caption, faded with its button on purpose";
const std::vector<textfit::Excused> kExcused = {
    {"account_create.png", "Create", kDisabled},
    {"profile_create.png", "Create", kDisabled},
};

// Layout faults known and left, each with its reason (the picture and the covered part's path).
const std::vector<textfit::Excused> kLayoutExcused = {};

void check(const DrawnScenes& drawn)
{
    textfit::expectTextsReadable(drawn, kExcused);
    layoutcheck::expectLaidOut(drawn, kLayoutExcused);
}

const bool kqTextFitRegistered = (drawnSceneCheck = &check, true);

}  // namespace
