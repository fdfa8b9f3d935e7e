#pragma once
// Draws the HUD's minimap into its rectangle: the roads around the player, the route to the active
// destination, the destination and the player's arrow. North (+Z) is up.
struct ImDrawList;

namespace siren {

class Minimap;

void drawMinimap(ImDrawList& list, const Minimap& map, float x0, float y0, float x1, float y1, float uiScale);

} // namespace siren
