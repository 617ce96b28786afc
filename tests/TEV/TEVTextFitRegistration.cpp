// Every scene the framework's GL tests draw is checked for texts cut at their label or the
// picture, texts that do not stand out from what lies under them and texts over texts.
#include "../Kiln/KilnGlFixture.h"
#include "TEVTextFitCheck.h"

namespace {

// Texts known to fail the legibility check, each with its reason; a new failure is never added
// here to make a test pass without one.
const char* const kFallbackLook =
    "the framework's own look, drawn without the game's layouts and pictures: its colours were never chosen for "
    "contrast";
const char* const kAvatarDisc = "a player's name on the plain avatar disc of his colour: portraits are to replace it";
const char* const kChatName = "a player's name in the chat's light blue on the session tab's pale red";
const std::vector<textfit::Excused> kExcused = {
    {"lobby_chat.png", "<div color='00ccff'>&lt;b&gt;Zed&lt;/b&gt;</div>: Ready.", kChatName},
    {"session_panel_running.png", "ann", kAvatarDisc},
    {"session_panel_running.png", "bea", kAvatarDisc},
    {"session_panel_running.png", "dov", kAvatarDisc},
    {"window-dialog.png", "Yes", kFallbackLook},
    {"window-dialog.png", "Keep the log", kFallbackLook},
};

void check(const DrawnScenes& drawn)
{
    textfit::expectTextsReadable(drawn, kExcused);
}

const bool tevTextFitRegistered = (drawnSceneCheck = &check, true);

}  // namespace
