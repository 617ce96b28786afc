/*
 * Fills a button's texts from ready strings, from a config sequence, or from a shuttle's node and
 * cost. The last two look their caption up in the same string table, which may be absent, so each
 * has a text to fall back on. Serialization passes the fields on in a fixed order and stops at the
 * first error.
 */
#include "KQButtonInfo.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {

namespace {

// Null without a game or while the table is missing.
Ptr<TEV::StringManager> buttonCaptions()
{
    TEV::Game* game = TEV::GetTEVGame();
    return game ? game->GetStringManager(Kiln::String("gameStrings")) : nullptr;
}

Kiln::String scalarAt(const Kiln::Config& sequence, int index)
{
    return sequence.IsSeq() && sequence.HasScalar(index) ? sequence[index].AsString() : Kiln::String();
}

}  // namespace

ButtonInfo::ButtonInfo(const Kiln::String& nodeName, const Kiln::String& buttonId, const Kiln::String& buttonCaption,
                       const Kiln::String& buttonScript)
    : node(nodeName), id(buttonId), caption(buttonCaption), script(buttonScript)
{
}

ButtonInfo& ButtonInfo::operator=(const Kiln::Config& entry)
{
    id = scalarAt(entry, 0);
    Kiln::String const key = scalarAt(entry, 1);
    Ptr<TEV::StringManager> const captions = buttonCaptions();
    // Without the table the key shows, which at least names the button.
    caption = captions ? captions->Msg(key) : key;
    script = scalarAt(entry, 2);
    return *this;
}

void ButtonInfo::SetShuttle(const Kiln::String& nodeName, int cost)
{
    isShuttle = true;
    shuttleCost = cost;
    node = nodeName;
    Ptr<TEV::StringManager> const captions = buttonCaptions();
    // The cost goes to the table as an argument for its text; without the table the bare key shows
    // and the caption carries no cost.
    caption = captions ? captions->Msg("take_shuttle", cost) : Kiln::String("take_shuttle");
}

Kiln::SerializationResult ButtonInfo::Serialize(Kiln::Serializer& s)
{
    // This order is the stored layout, so changing it breaks the reading of data saved earlier. A
    // result that tests true is an error and ends the transfer at once.
    for (Kiln::String* text : {&node, &id, &caption, &script})
        if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(*text, s))
            return r;
    if (Kiln::SerializationResult r = s.Transfer(focus))
        return r;
    return s.Transfer(setFocusIfCredits);
}

}  // namespace KQ
