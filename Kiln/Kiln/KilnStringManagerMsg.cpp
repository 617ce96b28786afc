// The message overloads: each places its values in the formatter's slots and formats the
// key's text.
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnStringManagerSlots.h"

namespace Kiln {

// Builds message texts from a key or a raw text plus typed values. Most overloads fill a local
// slot set in parameter order, fetch the key's text with GetText and hand both to ConvertSlots,
// which returns the finished String. The gender overloads first turn each gender into a temporary
// player and then call a player overload, while the two widest forms skip the slots and pass their
// values straight to Convert. The argument types pick the overload at compile time and the
// argument order fixes each value's position, so both are part of the contract with the text
// behind a key. None of the overloads keeps state between calls.
String StringManager::Msg(String const& key) const
{
    // Even without values the text goes through ConvertSlots with an empty slot set, so it takes
    // the same conversion path as the other messages instead of being returned as GetText delivers
    // it.
    return ConvertSlots(GetText(key), Slots());
}

// The digit in a parameter name is its position among the values, counted from 0 across all types.
// It isn't a count per type, except in the two widest forms near the end.
String StringManager::Msg(String const& key, int number0) const
{
    Slots slots;
    slots.add(number0);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, int number1) const
{
    Slots slots;
    // The order of the add calls sets the positions: for Msg(key, 3, 7), 3 is added first and 7
    // second. The chain relies on add handing back the same slot set, since slots itself is what
    // the next line passes on.
    slots.add(number0).add(number1);
    return ConvertSlots(GetText(key), slots);
}

// Neighbouring numbers share a type, so the compiler accepts swapped arguments without complaint.
// When changing a call, check the order against the text that belongs to the key.
String StringManager::Msg(String const& key, int number0, int number1, int number2) const
{
    Slots slots;
    slots.add(number0).add(number1).add(number2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, int number1, int number2, int number3) const
{
    Slots slots;
    slots.add(number0).add(number1).add(number2).add(number3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, int number1, int number2, int number3, int number4) const
{
    Slots slots;
    slots.add(number0).add(number1).add(number2).add(number3).add(number4);
    return ConvertSlots(GetText(key), slots);
}

// A null player needs a typed pointer. A bare nullptr converts equally well to a player pointer
// and to the char pointer of another overload, which makes the call ambiguous.
String StringManager::Msg(String const& key, KilnPlayerI const* player0) const
{
    Slots slots;
    slots.add(player0);
    return ConvertSlots(GetText(key), slots);
}

// A literal 0 as second value lands here as a number. It could also become a null player pointer
// for the two-player overload, but int is the exact match and wins.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1) const
{
    Slots slots;
    slots.add(player0).add(number1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, int number2) const
{
    Slots slots;
    slots.add(player0).add(number1).add(number2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, int number3) const
{
    Slots slots;
    slots.add(player0).add(number1).add(number2).add(number3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, int number3,
                          int number4) const
{
    Slots slots;
    slots.add(player0).add(number1).add(number2).add(number3).add(number4);
    return ConvertSlots(GetText(key), slots);
}

// Six values are the most that any chained overload adds, here one player and five numbers. The
// slot set has to take at least that many.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, int number3,
                          int number4, int number5) const
{
    Slots slots;
    slots.add(player0).add(number1).add(number2).add(number3).add(number4).add(number5);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, float decimal1) const
{
    Slots slots;
    slots.add(player0).add(decimal1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, float decimal2) const
{
    Slots slots;
    slots.add(player0).add(number1).add(decimal2);
    return ConvertSlots(GetText(key), slots);
}

// The two players are told apart by position alone. Swapping them still compiles and exchanges
// their places in the message.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1) const
{
    Slots slots;
    slots.add(player0).add(player1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2) const
{
    Slots slots;
    slots.add(player0).add(player1).add(number2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2,
                          int number3) const
{
    Slots slots;
    slots.add(player0).add(player1).add(number2).add(number3);
    return ConvertSlots(GetText(key), slots);
}

// The numbers take positions 2 to 5 after the two players, which again makes six values.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2,
                          int number3, int number4, int number5) const
{
    Slots slots;
    slots.add(player0).add(player1).add(number2).add(number3).add(number4).add(number5);
    return ConvertSlots(GetText(key), slots);
}

// Both values have to be float. A mixed pair such as 3 and 0.5f is ambiguous: the form with two
// numbers matches the 3 better, and this one matches the 0.5f better.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, float decimal2,
                          float decimal3) const
{
    Slots slots;
    slots.add(player0).add(player1).add(decimal2).add(decimal3);
    return ConvertSlots(GetText(key), slots);
}

// A text may follow a number directly, because positions run on across types: players at 0 and 1,
// the number at 2, the text at 3.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2,
                          String const& text3) const
{
    Slots slots;
    slots.add(player0).add(player1).add(number2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2,
                          int number3, String const& text4) const
{
    Slots slots;
    slots.add(player0).add(player1).add(number2).add(number3).add(text4);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          String const& text2, String const& text3) const
{
    Slots slots;
    slots.add(player0).add(player1).add(text2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

// The text comes in by value here, unlike in the other String overloads. The parameter lives until
// the function returns, so it is still there while ConvertSlots runs.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, String text2) const
{
    Slots slots;
    slots.add(player0).add(player1).add(text2);
    return ConvertSlots(GetText(key), slots);
}

// From here on players fill the leading positions, up to five of them, and a trailing number takes
// the next free one. With three players the number is at position 3, with five at position 5.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          KilnPlayerI const* player2) const
{
    Slots slots;
    slots.add(player0).add(player1).add(player2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          KilnPlayerI const* player2, int number3) const
{
    Slots slots;
    slots.add(player0).add(player1).add(player2).add(number3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          KilnPlayerI const* player2, KilnPlayerI const* player3) const
{
    Slots slots;
    slots.add(player0).add(player1).add(player2).add(player3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          KilnPlayerI const* player2, KilnPlayerI const* player3, int number4) const
{
    Slots slots;
    slots.add(player0).add(player1).add(player2).add(player3).add(number4);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          KilnPlayerI const* player2, KilnPlayerI const* player3, KilnPlayerI const* player4) const
{
    Slots slots;
    slots.add(player0).add(player1).add(player2).add(player3).add(player4);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          KilnPlayerI const* player2, KilnPlayerI const* player3, KilnPlayerI const* player4,
                          int number5) const
{
    Slots slots;
    slots.add(player0).add(player1).add(player2).add(player3).add(player4).add(number5);
    return ConvertSlots(GetText(key), slots);
}

// The player is at position 0 and the text at 1. A form further down takes the same two kinds of
// value the other way round, so the argument order decides which one is called and which position
// each value gets.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, String const& text1) const
{
    Slots slots;
    slots.add(player0).add(text1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, String const& text1, String const& text2) const
{
    Slots slots;
    slots.add(player0).add(text1).add(text2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, String const& text1, String const& text2,
                          String const& text3) const
{
    Slots slots;
    slots.add(player0).add(text1).add(text2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, String const& text1, String const& text2,
                          String const& text3, String const& text4) const
{
    Slots slots;
    slots.add(player0).add(text1).add(text2).add(text3).add(text4);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, String const& text2) const
{
    Slots slots;
    slots.add(player0).add(number1).add(text2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, String const& text2,
                          String const& text3) const
{
    Slots slots;
    slots.add(player0).add(number1).add(text2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, String const& text2,
                          String const& text3, String const& text4) const
{
    Slots slots;
    slots.add(player0).add(number1).add(text2).add(text3).add(text4);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, int number2,
                          String const& text3) const
{
    Slots slots;
    slots.add(player0).add(number1).add(number2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, String const& text3,
                          String const& text4) const
{
    Slots slots;
    slots.add(player0).add(number1).add(number2).add(text3).add(text4);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, int number3,
                          String const& text4) const
{
    Slots slots;
    slots.add(player0).add(number1).add(number2).add(number3).add(text4);
    return ConvertSlots(GetText(key), slots);
}

// This overload keeps a player with a string literal callable. A literal converts to bool more
// readily than to a String, so without it the form with a player and a String and the form with
// two flags would each win on one argument and the call would be ambiguous.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, char const* text1) const
{
    Slots slots;
    slots.add(player0).add(text1);
    return ConvertSlots(GetText(key), slots);
}

// Both texts have to be char pointers to match here. The form with the same layout and String
// parameters covers String arguments.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, char const* text2,
                          char const* text3) const
{
    Slots slots;
    slots.add(player0).add(number1).add(text2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

// The text comes first, so it is added at position 0 and the player at 1.
String StringManager::Msg(String const& key, String const& text0, KilnPlayerI const* player1) const
{
    Slots slots;
    slots.add(text0).add(player1);
    return ConvertSlots(GetText(key), slots);
}

// The player pointers are non-const, so pointers to const players don't convert to these
// parameters. The overload with a text and two genders ends up here with its temporary players.
String StringManager::Msg(String const& key, String const& text0, KilnPlayerI* player1, KilnPlayerI* player2) const
{
    Slots slots;
    slots.add(text0).add(player1).add(player2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, String const& text0) const
{
    Slots slots;
    slots.add(text0);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, String const& text0, String const& text1) const
{
    Slots slots;
    slots.add(text0).add(text1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, String const& text0, String const& text1, String const& text2) const
{
    Slots slots;
    slots.add(text0).add(text1).add(text2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, String const& text0, String const& text1, String const& text2,
                          String const& text3) const
{
    Slots slots;
    slots.add(text0).add(text1).add(text2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

// The text should already be a String when a number follows. For a literal such as "abc" with 5,
// the form with two flags matches the literal better and this one matches the 5 better, so neither
// wins.
String StringManager::Msg(String const& key, String const& text0, int number1) const
{
    Slots slots;
    slots.add(text0).add(number1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, String const& text0, String const& text1, int number2) const
{
    Slots slots;
    slots.add(text0).add(text1).add(number2);
    return ConvertSlots(GetText(key), slots);
}

// The number is at position 0 and the text at 1, the reverse of the overload with a text followed
// by a number.
String StringManager::Msg(String const& key, int number0, String const& text1) const
{
    Slots slots;
    slots.add(number0).add(text1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, String const& text1, String const& text2) const
{
    Slots slots;
    slots.add(number0).add(text1).add(text2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, String const& text1, String const& text2,
                          String const& text3) const
{
    Slots slots;
    slots.add(number0).add(text1).add(text2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, String const& text1, String const& text2, String const& text3,
                          String const& text4) const
{
    Slots slots;
    slots.add(number0).add(text1).add(text2).add(text3).add(text4);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, int number1, String const& text2) const
{
    Slots slots;
    slots.add(number0).add(number1).add(text2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, int number1, String const& text2, String const& text3) const
{
    Slots slots;
    slots.add(number0).add(number1).add(text2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, int number1, String const& text2, String const& text3,
                          String const& text4) const
{
    Slots slots;
    slots.add(number0).add(number1).add(text2).add(text3).add(text4);
    return ConvertSlots(GetText(key), slots);
}

// String literals need this overload. A pointer converts to bool by a built-in conversion, which
// the language prefers to building a String, so without it Msg(key, "abc") would quietly pick the
// single flag form and pass true.
String StringManager::Msg(String const& key, char const* text0) const
{
    Slots slots;
    slots.add(text0);
    return ConvertSlots(GetText(key), slots);
}

// The same holds for two literals, which would otherwise go to the form with two flags.
String StringManager::Msg(String const& key, char const* text0, char const* text1) const
{
    Slots slots;
    slots.add(text0).add(text1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, char const* text0, char const* text1, char const* text2) const
{
    Slots slots;
    slots.add(text0).add(text1).add(text2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, char const* text0, char const* text1, char const* text2,
                          char const* text3) const
{
    Slots slots;
    slots.add(text0).add(text1).add(text2).add(text3);
    return ConvertSlots(GetText(key), slots);
}

// Without the char pointer form, a number with a literal would select the number and flag
// overload, and the text would be lost as true.
String StringManager::Msg(String const& key, int number0, char const* text1) const
{
    Slots slots;
    slots.add(number0).add(text1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, int number1, char const* text2) const
{
    Slots slots;
    slots.add(number0).add(number1).add(text2);
    return ConvertSlots(GetText(key), slots);
}

// A bool matches exactly here. Without this overload it would be promoted to int, and true would
// be formatted as the number 1.
String StringManager::Msg(String const& key, bool flag0) const
{
    Slots slots;
    slots.add(flag0);
    return ConvertSlots(GetText(key), slots);
}

// Both arguments have to be bool. A call with true and 5 is ambiguous, as this form fits the first
// argument better and the form with two numbers fits the second better.
String StringManager::Msg(String const& key, bool flag0, bool flag1) const
{
    Slots slots;
    slots.add(flag0).add(flag1);
    return ConvertSlots(GetText(key), slots);
}

// The number has to come first, followed by a real bool. Msg(key, 5, true) matches both parameters
// exactly.
String StringManager::Msg(String const& key, int number0, bool flag1) const
{
    Slots slots;
    slots.add(number0).add(flag1);
    return ConvertSlots(GetText(key), slots);
}

// The list is handed over whole by a single add call instead of player by player. Const lists and
// temporaries bind here.
String StringManager::Msg(String const& key, PlayerList const& players0) const
{
    Slots slots;
    slots.add(players0);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, PlayerList const& players1) const
{
    Slots slots;
    slots.add(number0).add(players1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, int number0, int number1, PlayerList const& players2) const
{
    Slots slots;
    slots.add(number0).add(number1).add(players2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, String const& text0, PlayerList const& players1) const
{
    Slots slots;
    slots.add(text0).add(players1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, String const& text1,
                          PlayerList const& players2) const
{
    Slots slots;
    slots.add(player0).add(text1).add(players2);
    return ConvertSlots(GetText(key), slots);
}

// A modifiable list prefers this overload to the const one. A change to how player lists are
// formatted has to cover both.
String StringManager::Msg(String const& key, PlayerList& players0) const
{
    Slots slots;
    slots.add(players0);
    return ConvertSlots(GetText(key), slots);
}

// Both parameters are non-const, so a pointer to a const player or a const list doesn't match.
String StringManager::Msg(String const& key, KilnPlayerI* player0, PlayerList& players1) const
{
    Slots slots;
    slots.add(player0).add(players1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI* player0, int number1, PlayerList& players2) const
{
    Slots slots;
    slots.add(player0).add(number1).add(players2);
    return ConvertSlots(GetText(key), slots);
}

// Like a player list, a text list goes in with one add call, and in the overloads below it comes
// last, after the players and the number.
String StringManager::Msg(String const& key, TextList const& texts0) const
{
    Slots slots;
    slots.add(texts0);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, TextList const& texts1) const
{
    Slots slots;
    slots.add(player0).add(texts1);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, int number1, TextList const& texts2) const
{
    Slots slots;
    slots.add(player0).add(number1).add(texts2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          TextList const& texts2) const
{
    Slots slots;
    slots.add(player0).add(player1).add(texts2);
    return ConvertSlots(GetText(key), slots);
}

String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2,
                          TextList const& texts3) const
{
    Slots slots;
    slots.add(player0).add(player1).add(number2).add(texts3);
    return ConvertSlots(GetText(key), slots);
}

namespace {

// A temporary player carrying a gender, for messages about someone without a player object.
Ptr<KilnPlayerI> genderPlayer(Gender gender)
{
    // The factory is optional, so it is tested before each call. It is a static member shared by
    // all managers, and a new player is requested for every gender value.
    Ptr<KilnPlayerI> player = StringManager::_createKilnPlayerFunc ? StringManager::_createKilnPlayerFunc() : nullptr;
    if (player)
        player->SetGender(gender);
    return player;
}

}  // namespace

// The gender takes the place of a player at position 0, so the key's text sees the same layout as
// with a real player.
String StringManager::Msg(String const& key, Gender gender0) const
{
    Ptr<KilnPlayerI> const player0 = genderPlayer(gender0);
    // The cast spells out the const player pointer that the player overload takes. The choice
    // depends on the static type, so it stays the same when the pointer is null. The local Ptr
    // holds the player until the inner Msg has returned its String.
    return Msg(key, static_cast<KilnPlayerI const*>(player0.Get()));
}

String StringManager::Msg(String const& key, Gender gender0, int number1) const
{
    Ptr<KilnPlayerI> const player0 = genderPlayer(gender0);
    return Msg(key, static_cast<KilnPlayerI const*>(player0.Get()), number1);
}

String StringManager::Msg(String const& key, Gender gender0, int number1, int number2) const
{
    Ptr<KilnPlayerI> const player0 = genderPlayer(gender0);
    return Msg(key, static_cast<KilnPlayerI const*>(player0.Get()), number1, number2);
}

String StringManager::Msg(String const& key, String const& text0, Gender gender1) const
{
    // The local name doesn't give the position: the text is at 0 and this player goes in at 1.
    Ptr<KilnPlayerI> const player0 = genderPlayer(gender1);
    return Msg(key, text0, static_cast<KilnPlayerI const*>(player0.Get()));
}

String StringManager::Msg(String const& key, String const& text0, Gender gender1, Gender gender2) const
{
    // Each gender gets its own factory call, so the two can differ. The locals player0 and player1
    // become player1 and player2 of the called overload, behind the text at position 0.
    Ptr<KilnPlayerI> const player0 = genderPlayer(gender1);
    Ptr<KilnPlayerI> const player1 = genderPlayer(gender2);
    return Msg(key, text0, player0.Get(), player1.Get());
}

// Here the digits count per type: number0 is the first number, although five players stand before
// it. The values go to Convert as separate arguments without a slot set.
String StringManager::Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
                          KilnPlayerI const* player2, KilnPlayerI const* player3, KilnPlayerI const* player4,
                          int number0, int number1, int number2, int number3, int number4, float decimal0,
                          float decimal1, float decimal2, float decimal3, String const& text0, String const& text1,
                          String const& text2, String const& text3, bool flag0, bool flag1, bool flag2, bool flag3,
                          PlayerList const& players, TextList const& texts) const
{
    // The order has to match Convert's parameter list exactly. Numbers, decimals and flags convert
    // into one another implicitly, so a value that slips into a neighbouring group can still
    // compile and end up under the wrong type.
    return Convert(GetText(key), player0, player1, player2, player3, player4, number0, number1, number2, number3,
                   number4, decimal0, decimal1, decimal2, decimal3, text0, text1, text2, text3, flag0, flag1, flag2,
                   flag3, players, texts);
}

// The caller supplies the text itself, so there is no GetText lookup. Otherwise it works like the
// Msg overload with one player.
String StringManager::MsgRaw(String const& text, KilnPlayerI const* player0)
{
    Slots slots;
    slots.add(player0);
    return ConvertSlots(text, slots);
}

// This is the widest Msg without the lookup: calling it with GetText(key) as the text gives
// Convert the same arguments. A parameter added to one of the two has to be added to the other as
// well to keep them equal.
String StringManager::MsgRaw(String const& text, KilnPlayerI const* player0, KilnPlayerI const* player1,
                             KilnPlayerI const* player2, KilnPlayerI const* player3, KilnPlayerI const* player4,
                             int number0, int number1, int number2, int number3, int number4, float decimal0,
                             float decimal1, float decimal2, float decimal3, String const& text0, String const& text1,
                             String const& text2, String const& text3, bool flag0, bool flag1, bool flag2, bool flag3,
                             PlayerList const& players, TextList const& texts) const
{
    return Convert(text, player0, player1, player2, player3, player4, number0, number1, number2, number3, number4,
                   decimal0, decimal1, decimal2, decimal3, text0, text1, text2, text3, flag0, flag1, flag2, flag3,
                   players, texts);
}

}  // namespace Kiln
