/*
 * Keeps the game's settings as items of a profile's custom data and numbers new profiles from a
 * counter file on the device. Getters look an item up by its key and fall back to a default when
 * it is missing. Setters go through store(), which writes the item and then has the game's profile
 * list save itself. Numbering stands apart: it writes its item without saving, so a new profile is
 * numbered before it is added to the list.
 */
#include "KQProfile.h"

#include "KQGame.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"

#include "IwDebug.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace KQ {

Ptr<Profile> Profile::AddFirstProfile(TEV::Profiles& list)
{
    if (list.GetProfilesCount() > 0)
        return nullptr;
    // Filled in completely before AddProfile, so the record that enters the list already carries
    // its colour and number.
    Ptr<Profile> first = new Profile(Kiln::String("Corvane"));
    first->avatar = "avatars/common/male/01.png";
    first->gender = Kiln::GENDER_MALE;
    first->isRightHanded = true;
    first->SetFavouriteColor(Kiln::COLOR_GREEN);
    first->SetProfileID();
    if (list.AddProfile(first.Get(), true) != TEV::Profiles::OK)
        return nullptr;
    return first;
}

bool Profile::flag(const char* key) const
{
    // A missing item reads as false, so a new flag needs no entry in older records.
    Ptr<Kiln::Config> item = GetCustomDataItem(Kiln::String(key));
    return item && item->AsBool();
}

// The template is defined here and not in the header, so its uses have to stay in this file; at
// present they are bool and float.
template <class T>
void Profile::store(const char* key, const T& value)
{
    SetCustomDataItem(Kiln::String(key), value);
    // Saved also when the custom data took nothing: the list on disk stays whole.
    TEV::Game* game = TEV::GetTEVGame();
    // Without a game or a list the item still changes in memory and just is not saved.
    if (Ptr<TEV::Profiles> list = game ? game->GetProfiles() : nullptr)
        list->SaveProfilesToMemory();
}

bool Profile::IsNewMultiplayerMissionAvailable() const
{
    return flag("new_mission_available");
}

void Profile::SetNewMultiplayerMissionAvailable(bool on)
{
    store("new_mission_available", on);
}

bool Profile::HasSeenTutorial() const
{
    return flag("has_seen_tutorial");
}

void Profile::SetHasSeenTutorial(bool on)
{
    store("has_seen_tutorial", on);
}

bool Profile::HasSeenTurnBasedTutorial() const
{
    return flag("has_seen_turn_tutorial");
}

void Profile::SetHasSeenTurnBasedTutorial(bool on)
{
    store("has_seen_turn_tutorial", on);
}

bool Profile::HasSeenMenuSide() const
{
    return flag("has_seen_menu_side");
}

void Profile::SetHasSeenMenuSide(bool on)
{
    store("has_seen_menu_side", on);
}

bool Profile::IsLeftSideShipBuildingLayout() const
{
    return flag("mirror_layout");
}

void Profile::SetLeftSideShipBuildingLayout(bool on)
{
    store("mirror_layout", on);
}

float Profile::GetFlightSpeedUpValue() const
{
    Ptr<Kiln::Config> item = GetCustomDataItem(Kiln::String("flight_fast_forward_speed"));
    return item ? item->AsFloat() : 1.0f;
}

void Profile::SetFlightSpeedUpValue(float speed)
{
    store("flight_fast_forward_speed", speed);
}

bool Profile::IsFastForwardPressed() const
{
    return flag("fast_forward");
}

void Profile::SetFastForwardPressed(bool on)
{
    store("fast_forward", on);
}

int32_t Profile::GetProfileID() const
{
    Ptr<Kiln::Config> item = GetCustomDataItem(Kiln::String("profileID"));
    return item ? item->AsInt() : 0;
}

void Profile::SetProfileID()
{
    // Read as long long, wider than the number given out, so a value beyond int32_t is recognised
    // below instead of wrapping.
    long long stored = 0;
    if (Kiln::File::fileExists(kCounterFile)) {
        std::stringstream text = Kiln::Utils::LoadStreamFromFile(Kiln::String(kCounterFile), "rb");
        // A number too long for the stream still reads as its end of the range; text that is
        // no number counts as none.
        if (!(text >> stored) && stored == 0)
            S3E_TRACE("GAME", "Profiles: \"%s\" holds no number; counting from 0", kCounterFile);
    }
    // Numbers start at 1 (0 is "unnumbered"); a counter below 0 is damage.
    if (stored < 0) {
        S3E_TRACE("GAME", "Profiles: \"%s\" holds %lld, which is below 0; counting from 0", kCounterFile, stored);
        stored = 0;
    }
    int32_t counter = 0;
    if (stored >= INT32_MAX) {
        // The counter cannot grow past its end: the profile takes the last number again.
        counter = INT32_MAX;
        S3E_TRACE("GAME", "Profiles: \"%s\" is at its end (%lld); the number %d is given again", kCounterFile, stored,
                  int(counter));
    } else {
        // The end was ruled out above, so adding 1 cannot overflow. A file holding 7 gives this
        // profile 8 and is rewritten as 8; with no file, the first profile gets 1.
        counter = int32_t(stored) + 1;
        // A refused write leaves the old file: the next profile gets this number again.
        const std::string next = std::to_string(counter);
        Kiln::Config::WriteWholeFile(kCounterFile, next.data(), int(next.size()));
    }
    if (Game* game = GetZUDeze())
        game->GetAnalytics().NewProfileCreated(counter);
    SetCustomDataItem(Kiln::String("profileID"), counter);
}

void Profile::SetFavouriteColor(Kiln::Color color)
{
    // The range test relies on the table's colours lying next to each other in the enum, from
    // COLOR_RED to COLOR_YELLOW.
    TEV::Profile::SetFavouriteColor(color >= Kiln::COLOR_RED && color <= Kiln::COLOR_YELLOW ? color
                                                                                            : Kiln::COLOR_GREEN);
}

}  // namespace KQ
