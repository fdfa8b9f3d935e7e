// The action layer: presses, holds and releases, and a press taken by one reader.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"

namespace siren::test {
namespace {

InputState withBack(bool down) {
    InputState s;
    s.down[size_t(Action::Back)] = down;
    return s;
}

// "P" pressed, "H" held, "R" released, "-" nothing: what a reader sees of Back, frame by frame.
std::string seen(const Input& in) {
    if (in.pressed(Action::Back)) return "P";
    if (in.held(Action::Back)) return "H";
    if (in.released(Action::Back)) return "R";
    return "-";
}

TEST(InputTest, ATakenPressIsHiddenToItsReleaseAndTheNextPressIsNot) {
    struct Case {
        const char* name;
        std::vector<bool> downs;  // Back per frame
        int consumeAt;            // frame in which a reader takes it (-1: never)
        const char* expected;     // what a later reader sees
    };
    const Case cases[] = {
        {"untouched", {true, true, false, false}, -1, "PHR-"},
        {"taken when pressed", {true, true, false, false, true, false}, 0, "----PR"},
        {"taken at its release", {true, false, false}, 1, "P--"},
        {"taken while up", {false, true, false}, 0, "-PR"},
        {"pressed again the frame after its release", {true, false, true, false}, 0, "--PR"},
    };
    for (const Case& c : cases) {
        Input in;
        std::string out;
        for (size_t f = 0; f < c.downs.size(); ++f) {
            in.sample(withBack(c.downs[f]));
            if (int(f) == c.consumeAt) in.consume(Action::Back);
            out += seen(in);
        }
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

} // namespace
} // namespace siren::test
