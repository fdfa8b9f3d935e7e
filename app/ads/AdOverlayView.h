#pragma once
// Draws the house network's ads with Dear ImGui over everything else and routes their clicks:
//   - a full-screen ad: the poster over the whole window, a close button, and for the rewarded
//     formats the watch progress and, once the reward is earned, a button that plays it to its end;
//   - the banner at the top centre, the MREC at the bottom left, lifted above the band at the
//     bottom of the window where the on-screen driving controls sit, so it never covers them.
// Call once per frame between ImGui::NewFrame and ImGui::Render; sizes are window pixels.
namespace siren {

class HouseAdNetwork;

void drawAds(HouseAdNetwork& network, float windowW, float windowH);

// True while a full-screen ad covers the window: the game's own UI must not take the clicks.
bool adCoversScreen(const HouseAdNetwork& network);
// True when (x, y) falls on a visible banner, MREC or full-screen ad.
bool adContainsPoint(const HouseAdNetwork& network, float windowW, float windowH, float x, float y);

} // namespace siren
