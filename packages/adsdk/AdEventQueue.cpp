/*
 * Holds callbacks with a due time in an unsorted list; sorting happens only on the batch that
 * deliverDue takes out, with the push number breaking ties.
 */
#include "packages/adsdk/AdEventQueue.h"

#include <algorithm>
#include <iterator>

namespace siren {

void AdEventQueue::push(double dueSeconds, std::function<void()> deliver) {
    events_.push_back(Event{dueSeconds, nextSeq_++, std::move(deliver)});
}

void AdEventQueue::shift(double delta) {
    for (Event& e : events_) e.due += delta;
}

std::size_t AdEventQueue::deliverDue(double nowSeconds) {
    std::vector<Event> due;
    // An event due exactly at nowSeconds fails this test and goes to the back part, so it is
    // delivered now rather than a call later.
    auto keep = std::stable_partition(events_.begin(), events_.end(),
                                      [&](const Event& e) { return e.due > nowSeconds; });
    std::move(keep, events_.end(), std::back_inserter(due));
    events_.erase(keep, events_.end());
    std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Taken out of the queue before any runs: a delivery may push new events safely.
    for (Event& e : due) e.deliver();
    return due.size();
}

}  // namespace siren
