// The token vocabulary of the ship model: the kinds of tokens that tiles carry, and the
// powering context that tile, token and ship queries take.
#ifndef KQ_TOKENS_H
#define KQ_TOKENS_H

#include "Kiln/KilnRefCount.h"

#include <cstdint>

namespace KQ {

// 0 ordinary powering, 1 powering against an incoming meteor or shot.
enum UseState : int32_t {
    UseStateNormal = 0,
    UseStateIncoming = 1,
};

// A token on a ship: crew, a battery or cargo.
class Token : public Kiln::RefCount {
public:
    ~Token() override = default;

    // Stored in game events and saved games: the values never change.
    enum TokenType : int32_t {
        Crew = 0,
        Battery = 1,
        Cargo = 2,
        AnyToken = 3,
    };
};

}  // namespace KQ

#endif
