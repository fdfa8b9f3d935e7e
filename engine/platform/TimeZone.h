#pragma once
// A time zone as the headless platform sees it: the process's own local zone, a fixed offset, or a
// table of offset changes (to test daylight-saving changes without touching TZ).
#include <chrono>
#include <vector>

namespace siren {

class TimeZone {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // From `at` (a UTC instant) on, `offsetSeconds` is in force.
    struct Change {
        TimePoint at;
        int offsetSeconds;
    };

    // The process's local zone, through the C library (TZ, /etc/localtime), as it is when this is
    // called.
    static TimeZone processLocal();
    static TimeZone fixed(int offsetSeconds);
    // `initialOffsetSeconds` before the first change; changes in any order.
    static TimeZone withChanges(int initialOffsetSeconds, std::vector<Change> changes);

    int offsetAt(TimePoint t) const;

private:
    enum class Kind { ProcessLocal, Table };
    Kind kind_ = Kind::ProcessLocal;
    int initialOffset_ = 0;
    std::vector<Change> changes_; // sorted by time
};

} // namespace siren
