#pragma once
// Everything the engine needs from outside itself: clock and time zone, random numbers, the
// network's reachability, opening an address, quitting, start-up hooks, screen orientation and
// frame rate. The desktop program and the headless runner each provide one.
//
// The debug log goes through siren::Log; a platform installs the sink its program needs (stderr
// on the desktop).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace siren {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
enum class ScreenOrientation { Unknown, Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

// A wall-clock reading in some zone; utcOffsetSeconds is that zone's offset at the instant.
struct LocalDateTime {
    int year, month, day, hour, minute, second, millisecond;
    int utcOffsetSeconds;
};

class Platform {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Platform() = default;

    // --- Clock. now() is the UTC instant; utcOffsetAt() the local zone's offset in force at an
    // instant, so UTC <-> local conversions stay right across daylight-saving changes.
    virtual TimePoint now() const = 0;
    virtual int utcOffsetAt(TimePoint t) const = 0; // seconds east of UTC
    LocalDateTime localNow() const { return toLocal(now()); }
    LocalDateTime toLocal(TimePoint t) const;
    // The instant at which local clocks show `wall` (a date-time read as if it were UTC). A time
    // that occurs twice (clocks going back) gives the earlier instant; one skipped by clocks going
    // forward is read with the offset in force before the change, so it lands after the change.
    TimePoint fromLocal(TimePoint wall) const;

    // --- Random numbers: ints uniform in [minInclusive, maxExclusive) (minInclusive when the range
    // is empty), floats uniform in [minInclusive, maxInclusive]. The same seed gives the same
    // sequence on every build.
    virtual int randomInt(int minInclusive, int maxExclusive) = 0;
    virtual float randomFloat(float minInclusive, float maxInclusive) = 0;
    virtual void seedRandom(uint64_t seed) = 0;

    virtual Reachability internetReachability() const = 0;

    // Opens an http or https address in the browser. Anything else is refused with a log line and
    // false.
    virtual bool openUrl(const std::string& url) = 0;

    // --- Quitting. requestQuit() only raises the flag; the program's loop sees it, calls
    // notifyQuitting() and stops. Listeners run once, in the order they were added.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void addQuittingListener(std::function<void()> listener);
    void notifyQuitting();

    // --- Start-up hooks: registered before the program starts (from one explicit registration
    // function, not static initialisers), run once by the program through runStartupHooks().
    // A platform runs each hook once; hooks added later wait for a platform that has not run yet.
    static void addStartupHook(std::function<void()> hook);
    static void clearStartupHooks(); // for tests
    void runStartupHooks();

    virtual void setScreenOrientation(ScreenOrientation o) { orientation_ = o; }
    ScreenOrientation screenOrientation() const { return orientation_; }
    // 0 or less: the platform's own pace (the display's refresh on the desktop).
    virtual void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 0; }
    int targetFrameRate() const { return targetFrameRate_; }

private:
    bool quitRequested_ = false;
    bool quittingNotified_ = false;
    bool startupHooksRun_ = false;
    std::vector<std::function<void()>> quittingListeners_;
    ScreenOrientation orientation_ = ScreenOrientation::Unknown;
    int targetFrameRate_ = 0;
};

} // namespace siren
