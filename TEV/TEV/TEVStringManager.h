// The framework's string manager: the engine's string tables and formatter, plus message
// forms that take cards. A card enters a message by its message name, in the string slots;
// players and numbers take their own slots, each kind counting from its first slot.
#ifndef TEV_STRING_MANAGER_H
#define TEV_STRING_MANAGER_H

#include "Kiln/KilnStringManager.h"

namespace TEV {

class Component;

// Cards are passed as the components they are: their message name comes from the virtual
// GetMsgName, which a plain component answers with its name.
class StringManager : public Kiln::StringManager {
public:
    using Card = Component;
    using Kiln::StringManager::Msg;
    using Kiln::StringManager::StringManager;

    Kiln::String Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, const Card* card1,
                     const Card* card2) const;
    Kiln::String Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, int number, const Card* card1,
                     const Card* card2) const;
    Kiln::String Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, const Card* card) const;
    Kiln::String Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player1, const Kiln::KilnPlayerI* player2,
                     const Card* card) const;
    Kiln::String Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, int number, const Card* card) const;
    Kiln::String Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player1, const Kiln::KilnPlayerI* player2,
                     int number, const Card* card) const;
    Kiln::String Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, int number1, int number2,
                     const Card* card) const;
    Kiln::String Msg(const Kiln::String& key, const Kiln::KilnPlayerI* player, int number1, int number2,
                     const Card* card1, Card* card2) const;
    Kiln::String Msg(const Kiln::String& key, const Card* card) const;
    Kiln::String Msg(const Kiln::String& key, int number1, int number2) const;
    Kiln::String Msg(const Kiln::String& key, int number, const Card* card) const;
    Kiln::String Msg(const Kiln::String& key, int number1, int number2, const Card* card) const;
    Kiln::String Msg(const Kiln::String& key, int number, const Card* card1, const Card* card2) const;

private:
    // The engine's full form with two player, two number and two string slots given and
    // every other slot empty.
    Kiln::String format(const Kiln::String& key, const Kiln::KilnPlayerI* player1, const Kiln::KilnPlayerI* player2,
                        int number1, int number2, const Card* card1, const Card* card2) const;
};

}  // namespace TEV

#endif
