// The ten vehicles of the selection, each driven on the flat as a tester would: flat out from a
// standstill (top speed reached, 0-60 and 0-100 km/h), full brake from 100 km/h (the distance to a
// stop), one second of full steering at 84 km/h (how far the car turns). The selection's sliders
// must read against what was measured: a higher figure drives better by its measure, and a clearly
// heavier vehicle handles worse. The table is printed for the tuning notes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "tests/packages/vehicle/VehicleFixture.h"

namespace siren {
namespace {

const char* const kFleetTemplates[] = {"PoliceCar",    "PoliceJeep",   "PoliceBus",     "PoliceCar2",     "PoliceSportsCar",
                              "PoliceSedan2", "PolicePickup", "PoliceMinibus", "PoliceArmoured", "PoliceMotorbike"};

struct Measured {
    VehicleSpec spec;
    float topKmh = 0;      // fastest seen in 40 s flat out
    float to60 = -1;       // seconds from a standstill to 60 km/h
    float to100 = -1;
    float brake100 = -1;   // metres from 100 km/h to a stop
    float turn84 = 0;      // degrees turned in one second of full steering at 84 km/h
    float endKmh84 = 0;    // speed at the end of that second
    float upright = 1;     // the lowest the roof pointed up at any time (cos of the tilt)
};

float headingDegrees(Vec3 f) { return glm::degrees(std::atan2(f.x, f.z)); }

float turnedDegrees(Vec3 from, Vec3 to) {
    float d = std::fmod(std::fabs(headingDegrees(to) - headingDegrees(from)), 360.0f);
    return d > 180 ? 360 - d : d;
}

class Track : public VehicleFixture {
public:
    void TestBody() override {}
    using VehicleFixture::SetUp;
    using VehicleFixture::TearDown;

    Measured measure(const char* tmpl) {
        Measured m;
        VehicleController* car = place(tmpl);
        m.spec = car->spec();
        GameObject* obj = &car->gameObject();
        int frame = 0;
        seconds(40, [&] {
            car->setInput({1, 0, 0, 0});
            const float v = car->speedKmh();
            m.topKmh = std::max(m.topKmh, v);
            if (m.to60 < 0 && v >= 60) m.to60 = float(frame) / 60;
            if (m.to100 < 0 && v >= 100) m.to100 = float(frame) / 60;
            m.upright = std::min(m.upright, obj->up().y);
            ++frame;
        });

        car = place(tmpl);
        obj = &car->gameObject();
        for (int n = 0; car->speedKmh() < 100 && n < 60 * 30; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
        const Vec3 from = obj->position();
        for (int n = 0; car->speedKmh() > 0.5f && n < 60 * 30; ++n) drive(car, {0, 1, 0, 0}, 1.0f / 60);
        m.brake100 = glm::length(obj->position() - from);

        car = place(tmpl);
        obj = &car->gameObject();
        for (int n = 0; car->speedKmh() < 84 && n < 60 * 30; ++n) drive(car, {1, 0, 0, 0}, 1.0f / 60);
        const Vec3 before = obj->forward();
        seconds(1, [&] {
            car->setInput({car->speedKmh() < 84 ? 1.0f : 0.0f, 0, 1, 0});
            m.upright = std::min(m.upright, obj->up().y);
        });
        m.turn84 = turnedDegrees(before, obj->forward());
        m.endKmh84 = car->speedKmh();
        world.destroy(obj);
        frames(1);
        return m;
    }

private:
    GameObject* current_ = nullptr;
    VehicleController* place(const char* tmpl) {
        if (current_) world.destroy(current_);
        frames(1);
        current_ = spawn(tmpl, Vec3(0, 0.2f, -1900));
        settle();
        return current_->getComponent<VehicleController>();
    }
};

// Every vehicle is driven once; the tests read the same figures.
const std::map<std::string, Measured>& fleet() {
    static const std::map<std::string, Measured> measured = [] {
        std::map<std::string, Measured> out;
        for (const char* t : kFleetTemplates) {
            Track track;
            track.SetUp();
            out[t] = track.measure(t);
            track.TearDown();
        }
        std::printf("%-16s %5s %5s %5s %5s %6s | %6s %6s %6s %7s %6s\n", "vehicle", "speed", "accel", "hand", "brake",
                    "kg", "km/h", "0-60", "0-100", "brake", "turn84");
        for (const char* t : kFleetTemplates) {
            const Measured& m = out[t];
            std::printf("%-16s %5.2f %5.2f %5.2f %5.2f %6.0f | %6.1f %5.2fs %5.2fs %6.1fm %5.1f°\n", t,
                        double(m.spec.displayTopSpeed), double(m.spec.displayAcceleration),
                        double(m.spec.displayHandling), double(m.spec.displayBraking), double(m.spec.mass),
                        double(m.topKmh), double(m.to60), double(m.to100), double(m.brake100), double(m.turn84));
        }
        return out;
    }();
    return measured;
}

TEST(Fleet, EveryVehicleReachesItsTopSpeedStopsAndTurnsUpright) {
    for (const char* t : kFleetTemplates) {
        SCOPED_TRACE(t);
        const Measured& m = fleet().at(t);
        EXPECT_GT(m.topKmh, 0.95f * m.spec.topSpeedKmh);
        EXPECT_LT(m.topKmh, 1.03f * m.spec.topSpeedKmh);
        EXPECT_GT(m.to100, 0) << "never reached 100 km/h";
        // Within about what the braking figure promises: v^2 / 2a, plus the tyres' and the
        // suspension's give.
        const float ideal = (100 / 3.6f) * (100 / 3.6f) / (2 * m.spec.brakeDeceleration);
        EXPECT_GT(m.brake100, 0.8f * ideal);
        EXPECT_LT(m.brake100, 1.4f * ideal);
        EXPECT_GT(m.turn84, 10.0f) << "does not steer at speed";
        EXPECT_GT(m.endKmh84, 70.0f) << "full steering at speed should not scrub the speed away";
        EXPECT_GT(m.upright, 0.9f) << "leaned over or rolled";
    }
}

// Calm at speed: one second of full steering at 84 km/h turns a car by a few tens of degrees, not
// round a corner (it used to be about 46 for the patrol sedan).
TEST(Fleet, FullSteeringAtSpeedTurnsTheCarCalmly) {
    for (const char* t : kFleetTemplates) {
        SCOPED_TRACE(t);
        EXPECT_LT(fleet().at(t).turn84, 40.0f);
    }
}

// For each slider: a vehicle with a clearly higher figure does clearly better by its measure.
TEST(Fleet, TheSlidersReadAgainstTheDriving) {
    struct Slider {
        const char* what;
        float (*figure)(const Measured&);
        float (*better)(const Measured&); // higher is better
    };
    const Slider sliders[] = {
        {"top speed", [](const Measured& m) { return m.spec.displayTopSpeed; }, [](const Measured& m) { return m.topKmh; }},
        {"acceleration", [](const Measured& m) { return m.spec.displayAcceleration; },
         [](const Measured& m) { return -m.to60; }},
        {"handling", [](const Measured& m) { return m.spec.displayHandling; }, [](const Measured& m) { return m.turn84; }},
        {"braking", [](const Measured& m) { return m.spec.displayBraking; }, [](const Measured& m) { return -m.brake100; }},
    };
    for (const Slider& s : sliders)
        for (const char* a : kFleetTemplates)
            for (const char* b : kFleetTemplates) {
                const Measured &ma = fleet().at(a), &mb = fleet().at(b);
                if (s.figure(ma) < s.figure(mb) - 0.03f) {
                    EXPECT_LT(s.better(ma), s.better(mb)) << s.what << ": " << a << " " << s.figure(ma) << " against "
                                                          << b << " " << s.figure(mb);
                }
            }
}

TEST(Fleet, AClearlyHeavierVehicleHandlesWorse) {
    for (const char* a : kFleetTemplates)
        for (const char* b : kFleetTemplates) {
            const Measured &heavy = fleet().at(a), &light = fleet().at(b);
            if (heavy.spec.mass <= 1.25f * light.spec.mass) continue;
            EXPECT_LT(heavy.spec.displayHandling, light.spec.displayHandling) << a << " against " << b;
            EXPECT_LT(heavy.turn84, light.turn84) << a << " against " << b;
        }
}

} // namespace
} // namespace siren
