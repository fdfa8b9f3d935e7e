#pragma once
// Events of the house ad network wait here until the main thread's pump hands them out.

#include <cstdint>
#include <functional>
#include <vector>

namespace siren {

class AdEventQueue {
public:
    void push(double dueSeconds, std::function<void()> deliver);

    // Delivers, by due time and then by the order they were pushed, every event that is due at
    // nowSeconds and was queued before this call. Events that a delivery queues wait for the next
    // call, so a handler that reacts by asking again cannot spin inside one frame.
    // Returns how many were delivered.
    std::size_t deliverDue(double nowSeconds);

    // Moves every waiting event by delta seconds (the clock's origin became known).
    void shift(double delta);

    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }

private:
    struct Event {
        double due;
        std::uint64_t seq;
        std::function<void()> deliver;
    };
    std::vector<Event> events_;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace siren
