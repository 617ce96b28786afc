// Pilots' portraits for the players' avatars: head and shoulders in a helmet and a suit,
// varied by face, hair, visor and suit from the picture's number.
#ifndef KBUNDLE_PORTRAIT_H
#define KBUNDLE_PORTRAIT_H

#include "ImageRecipes.h"

#include <string>

namespace kbundle {

// pilot=male|female; n=the number that picks the features (default: the file name's).
bool DrawPortrait(Asset const& asset, Canvas& c, std::string& why);

}  // namespace kbundle

#endif
