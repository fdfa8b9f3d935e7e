/*
 * Checks a queue of timed callbacks against times passed in by hand, with no real clock. A push
 * stores a handler with its due time; deliverDue runs those due, the given time included, and
 * returns how many ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/adsdk/AdEventQueue.h"

namespace siren {
namespace {

TEST(AdEventQueue, DeliversOnlyDueEventsByDueTimeThenPushOrder) {
    AdEventQueue q;
    std::vector<std::string> got;
    q.push(2.0, [&] { got.push_back("late"); });
    q.push(1.0, [&] { got.push_back("first-at-1"); });
    q.push(1.0, [&] { got.push_back("second-at-1"); });
    q.push(0.5, [&] { got.push_back("early"); });

    EXPECT_EQ(q.deliverDue(0.4), 0u);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(q.deliverDue(1.0), 3u);
    EXPECT_EQ(got, (std::vector<std::string>{"early", "first-at-1", "second-at-1"}));
    EXPECT_EQ(q.size(), 1u);
    q.deliverDue(5.0);
    EXPECT_EQ(got.back(), "late");
    EXPECT_TRUE(q.empty());
}

TEST(AdEventQueue, EventsQueuedByADeliveryWaitForTheNextCall) {
    AdEventQueue q;
    int chain = 0;
    // A handler that asks again at once must not spin inside one frame.
    std::function<void()> again = [&] {
        ++chain;
        // Due time 0.0 has already passed at 1.0, so the due time alone would not hold this event
        // back.
        q.push(0.0, again);
    };
    q.push(0.0, again);
    EXPECT_EQ(q.deliverDue(1.0), 1u);
    EXPECT_EQ(chain, 1);
    EXPECT_EQ(q.deliverDue(1.0), 1u);
    EXPECT_EQ(chain, 2);
}

}  // namespace
}  // namespace siren
