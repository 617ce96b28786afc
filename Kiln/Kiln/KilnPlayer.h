// The session player: a seat at the table with a name and a gender, as the message
// formatter sees it. The framework's and the game's players derive from it.
#ifndef KILN_PLAYER_H
#define KILN_PLAYER_H

#include "Kiln/KilnPlayerI.h"
#include "Kiln/KilnSoftLink.h"

namespace Kiln {

// Views that belong to a player hold soft links to it.
class Player : public KilnPlayerI, public RemoveSoftLinks {
public:
    Player() = default;
    ~Player() override = default;

    void SetGender(Gender value) override { gender = value; }
    Gender GetGender() const override { return gender; }
    String GetMsgName() const override { return name; }

    void SetName(String value) { name = static_cast<String&&>(value); }

    // A new player with default fields and no owning session; the caller owns it.
    static KilnPlayerI* KilnCreatePlayer();

private:
    String name;
    Gender gender = GENDER_MALE;
};

} // namespace Kiln

#endif
