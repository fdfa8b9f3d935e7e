#pragma once
// Draws the HUD's minimap into its rectangle: the roads around the player, the route to the active
// destination, the destination and the player's arrow, in the colours of the player's colour vision.
// Shapes tell them apart as well as colours: the route a line with a dark edge, the destination a
// diamond ringed in dark with a dark heart, the player an arrow with a dark outline. North (+Z) is up.
struct ImDrawList;

namespace siren {

class Minimap;
struct VisionPalette;

void drawMinimap(ImDrawList& list, const Minimap& map, float x0, float y0, float x1, float y1, float uiScale,
                 const VisionPalette& palette);

} // namespace siren
