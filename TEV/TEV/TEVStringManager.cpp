/*
 * Turns calls that name only a few players, numbers and cards into the engine's long message call.
 * Each Msg overload passes its arguments to format, with null or the unset number for what it
 * lacks, and format alone calls the engine. Nothing is stored, so a new combination needs only one
 * more forwarding overload.
 */
#include "TEV/TEVStringManager.h"

#include "TEV/TEVComponent.h"

namespace TEV {

namespace {

// A null card gives an empty string, so callers may leave a card out.
Kiln::String messageNameOf(const Component* card)
{
    return card ? card->GetMsgName() : Kiln::String();
}

}  // namespace

// Slots are fixed by position and never close up: with card1 null and card2 given, the first
// string slot is empty and card2's name stays in the second.
Kiln::String StringManager::format(const Kiln::String& key, const Kiln::KilnPlayerI* player1,
                                   const Kiln::KilnPlayerI* player2, int number1, int number2, const Card* card1,
                                   const Card* card2) const
{
    const int unset = kUnsetNumber;
    const float none = kUnsetDecimal;
    // The base class is named so that only the engine's overloads are considered, not the ones
    // below. Many neighbouring arguments share a type, so the compiler won't notice two swapped
    // players, numbers or names.
    return Kiln::StringManager::Msg(key, player1, player2, nullptr, nullptr, nullptr, number1, number2, unset, unset,
                                    unset, none, none, none, none, messageNameOf(card1), messageNameOf(card2),
                                    Kiln::String(), Kiln::String(), false, false, false, false, PlayerList(),
                                    TextList());
}

Kiln::String StringManager::Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, const Card* card1,
                                const Card* card2) const
{
    return format(key, player, nullptr, kUnsetNumber, kUnsetNumber, card1, card2);
}

Kiln::String StringManager::Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, int number, const Card* card1,
                                const Card* card2) const
{
    return format(key, player, nullptr, number, kUnsetNumber, card1, card2);
}

Kiln::String StringManager::Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, const Card* card) const
{
    return format(key, player, nullptr, kUnsetNumber, kUnsetNumber, card, nullptr);
}

// Keep the players in order: player1 fills the first player slot and player2 the second, and
// either may be null, as the other overloads pass null for players they lack.
Kiln::String StringManager::Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player1,
                                const Kiln::KilnPlayerI* player2, const Card* card) const
{
    return format(key, player1, player2, kUnsetNumber, kUnsetNumber, card, nullptr);
}

Kiln::String StringManager::Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, int number,
                                const Card* card) const
{
    return format(key, player, nullptr, number, kUnsetNumber, card, nullptr);
}

Kiln::String StringManager::Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player1,
                                const Kiln::KilnPlayerI* player2, int number, const Card* card) const
{
    return format(key, player1, player2, number, kUnsetNumber, card, nullptr);
}

Kiln::String StringManager::Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, int number1, int number2,
                                const Card* card) const
{
    return format(key, player, nullptr, number1, number2, card, nullptr);
}

// The second card is taken as non-const, unlike in the other two-card forms, but is only read
// through format.
Kiln::String StringManager::Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, int number1, int number2,
                                const Card* card1, Card* card2) const
{
    return format(key, player, nullptr, number1, number2, card1, card2);
}

Kiln::String StringManager::Msg(const Kiln::String& key, const Card* card) const
{
    return format(key, nullptr, nullptr, kUnsetNumber, kUnsetNumber, card, nullptr);
}

// A literal 0 as the last argument counts as a number here, because int is a closer match than the
// null card of the number-and-card form below. Write nullptr to mean no card.
Kiln::String StringManager::Msg(const Kiln::String& key, int number1, int number2) const
{
    return format(key, nullptr, nullptr, number1, number2, nullptr, nullptr);
}

Kiln::String StringManager::Msg(const Kiln::String& key, int number, const Card* card) const
{
    return format(key, nullptr, nullptr, number, kUnsetNumber, card, nullptr);
}

// Unlike the single-number forms, both number slots are filled, so neither is left at
// kUnsetNumber.
Kiln::String StringManager::Msg(const Kiln::String& key, int number1, int number2, const Card* card) const
{
    return format(key, nullptr, nullptr, number1, number2, card, nullptr);
}

Kiln::String StringManager::Msg(const Kiln::String& key, int number, const Card* card1, const Card* card2) const
{
    return format(key, nullptr, nullptr, number, kUnsetNumber, card1, card2);
}

}  // namespace TEV
