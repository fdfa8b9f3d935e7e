/*
 * Settles a finished run against the stored record and writes the outcome into four text lines.
 * The time is offered to the store before the best is read back, so the best line already reflects
 * this run.
 */
#include "game/gameplay/BestTimeBoard.h"

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/core/BestTimes.h"

namespace siren {

void BestTimeBoard::describe(Describe<BestTimeBoard>& d) {
    d.field("timeText", &BestTimeBoard::timeText)
        .field("bestText", &BestTimeBoard::bestText)
        .field("newBestText", &BestTimeBoard::newBestText)
        .field("starsText", &BestTimeBoard::starsText);
}

namespace {
void setLine(const Ref<Text>& line, const std::string& text) {
    if (Text* t = line.get()) t->text = text;
}
} // namespace

void BestTimeBoard::completed(int32_t mode, int32_t level, std::optional<int32_t> milliseconds, float limitSeconds) {
    PreferenceStore* prefs = world().prefs();
    bool newBest = false;
    // The order of the conditions matters: without a store or a time, nothing is offered and
    // nothing is saved.
    if (prefs && milliseconds && bestTimes::offer(*prefs, mode, level, *milliseconds)) {
        newBest = true;
        prefs->save();
    }
    std::optional<int32_t> best = prefs ? bestTimes::read(*prefs, mode, level) : std::nullopt;
    // Each line is written on every call, with an empty text where it has nothing to say, so no
    // earlier result lingers.
    setLine(timeText, milliseconds ? "Time " + bestTimes::timeText(*milliseconds) : "");
    setLine(bestText, best ? "Best " + bestTimes::timeText(*best) : "");
    setLine(newBestText, newBest ? "New best!" : "");
    setLine(starsText, milliseconds ? bestTimes::starsText(bestTimes::stars(*milliseconds, limitSeconds)) : "");
}

} // namespace siren
