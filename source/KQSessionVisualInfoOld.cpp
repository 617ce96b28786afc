/*
 * Lays the settings icons out once at construction, then keeps them in place when the strip is
 * resized, and accepts deck kinds up to VrRoughDeck.
 */
#include "KQSessionVisualInfoOld.h"

#include "KQMissionDescription.h"
#include "KQSessionVisualPictures.h"

namespace KQ {

using Pictures = SessionVisualPictures;

SessionVisualInfoOld::SessionVisualInfoOld()
{
    // The qualified call is needed: a plain SetSize would pick this class's override, which places
    // no icons.
    SessionVisualInfo::SetSize(Pictures::kSettingsStripWidth, Pictures::StripHeight());
}

SessionVisualInfoOld::~SessionVisualInfoOld() = default;

void SessionVisualInfoOld::SetSize(float width, float height)
{
    TEV::Area::SetSize(width, height);
}

void SessionVisualInfoOld::SetDeck(int32_t kind)
{
    Pictures::Show(deckIcon.Get(), Pictures::DeckPictureOfKind(kind, MissionDescription::VrRoughDeck));
}

}  // namespace KQ
