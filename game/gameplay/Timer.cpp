#include "game/gameplay/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"
#include "engine/ui/Text.h"
#include "engine/ui/VisionPalette.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelTables.h"

namespace siren {

void Timer::describe(Describe<Timer>& d) {
    d.field("timeLeft", &Timer::timeLeft)
        .field("stop", &Timer::stop)
        .field("gpm", &Timer::gpm)
        .field("text", &Timer::text)
        .field("warnSeconds", &Timer::warnSeconds)
        .op("startTimer", &Timer::startTimer)
        .op("stopTimer", &Timer::stopTimer);
}

std::optional<float> Timer::limitForLevel(int32_t level) { return LevelTables::current().timeLimit(level); }

std::string Timer::format(float minutes, float seconds) {
    // Whole minutes, then the seconds rounded half away from zero to at least two digits.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f", double(minutes), double(std::round(seconds)));
    return buf;
}

void Timer::start() {
    GamePlayManager* g = gpm.get();
    if (auto limit = limitForLevel(GameConstants::activeLevel); limit && !(g && g->levelRefused())) {
        startTimer(*limit);
        return;
    }
    // No limit for this level (or no level): the gameplay controller refuses it instead of running it.
    stop = true;
}

void Timer::update() { step(); }

void Timer::startTimer(float from) {
    stop = false;
    timeLeft = from;
    goAt_ = world().time().time;
    goalAt_ = -1;
    step();
    startRoutine(displayRoutine());
}

void Timer::stopTimer() {
    if (!stop && goAt_ >= 0) goalAt_ = world().time().time;
    stop = true;
    show(); // the warning colour goes with the danger
}

void Timer::markGo() {
    if (goalAt_ < 0) goAt_ = world().time().time;
}

std::optional<int32_t> Timer::runMilliseconds() const {
    if (goAt_ < 0 || goalAt_ < goAt_) return std::nullopt;
    return int32_t(std::llround((goalAt_ - goAt_) * 1000.0));
}

void Timer::step() {
    if (stop) return;
    timeLeft -= world().time().deltaTime;
    minutes_ = std::floor(timeLeft / 60.0f);
    // The cap keeps a remainder between 59.5 and 60 from showing as 60.
    seconds_ = std::min(std::fmod(timeLeft, 60.0f), 59.0f);
    if (minutes_ < 0) {
        stop = true;
        minutes_ = 0;
        seconds_ = 0;
    }
    show();
    if (timeLeft <= 1.0f)
        if (GamePlayManager* g = gpm.get()) g->failRun(FailReason::TimeUp);
}

void Timer::show() {
    Text* t = text.get();
    if (!t) return;
    t->text = format(minutes_, seconds_);
    // Stopped at a goal the danger is over; run out, the warning stays.
    const bool warn = timeLeft <= warnSeconds && (!stop || timeLeft <= 1.0f);
    if (warn && !usualColor_) usualColor_ = t->color;
    if (warn) t->color = visionPalette(accessibility(world()).colourVision).warning;
    else if (usualColor_) t->color = *usualColor_;
}

Routine Timer::displayRoutine() {
    while (!stop) {
        show();
        co_await waitSeconds(0.2);
    }
}

} // namespace siren
