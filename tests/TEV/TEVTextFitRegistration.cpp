// Every scene the framework's GL tests draw is checked for texts cut at their label or the
// picture.
#include "../Kiln/KilnGlFixture.h"
#include "TEVTextFitCheck.h"

namespace {
const bool tevTextFitRegistered = (drawnSceneCheck = &textfit::expectTextsFit, true);
}
