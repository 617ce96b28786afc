// Every scene the game's GL tests draw is checked for texts cut at their label or the
// picture, texts that do not stand out from what lies under them and texts over texts.
#include "../Kiln/KilnGlFixture.h"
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

void check(const DrawnScenes& drawn)
{
    textfit::expectTextsReadable(drawn, kExcused);
}

const bool kqTextFitRegistered = (drawnSceneCheck = &check, true);

}  // namespace
