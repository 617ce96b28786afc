#include "KQAdventureCardJunkyard.h"

#include "Kiln/KilnConfig.h"

namespace KQ {

AdventureCardJunkyard::ExchangeValue::ExchangeValue(Kiln::Config const& record)
{
    if (!record.IsSeq() || record.GetSize() < 2)
        return;
    static char const* const kWords[] = {"batteries", "crew", "credits", "cargo", "meteors", "missiles", "flightdays"};
    Kiln::String const word = record[0].AsString();
    for (int k = 0; k < int(sizeof kWords / sizeof kWords[0]); ++k)
        if (word == kWords[k])
            kind = Kind(k);
    Kiln::Config const& what = record[1];
    switch (kind) {
    case Crew:
        crew = what.AsString();
        break;
    case Cargo: {
        Kiln::String const text = what.AsString();
        for (char const* c = text.c_str(); c && *c; ++c)
            switch (*c) {
            case 'r':
                ++red;
                break;
            case 'y':
                ++yellow;
                break;
            case 'g':
                ++green;
                break;
            case 'b':
                ++blue;
                break;
            case 'x':
                ++anyColour;
                break;
            default:
                break;
            }
        break;
    }
    default:
        amount = what.AsInt();
        break;
    }
}

}  // namespace KQ
