// The framework's message forms: cards enter by their message names in the string slots,
// numbers and players in their own slots in argument order, every other slot stays empty.
#include "TEV/TEVComponent.h"
#include "TEV/TEVStringManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A card of the game names itself for messages by a name of its own.
class NamedCard : public TEV::Component {
public:
    explicit NamedCard(const char* messageName) : messageName(messageName) {}
    Kiln::String GetMsgName() const override { return messageName; }

private:
    Kiln::String messageName;
};

std::string text(const Kiln::String& s)
{
    return s.c_str();
}

TEST(FrameworkMessages, CardsNumbersAndEmptySlots)
{
    Ptr<TEV::StringManager> strings = new TEV::StringManager;
    strings->SetText("pair", "[n] of [n1]");
    strings->SetText("cards", "[s]+[s1]");
    strings->SetText("third", "[n] [n1] [n2]");
    strings->SetText("mixed", "[n]:[s]|[s1]");
    Ptr<NamedCard> meteor = new NamedCard("Meteor");
    Ptr<NamedCard> planet = new NamedCard("Planet");
    Ptr<NamedCard> blank = new NamedCard("");
    Ptr<TEV::Component> plain = new TEV::Component;
    plain->SetName("plainName");

    EXPECT_EQ(text(strings->Msg("pair", 3, 5)), "3 of 5");
    EXPECT_EQ(text(strings->Msg("cards", meteor.Get())), text(strings->Msg("cards", Kiln::String("Meteor"))));
    EXPECT_EQ(text(strings->Msg("mixed", 2, meteor.Get(), planet.Get())), "2:Meteor|Planet");
    EXPECT_EQ(text(strings->Msg("mixed", 4, 6, planet.Get())).substr(0, 8), "4:Planet");
    // A number tag of a slot the form leaves empty.
    EXPECT_EQ(text(strings->Msg("third", 1, 2)), "1 2 ???");
    // An empty message name is an empty slot; the rest of the text is unchanged.
    EXPECT_EQ(text(strings->Msg("mixed", 7, blank.Get(), planet.Get())),
              text(strings->Msg("mixed", 7, Kiln::String(), Kiln::String("Planet"))));
    // A plain component is named by its name.
    EXPECT_EQ(text(strings->Msg("mixed", 1, plain.Get())).substr(0, 11), "1:plainName");
    // The engine's own forms are still there.
    EXPECT_EQ(text(strings->Msg("pair", 8)), text(static_cast<Kiln::StringManager&>(*strings).Msg("pair", 8)));
}

}  // namespace
