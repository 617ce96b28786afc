// Things the flight meets, drawn in the tiles' and portraits' style (a dark outline of the
// colour, light from the upper left): the enemies' ships, the abandoned station and the
// planets.
#ifndef KBUNDLE_THINGS_H
#define KBUNDLE_THINGS_H

#include "ImageRecipes.h"

#include <string>

namespace kbundle {

// kind=smugglers|slavers|pirates; class=1..3 (bigger and more armed with each); colour;
// area=left,top,right,bottom (pixels the ship keeps to; else the whole picture).
bool DrawShip(Asset const& asset, Canvas& c, std::string& why);

// An abandoned station: a ring on spokes round a hub, solar wings, its lights out. area as
// for a ship.
bool DrawStation(Asset const& asset, Canvas& c, std::string& why);

// A heap of scrap: a wrecked hull on a mound of rubble of the colour; the recipe lays its
// figures (broken tiles, pipes) over it.
bool DrawHeap(Asset const& asset, Canvas& c, std::string& why);

// surface=craters|bands|ring|continents|islands|caps|storm|crystals|lava|moon; colour.
bool DrawPlanet(Asset const& asset, Canvas& c, std::string& why);

}  // namespace kbundle

#endif
