#include "engine/platform/Platform.h"

#include <algorithm>
#include <utility>

namespace siren {
namespace {

std::vector<std::function<void()>>& startupHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

} // namespace

LocalDateTime Platform::toLocal(TimePoint t) const {
    using namespace std::chrono;
    const int offset = utcOffsetAt(t);
    const auto local = floor<milliseconds>(t) + seconds(offset);
    const auto day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss hms{local - day};
    return LocalDateTime{int(ymd.year()),
                         int(unsigned(ymd.month())),
                         int(unsigned(ymd.day())),
                         int(hms.hours().count()),
                         int(hms.minutes().count()),
                         int(hms.seconds().count()),
                         int(hms.subseconds().count()),
                         offset};
}

Platform::TimePoint Platform::fromLocal(TimePoint wall) const {
    using namespace std::chrono;
    // Offsets in force around that wall time; time zones change at most once in a couple of days.
    const int before = utcOffsetAt(wall - days(1));
    const int at = utcOffsetAt(wall);
    const int after = utcOffsetAt(wall + days(1));
    bool found = false;
    TimePoint best{};
    for (int offset : {before, at, after}) {
        const TimePoint t = wall - seconds(offset);
        if (utcOffsetAt(t) != offset) continue;
        if (!found || t < best) best = t;
        found = true;
    }
    if (found) return best;
    // Skipped by clocks going forward: read with the smaller (earlier) offset.
    return wall - seconds(std::min({before, at, after}));
}

void Platform::addQuittingListener(std::function<void()> listener) {
    quittingListeners_.push_back(std::move(listener));
}

void Platform::notifyQuitting() {
    if (quittingNotified_) return;
    quittingNotified_ = true;
    // Moved out first: a listener may add another, which then never runs.
    auto listeners = std::move(quittingListeners_);
    quittingListeners_.clear();
    for (auto& l : listeners) l();
}

void Platform::addStartupHook(std::function<void()> hook) { startupHooks().push_back(std::move(hook)); }

void Platform::clearStartupHooks() { startupHooks().clear(); }

void Platform::runStartupHooks() {
    if (startupHooksRun_) return;
    startupHooksRun_ = true;
    auto hooks = startupHooks(); // a hook may register another
    for (auto& h : hooks) h();
}

} // namespace siren
