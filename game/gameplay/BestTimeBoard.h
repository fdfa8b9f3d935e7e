#pragma once
// The completion panel's record lines: the run's time, the level's best, "New best!" when this
// run set it, and the stars the run earned. The controller hands it each completed run; a run
// without a time (completed without reaching a goal through the timer) shows the best only.
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"

namespace siren {

class Text;

class BestTimeBoard : public Component {
public:
    Ref<Text> timeText;    // "Time 1:02.35"
    Ref<Text> bestText;    // "Best 0:58.10"
    Ref<Text> newBestText; // "New best!"
    Ref<Text> starsText;   // "★★☆"

    // Keeps the time as the level's best when it is one (and saves), then fills the lines.
    void completed(int32_t mode, int32_t level, std::optional<int32_t> milliseconds, float limitSeconds);

    static void describe(Describe<BestTimeBoard>& d);
};

} // namespace siren
