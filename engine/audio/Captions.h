#pragma once
// What the player would hear, written out for a player who cannot hear it: short lines on the
// screen while captions are on (AccessibilitySettings::captions). A sound with a caption
// (AudioSource::caption) adds its line when it plays; code that speaks or switches a sound on and
// off (the countdown's voice, the siren's modes) adds its own. A CaptionView shows the latest.
// Lines last in real time, so a paused game still shows what was just heard.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace siren {

class Captions final : public WorldSystem {
public:
    static constexpr double kSeconds = 2.5; // how long a line stays
    static constexpr size_t kMaxLines = 2;  // the newest ones; older ones make way

    void add(std::string text, double now);
    // The lines still up at `now`, oldest first.
    std::vector<std::string> current(double now) const;

private:
    struct Line {
        std::string text;
        double shownAt;
    };
    std::vector<Line> lines_;
};

// Adds a caption when the player has captions on; nothing otherwise (nor in a World without the
// Captions system: the program installs it, world.addSystem<Captions>(), before the first frame).
void caption(World& world, std::string text);

} // namespace siren
