/*
 * Holds the newest sound captions with their times; expired lines are dropped only when another is
 * added, so current() filters by age itself and can stay const.
 */
#include "engine/audio/Captions.h"

#include "engine/platform/Accessibility.h"

namespace siren {

void Captions::add(std::string text, double now) {
    // The same line again (a second coin) renews it rather than stacking up.
    std::erase_if(lines_, [&](const Line& l) { return l.text == text || now - l.shownAt >= kSeconds; });
    lines_.push_back({std::move(text), now});
    // New lines go to the back, so the surplus is cut from the front: adding C to A, B leaves B,
    // C.
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - long(kMaxLines));
}

std::vector<std::string> Captions::current(double now) const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (now - l.shownAt < kSeconds) out.push_back(l.text);
    return out;
}

void caption(World& world, std::string text) {
    Captions* c = world.system<Captions>();
    if (!c || text.empty() || !accessibility(world).captions) return;
    c->add(std::move(text), world.time().realtime);
}

} // namespace siren
