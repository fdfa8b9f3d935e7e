#pragma once
// The traffic lights' cycle. Every junction runs the same cycle from its own start: the street
// along Z has green, then amber, then both streets stand at red for a moment, then the street
// along X takes its turn the same way. Traffic does not obey the lights (the traffic rules know
// nothing of them); they are the street's look.
//
// SignalLenses shows the cycle: one lit lens per traffic light (a small emissive disc in front
// of the lamp that is on), moved and recoloured when its light changes. The lights themselves
// are static and merged into the city's chunks with every lamp dark; the lit lenses are moving
// objects of one mesh, so all of them draw in one instanced call and glow.
#include <vector>

#include "engine/core/Component.h"

namespace siren {

enum class SignalColour { Red, Amber, Green };

struct SignalTiming {
    float green = 11.0f; // seconds
    float amber = 3.0f;
    float allRed = 1.5f; // both streets red between the turns
    float cycle() const { return 2 * (green + amber + allRed); }
};

// What a light on the street along Z (alongZ) or X shows `time` seconds into a junction's cycle
// that started `offset` seconds earlier than the clock's zero.
SignalColour signalColour(double time, float offset, bool alongZ, const SignalTiming& timing = {});

class MeshRenderer;

class SignalLenses : public Component {
public:
    struct Light {
        MeshRenderer* lens = nullptr; // a child of the light, owned with it
        float offset = 0;
        bool alongZ = true;
        int shown = -1; // the SignalColour shown, -1 before the first update
    };
    SignalTiming timing;

    void add(MeshRenderer& lens, float offset, bool alongZ) { lights_.push_back({&lens, offset, alongZ}); }
    size_t lights() const { return lights_.size(); }
    void update() override;

    // The lamps' centres in the light's model, metres above its foot, and how far the lit lens
    // stands in front of the dark one.
    static constexpr float kRedHeight = 4.10f, kAmberHeight = 3.76f, kGreenHeight = 3.42f, kLensFront = 0.175f;

private:
    std::vector<Light> lights_;
};

} // namespace siren
