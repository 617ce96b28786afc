// Another user's public profile as the online profile window shows it, and its badges.
// The account service's user answer and the game server's details answer share this form.
#ifndef TEV_ONLINE_PROFILE_DETAIL_H
#define TEV_ONLINE_PROFILE_DETAIL_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace TEV {

struct BadgeInfo {
    // Each key only when present; nothing for a missing body.
    void Init(Kiln::Config* config);
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) const;

    Kiln::String name;
    Kiln::String description;
    Kiln::String image;
};

class OnlineProfileDetail {
public:
    OnlineProfileDetail();
    OnlineProfileDetail(OnlineProfileDetail const& other);
    OnlineProfileDetail(OnlineProfileDetail&& other) noexcept;
    OnlineProfileDetail& operator=(OnlineProfileDetail const& other);
    OnlineProfileDetail& operator=(OnlineProfileDetail&& other) noexcept;
    virtual ~OnlineProfileDetail();

    // Exchanges every field; the containers by pointer.
    void Swap(OnlineProfileDetail& other) noexcept;

    // Empties the games set, then reads each key that is present; the lists are added to.
    void Init(Kiln::Config* config);
    // The twelve scalars always, then each container that is not empty (games ascending).
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) const;

    int32_t friendsCount = 0;
    Kiln::String accountUrl;
    std::unique_ptr<std::set<int32_t>> gamesList;
    int32_t gameID = 0;
    int32_t achievementsTotalCount = 0;
    int32_t completedAchievementsCount = 0;
    Kiln::String lastCompletedAchi;
    int32_t finishedOnlineGames = -1;
    int32_t currentlyPlaying = -1;
    // Each "true" (live) or "false" (turn-based) followed by the speed's name.
    std::unique_ptr<std::vector<Kiln::String>> favoriteSpeeds;
    std::unique_ptr<std::vector<int32_t>> favoritePlayersCount;
    int32_t onlineRank = 0;
    Kiln::Gender gender = Kiln::GENDER_MALE;
    Kiln::Color favoriteColor = Kiln::COLOR_NONE;
    Kiln::String avatarFile;
    std::unique_ptr<std::vector<BadgeInfo>> badges;
    std::unique_ptr<std::vector<BadgeInfo>> superbadges;
};

}  // namespace TEV

#endif
