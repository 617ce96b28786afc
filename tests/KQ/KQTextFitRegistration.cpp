// Every scene the game's GL tests draw is checked for texts cut at their label or the
// picture.
#include "../Kiln/KilnGlFixture.h"
#include "../TEV/TEVTextFitCheck.h"

namespace {
const bool kqTextFitRegistered = (drawnSceneCheck = &textfit::expectTextsFit, true);
}
