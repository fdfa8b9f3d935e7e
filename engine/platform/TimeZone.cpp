/*
 * Finds the UTC offset at an instant, either from the C library or by searching a sorted table of
 * changes. A fixed zone is simply a table with no changes.
 */
#include "engine/platform/TimeZone.h"

#include <algorithm>
#include <ctime>
#include <iterator>

namespace siren {

TimeZone TimeZone::processLocal() {
    // localtime_r need not notice a changed TZ by itself.
    ::tzset();
    return TimeZone{};
}

TimeZone TimeZone::fixed(int offsetSeconds) { return withChanges(offsetSeconds, {}); }

TimeZone TimeZone::withChanges(int initialOffsetSeconds, std::vector<Change> changes) {
    TimeZone z;
    z.kind_ = Kind::Table;
    z.initialOffset_ = initialOffsetSeconds;
    // offsetAt's binary search needs this order. Being stable, the sort lets the later-given of
    // two changes at one instant win.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
    z.changes_ = std::move(changes);
    return z;
}

int TimeZone::offsetAt(TimePoint t) const {
    if (kind_ == Kind::ProcessLocal) {
        using namespace std::chrono;
        // floor rounds down before 1970 as well: half a second before the epoch gives -1, not 0.
        const std::time_t secs = static_cast<std::time_t>(floor<seconds>(t).time_since_epoch().count());
        std::tm tm{};
        if (!localtime_r(&secs, &tm)) return 0;
        return static_cast<int>(tm.tm_gmtoff);
    }
    // The last change at or before t.
    auto it = std::upper_bound(changes_.begin(), changes_.end(), t,
                               [](TimePoint v, const Change& c) { return v < c.at; });
    return it == changes_.begin() ? initialOffset_ : std::prev(it)->offsetSeconds;
}

} // namespace siren
