// A typed integer id: ids of different kinds (users, games) do not mix by accident.
#ifndef KILN_ID_H
#define KILN_ID_H

#include <compare>
#include <cstdint>

namespace Kiln {

template <class Tag>
struct Id {
    constexpr Id() = default;
    constexpr explicit Id(int32_t v) : value(v) {}
    constexpr bool operator==(const Id&) const = default;
    constexpr auto operator<=>(const Id&) const = default;

    int32_t value = -1;
};

struct game_tag_;
struct user_tag_;
struct badge_id_;
struct push_id_;
struct push_group_id_;
struct popup_id_;
struct offer_tag_;
using GameId = Id<game_tag_>;
using UserId = Id<user_tag_>;

}  // namespace Kiln

#endif
