// Every scene the framework's GL tests draw is checked for texts cut at their label or the
// picture, texts that do not stand out from what lies under them and texts over texts, and
// for notices and windows over what they do not belong to, controls over controls and blank pages.
#include "../Kiln/KilnGlFixture.h"
#include "TEVLayoutCheck.h"
#include "TEVTextFitCheck.h"

namespace {

// Texts known to fail the legibility check, each with its reason; a new failure is never added
// here to make a test pass without one.
const std::vector<textfit::Excused> kExcused = {
    {"chat_window.png", "ann_the_pilot", "a login as its player typed it, which reads like a string key"},
};

// Layout faults known and left, each with its reason (the picture and the covered part's path).
const std::vector<textfit::Excused> kLayoutExcused = {
    // An empty seat's join button stands on the seat's avatar, which frames it.
    {"lobby_*", "(Area)/(Area)/(Area)/(UIComponent)/(Avatar)", "the join button on an empty seat's avatar"},
    {"session_panel_open.png", "(Area)/(Component)/(UIComponent)/(Avatar)",
     "the join button on an empty seat's avatar"},
};

void check(const DrawnScenes& drawn)
{
    textfit::expectTextsReadable(drawn, kExcused);
    layoutcheck::expectLaidOut(drawn, kLayoutExcused);
}

const bool tevTextFitRegistered = (drawnSceneCheck = &check, true);

}  // namespace
