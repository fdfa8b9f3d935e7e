/*
 * Each hook appends "label:event" to one log shared by all Recorders, so a test reads the order of
 * calls across objects from positions in that log. The log outlives any single World, so a test
 * that reads it has to clear it first.
 */
#pragma once
// A component that writes every lifecycle call into a shared log, for order tests.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace siren::test {

// A static local of an inline function is one object in the whole program, so Recorder and the
// tests see the same vector.
inline std::vector<std::string>& callLog() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public Component {
public:
    std::string label = "r";
    int counter = 0;
    Ref<GameObject> other;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> list;

    void awake() override { rec("awake"); }
    void onEnable() override { rec("enable"); }
    void start() override { rec("start"); }
    void update() override { rec("update"); }
    void lateUpdate() override { rec("late"); }
    void onDisable() override { rec("disable"); }
    void onDestroy() override { rec("destroy"); }
    void tick() { rec("tick"); ++counter; }
    void add(int n) { counter += n; }
    void rec(const std::string& what) { callLog().push_back(label + ":" + what); }

    // These strings are the keys and operation names that scene files use.
    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label)
            .field("counter", &Recorder::counter)
            .field("other", &Recorder::other)
            .field("peer", &Recorder::peer)
            .field("list", &Recorder::list)
            .op("tick", &Recorder::tick)
            .op("add", &Recorder::add);
    }
};

// Registers the test types once per test program.
void registerTestTypes();

} // namespace siren::test
