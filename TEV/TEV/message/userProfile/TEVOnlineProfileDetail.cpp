/*
 * Holds a player's online profile and converts it, with its badges, to and from a config mapping.
 * The lists live in separately allocated containers that every constructor creates, and the other
 * methods use them without a null check. Copies get their own containers, while moves and
 * assignments go through Swap. Init reads what the body holds; CreateDataConfig always writes the
 * plain fields, and the lists only when they have entries.
 */
#include "TEV/message/userProfile/TEVOnlineProfileDetail.h"

#include "TEV/message/TEVMessageConventions.h"

#include <utility>

namespace TEV {

void BadgeInfo::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    // A missing text keeps its value, which is why ReadBadges starts each badge from a new object.
    Msg::ReadIfPresent(body, "name", name);
    Msg::ReadIfPresent(body, "description", description);
    Msg::ReadIfPresent(body, "image", image);
}

Ptr<Kiln::ConfigMapping> BadgeInfo::CreateDataConfig(int) const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "name", name);
    Msg::Write(*out, "description", description);
    Msg::Write(*out, "image", image);
    return out;
}

// All five containers exist from the start, even when empty, because Init and CreateDataConfig
// dereference them directly.
OnlineProfileDetail::OnlineProfileDetail()
    : gamesList(new std::set<int32_t>),
      favoriteSpeeds(new std::vector<Kiln::String>),
      favoritePlayersCount(new std::vector<int32_t>),
      badges(new std::vector<BadgeInfo>),
      superbadges(new std::vector<BadgeInfo>)
{
}

// Each container is duplicated, so a change to the copy's lists does not reach the source. A new
// field has to be added here and in Swap, or copies would silently lose it.
OnlineProfileDetail::OnlineProfileDetail(OnlineProfileDetail const& other)
    : friendsCount(other.friendsCount),
      accountUrl(other.accountUrl),
      gamesList(new std::set<int32_t>(*other.gamesList)),
      gameID(other.gameID),
      achievementsTotalCount(other.achievementsTotalCount),
      completedAchievementsCount(other.completedAchievementsCount),
      lastCompletedAchi(other.lastCompletedAchi),
      finishedOnlineGames(other.finishedOnlineGames),
      currentlyPlaying(other.currentlyPlaying),
      favoriteSpeeds(new std::vector<Kiln::String>(*other.favoriteSpeeds)),
      favoritePlayersCount(new std::vector<int32_t>(*other.favoritePlayersCount)),
      onlineRank(other.onlineRank),
      gender(other.gender),
      favoriteColor(other.favoriteColor),
      avatarFile(other.avatarFile),
      badges(new std::vector<BadgeInfo>(*other.badges)),
      superbadges(new std::vector<BadgeInfo>(*other.superbadges))
{
}

OnlineProfileDetail::OnlineProfileDetail(OnlineProfileDetail&& other) noexcept : OnlineProfileDetail()
{
    // The source receives the default object's empty containers instead of null ones, so it can
    // still be read, copied or written.
    Swap(other);
}

OnlineProfileDetail& OnlineProfileDetail::operator=(OnlineProfileDetail const& other)
{
    // The copy is made first: if an allocation throws, this object is unchanged. Assigning an
    // object to itself works too, as the copy is complete before the exchange.
    OnlineProfileDetail copy(other);
    Swap(copy);
    return *this;
}

OnlineProfileDetail& OnlineProfileDetail::operator=(OnlineProfileDetail&& other) noexcept
{
    // The source ends up with this object's former contents, not with an empty profile.
    Swap(other);
    return *this;
}

OnlineProfileDetail::~OnlineProfileDetail() = default;

void OnlineProfileDetail::Swap(OnlineProfileDetail& other) noexcept
{
    using std::swap;
    swap(friendsCount, other.friendsCount);
    swap(accountUrl, other.accountUrl);
    // The containers change owners as a whole; their elements are neither copied nor moved.
    swap(gamesList, other.gamesList);
    swap(gameID, other.gameID);
    swap(achievementsTotalCount, other.achievementsTotalCount);
    swap(completedAchievementsCount, other.completedAchievementsCount);
    swap(lastCompletedAchi, other.lastCompletedAchi);
    swap(finishedOnlineGames, other.finishedOnlineGames);
    swap(currentlyPlaying, other.currentlyPlaying);
    swap(favoriteSpeeds, other.favoriteSpeeds);
    swap(favoritePlayersCount, other.favoritePlayersCount);
    swap(onlineRank, other.onlineRank);
    swap(gender, other.gender);
    swap(favoriteColor, other.favoriteColor);
    swap(avatarFile, other.avatarFile);
    swap(badges, other.badges);
    swap(superbadges, other.superbadges);
}

namespace {

// The result points into the body, so it must not outlive it; null tells a missing list from an
// empty one.
Kiln::ConfigMapping::Seq const* List(Kiln::ConfigMapping* body, char const* key)
{
    return body->HasSeq(key) ? &(*body)[key].AsSeq() : nullptr;
}

void ReadBadges(Kiln::ConfigMapping* body, char const* key, std::vector<BadgeInfo>& into)
{
    if (auto const* list = List(body, key))
        for (Ptr<Kiln::Config> const& element : *list) {
            BadgeInfo badge;
            badge.Init(element.Get());
            into.push_back(badge);
        }
}

void WriteBadges(Kiln::ConfigMapping& out, char const* key, std::vector<BadgeInfo> const& badges, int version)
{
    // An empty list is left out; on reading, a missing key and an empty list both add nothing.
    if (badges.empty())
        return;
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (BadgeInfo const& badge : badges)
        list->Add(badge.CreateDataConfig(version).Get());
    out.Add(key, list.Get());
}

}  // namespace

void OnlineProfileDetail::Init(Kiln::Config* config)
{
    // Emptied ahead of the body check, so no game stays even when the config gives no mapping. The
    // other lists are extended instead: reading two speeds into a profile that has two gives four.
    gamesList->clear();
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    // For the plain fields, a missing key keeps the value held before.
    Msg::ReadIfPresent(body, "friendsCount", friendsCount);
    Msg::ReadIfPresent(body, "accountUrl", accountUrl);
    Msg::ReadIfPresent(body, "achievementsTotalCount", achievementsTotalCount);
    Msg::ReadIfPresent(body, "completedAchievementsCount", completedAchievementsCount);
    Msg::ReadIfPresent(body, "lastCompletedAchi", lastCompletedAchi);
    Msg::ReadIfPresent(body, "finishedOnlineGames", finishedOnlineGames);
    Msg::ReadIfPresent(body, "currentlyPlaying", currentlyPlaying);
    Msg::ReadIfPresent(body, "gameID", gameID);
    Msg::ReadIfPresent(body, "onlineRank", onlineRank);
    Msg::ReadIfPresent(body, "gender", gender);
    Msg::ReadIfPresent(body, "favoriteColor", favoriteColor);
    Msg::ReadIfPresent(body, "avatarFile", avatarFile);
    // The set drops repeats and sorts: 7, 3, 7 is kept as 3 and 7.
    if (auto const* list = List(body, "gamesList"))
        for (Ptr<Kiln::Config> const& game : *list)
            if (game)
                gamesList->insert(game->AsInt());
    // Order and repeats are kept here, unlike in the games.
    if (auto const* list = List(body, "favoriteSpeeds"))
        for (Ptr<Kiln::Config> const& speed : *list)
            if (speed)
                favoriteSpeeds->push_back(speed->AsString());
    if (auto const* list = List(body, "favoritePlayersCount"))
        for (Ptr<Kiln::Config> const& count : *list)
            if (count)
                favoritePlayersCount->push_back(count->AsInt());
    ReadBadges(body, "badges", *badges);
    ReadBadges(body, "superbadges", *superbadges);
}

Ptr<Kiln::ConfigMapping> OnlineProfileDetail::CreateDataConfig(int version) const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    // Plain fields are written even at their defaults, so a reader gets a value for each.
    Msg::Write(*out, "friendsCount", friendsCount);
    Msg::Write(*out, "accountUrl", accountUrl);
    Msg::Write(*out, "achievementsTotalCount", achievementsTotalCount);
    Msg::Write(*out, "completedAchievementsCount", completedAchievementsCount);
    Msg::Write(*out, "lastCompletedAchi", lastCompletedAchi);
    Msg::Write(*out, "finishedOnlineGames", finishedOnlineGames);
    Msg::Write(*out, "currentlyPlaying", currentlyPlaying);
    Msg::Write(*out, "gameID", gameID);
    Msg::Write(*out, "onlineRank", onlineRank);
    Msg::Write(*out, "gender", gender);
    Msg::Write(*out, "favoriteColor", favoriteColor);
    Msg::Write(*out, "avatarFile", avatarFile);
    if (!gamesList->empty())
        out->Add("gamesList", Msg::IntSetConfig(*gamesList).Get());
    if (!favoriteSpeeds->empty()) {
        Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
        for (Kiln::String const& speed : *favoriteSpeeds)
            list->Add(new Kiln::ConfigScalar(speed));
        out->Add("favoriteSpeeds", list.Get());
    }
    if (!favoritePlayersCount->empty()) {
        Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
        for (int32_t count : *favoritePlayersCount)
            list->Add(new Kiln::ConfigScalar(int(count)));
        out->Add("favoritePlayersCount", list.Get());
    }
    WriteBadges(*out, "badges", *badges, version);
    WriteBadges(*out, "superbadges", *superbadges, version);
    return out;
}

}  // namespace TEV
