// The argument slots of one formatting call, shared by the formatter and the message
// overloads only.
#ifndef KILN_STRING_MANAGER_SLOTS_H
#define KILN_STRING_MANAGER_SLOTS_H

#include "Kiln/KilnStringManager.h"

namespace Kiln {

struct StringManager::Slots {
    KilnPlayerI const* player[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    int number[5] = {kUnsetNumber, kUnsetNumber, kUnsetNumber, kUnsetNumber, kUnsetNumber};
    float decimal[4] = {kUnsetDecimal, kUnsetDecimal, kUnsetDecimal, kUnsetDecimal};
    String const* text[4] = {&String::empty, &String::empty, &String::empty, &String::empty};
    bool flag[4] = {false, false, false, false};
    PlayerList const* players = &noPlayers();
    TextList const* texts = &noTexts();
    // How many formatting runs are under way: a chosen leaf is formatted again, and the
    // texts come from downloaded language packs, so their nesting is bounded.
    mutable int depth = 0;

    Slots() = default;
    Slots(Slots const&) = delete;
    Slots& operator=(Slots const&) = delete;

    // Each value takes the next free slot of its kind; values beyond the slots are dropped.
    Slots& add(KilnPlayerI const* value)
    {
        if (players_ < 5)
            player[players_++] = value;
        return *this;
    }
    Slots& add(int value)
    {
        if (numbers_ < 5)
            number[numbers_++] = value;
        return *this;
    }
    Slots& add(float value)
    {
        if (decimals_ < 4)
            decimal[decimals_++] = value;
        return *this;
    }
    Slots& add(String const& value)
    {
        if (texts_ < 4)
            text[texts_++] = &value;
        return *this;
    }
    Slots& add(char const* value)
    {
        if (texts_ < 4) {
            owned[texts_] = String(value);
            text[texts_] = &owned[texts_];
            ++texts_;
        }
        return *this;
    }
    Slots& add(bool value)
    {
        if (flags_ < 4)
            flag[flags_++] = value;
        return *this;
    }
    Slots& add(PlayerList const& value)
    {
        players = &value;
        return *this;
    }
    Slots& add(TextList const& value)
    {
        texts = &value;
        return *this;
    }

    static PlayerList const& noPlayers()
    {
        static PlayerList const none;
        return none;
    }
    static TextList const& noTexts()
    {
        static TextList const none;
        return none;
    }

private:
    String owned[4];
    int players_ = 0;
    int numbers_ = 0;
    int decimals_ = 0;
    int texts_ = 0;
    int flags_ = 0;
};

}  // namespace Kiln

#endif
