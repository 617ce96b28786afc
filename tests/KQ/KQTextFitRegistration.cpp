// Every scene the game's GL tests draw is checked for texts cut at their label or the
// picture, texts that do not stand out from what lies under them and texts over texts.
#include "../Kiln/KilnGlFixture.h"
#include "../TEV/TEVTextFitCheck.h"

namespace {

// Texts known to fail the legibility check, each with its reason; a new failure is never added
// here to make a test pass without one.
const char* const kAccentOnFace =
    "the game's accent colour on a face of nearly its brightness: the face or the text is to be given another shade";
const char* const kDimmed =
    "an entry dimmed on purpose (unearned, not chosen, over): its dimmed look is to stay readable";
const char* const kDisabled = "a disabled button's caption, faded on purpose";
const char* const kStarBadge = "the rank number on the star badge, light on the star's light face";
const char* const kBadge = "a counter on its small round badge, white on the badge's light face";
const char* const kRedOnDark = "a red warning on a dark face";
const char* const kTwoWaiting = "the build scene's waiting notice shows twice at one place in these pictures' start-up";
const char* const kHelpOver = "the help overlay's texts over the screen they explain, which its shade only dims";
const char* const kDeveloperList = "the developer's script list, in the engine's plain colours";
const std::vector<textfit::Excused> kExcused = {
    {"account_create.png", "Create", kAccentOnFace},
    {"achievements_narrow.png", "Feats", kDimmed},
    {"achievements_narrow.png", "10 pts", kDimmed},
    {"achievements_narrow.png", "Overtaker", kDimmed},
    {"achievements_narrow.png", "Shipwright", kDimmed},
    {"achievements_wide.png", "Feats", kDimmed},
    {"achievements_wide.png", "10 pts", kDimmed},
    {"achievements_wide.png", "Overtaker", kDimmed},
    {"achievements_wide.png", "Shipwright", kDimmed},
    {"build_scene.png", "Waiting for the other players to load...", kTwoWaiting},
    {"build_scene_enemy.png", "Waiting for the other players to load...", kTwoWaiting},
    {"challenge_details_3.png", "(HARD)", kRedOnDark},
    {"challenge_map_done.png", "Total domination: 119", kAccentOnFace},
    {"flight_aliens_list.png", "Diplomat", kAccentOnFace},
    {"flight_aliens_list.png", "Merchant", kAccentOnFace},
    {"flight_aliens_list.png", "Techie", kAccentOnFace},
    {"flight_card_help.png", "2<img src=\"flightScene/dialog_human.png\" h='f'  />", kHelpOver},
    {"flight_junkyard.png", "4$", kAccentOnFace},
    {"friend_scene_closed.png", "2", kBadge},
    {"friend_scene_open.png", "1", kStarBadge},
    {"friend_scene_open.png", "Find a player by login", kAccentOnFace},
    {"friend_scene_open.png", "Eliska", kAccentOnFace},
    {"help_build_scene.png", "Waiting for the other players to load...", kTwoWaiting},
    {"help_lobby.png", "Waiting for the next turn", kHelpOver},
    {"info_page_bidir.png", "+1", kAccentOnFace},
    {"info_page_bidir.png", "+1/2", kAccentOnFace},
    {"info_page_cabins_blue.png",
     "Crew are needed for many adventures. Board games beside cabins keep the crew happy and earn credits when the "
     "flight ends.",
     kAccentOnFace},
    {"info_page_planets_long.png", "Red goods go only into red special cargo holds.", kAccentOnFace},
    {"info_page_planets_short.png", "Red goods go only into red special cargo holds.", kAccentOnFace},
    {"info_window_mission1.png", "\"The wreck won't wait. Neither will the others.\"", kAccentOnFace},
    {"main_menu_landscape.png", "!", kBadge},
    {"main_menu_landscape.png", "News", kAccentOnFace},
    {"main_menu_landscape_multiplayer.png", "!", kBadge},
    {"main_menu_landscape_multiplayer.png", "News", kAccentOnFace},
    {"online_building_B.png", "ann_online", kAccentOnFace},
    {"online_experience.png", "6", kStarBadge},
    {"online_experience_A.png", "2", kStarBadge},
    {"online_experience_B.png", "2", kStarBadge},
    {"online_lobby_A.png", "1", kStarBadge},
    {"online_rank_update.png", "9", kStarBadge},
    {"pause_campaign.png", "Give up the flight", kDisabled},
    {"pause_online.png", "2", kBadge},
    {"pause_online.png", "id: 4182", kAccentOnFace},
    {"profile_card.png", "Skeldon", kAccentOnFace},
    {"profile_create.png", "Create", kAccentOnFace},
    {"profile_delete.png", "Delete", kRedOnDark},
    {"profile_delete.png", "Delete this pilot?", kRedOnDark},
    {"script_list.png", "labDlg", kDeveloperList},
    {"session_detail_open.png", "1", kStarBadge},
    {"session_detail_running.png", "1", kStarBadge},
    {"session_detail_running.png", "Mission is not downloaded yet...", kRedOnDark},
    {"session_entries.png", "Mission is not downloaded yet...", kRedOnDark},
    {"session_entries.png", "Game over", kDimmed},
    {"session_entries.png", "2h 1m", kRedOnDark},
    {"setup_advanced_decks.png", "The rough deck with the expansion's hardest cards.", kDimmed},
    {"setup_advanced_decks.png", "Rough Void Relics deck", kDimmed},
    {"setup_plan_picker.png", "This flight is not played.", kDimmed},
    {"setup_plan_picker.png", "No flight", kDimmed},
};

void check(const DrawnScenes& drawn)
{
    textfit::expectTextsReadable(drawn, kExcused);
}

const bool kqTextFitRegistered = (drawnSceneCheck = &check, true);

}  // namespace
