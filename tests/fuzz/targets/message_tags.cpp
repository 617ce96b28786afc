// The message tag language (texts of downloaded language packs): the input formatted as a
// message with every kind of argument filled, in two languages.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnStringManager.h"

namespace fuzz_message_tags {

// A minimal player with a fixed name and a gender, which gives the tag language someone to refer
// to. Three of them, one for each gender used here, are shared by all runs together with the lists
// and the two string managers, so between runs only the message text changes.
class Player : public Kiln::KilnPlayerI {
public:
    Player(const char* name, Kiln::Gender gender) : name(name), gender(gender) {}
    void SetGender(Kiln::Gender value) override { gender = value; }
    Kiln::Gender GetGender() const override { return gender; }
    Kiln::String GetMsgName() const override { return name; }

private:
    Kiln::String name;
    Kiln::Gender gender;
};

}  // namespace fuzz_message_tags

SKELDON_FUZZ_TARGET(message_tags)
{
    using fuzz_message_tags::Player;
    using Kiln::String;
    skeldon::fuzz::Home();
    static const Ptr<Player> ann(new Player("Ann", Kiln::GENDER_FEMALE));
    static const Ptr<Player> bob(new Player("Bob", Kiln::GENDER_MALE));
    static const Ptr<Player> cy(new Player("Cy", Kiln::GENDER_UNKNOWN));
    // This list takes the three players above, so it has to be initialised after them.
    static const Kiln::StringManager::PlayerList players{ann, bob, cy};
    static const Kiln::StringManager::TextList texts{String("one"), String("two"), String("three")};
    static Kiln::StringManager english{String("EN")};
    static Kiln::StringManager german{String("DE")};
    const String text(reinterpret_cast<const char*>(data), int(size));
    for (const Kiln::StringManager* table : {&english, &german}) {
        // The values include edge cases: a null player, a negative number, the largest 32-bit int,
        // an empty string and a repeated one.
        table->Convert(text, ann, bob, cy, nullptr, ann, 0, 1, 2, -7, 2147483647, 1.5f, -0.25f, 1e30f, 0.0f,
                       String("a"), String("b"), String(), String("a"), true, false, true, false, players, texts);
    }
    return 0;
}
