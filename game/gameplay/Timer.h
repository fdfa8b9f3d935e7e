#pragma once
// The level's time limit: counts down in game time, shows minutes and seconds and fails the run
// with GameOver when about one second is left. In the last warnSeconds the text takes the warning
// colour of the player's colour vision (VisionPalette), steadily: a warning that does not flash.
// It also clocks the run for the best times: from GO (the countdown's end, or the timer's start in
// a scene without one) to the reached goal.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace siren {

class GamePlayManager;
class Text;

class Timer : public Component {
public:
    float timeLeft = 300;
    bool stop = false;
    Ref<GamePlayManager> gpm;
    Ref<Text> text;
    float warnSeconds = 15;

    void start() override;
    void update() override;

    void startTimer(float from);
    // A reached goal ("end", "FUEL") stops the clock so its cut scene can never fail the run.
    void stopTimer();
    // The countdown says GO: the run's clock starts again from now.
    void markGo();
    // Game time from GO to the reached goal, in milliseconds; none before the goal (or when the
    // time ran out first).
    std::optional<int32_t> runMilliseconds() const;

    // The limit for a level, the same in both modes (LevelTables); none when the table has no row.
    static std::optional<float> limitForLevel(int32_t level);
    // "M:SS" as the display shows it.
    static std::string format(float minutes, float seconds);

    float minutes() const { return minutes_; }
    float seconds() const { return seconds_; }

    static void describe(Describe<Timer>& d);

private:
    void step();
    void show();
    Routine displayRoutine();

    float minutes_ = 0;
    float seconds_ = 0;
    std::optional<Color> usualColor_; // the text's own colour, taken when the warning first shows
    double goAt_ = -1;   // game time of GO
    double goalAt_ = -1; // game time the goal was reached
};

} // namespace siren
