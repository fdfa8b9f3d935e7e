#pragma once
// The intro: a police car, lights flashing and siren wailing, chases a car through the city streets
// (along the lanes from the police station towards `chaseTo`), seen in three shots: close behind
// the police car, from the roadside as the two race past, and from a crane rising over them while
// the title shows; then the main menu opens. Confirm or back skips it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace siren {

class CutSceneDirector : public Component {
public:
    Ref<GameObject> cameraObject;
    Ref<GameObject> chaser; // the police car
    Ref<GameObject> runner; // the car it chases
    std::string focusLandmark = "Police Station"; // where the chase starts
    std::string chaseTo = "City Prison";
    Ref<Text> title;
    Ref<Text> subtitle;
    float duration = 12;
    float speed = 15;       // metres a second, both cars
    float lead = 16;        // metres the runner is ahead
    float titleFrom = 7.5f; // seconds: the title fades in for the last shot
    std::string nextScene = "MainMenu";

    void start() override;
    void update() override;
    void skip();

    // The shot showing at `t` seconds: 0 behind the police car, 1 roadside, 2 crane.
    int shotAt(float t) const;
    const std::vector<Vec3>& route() const { return route_; }

    static void describe(Describe<CutSceneDirector>& d);

private:
    void planRoute();
    Vec3 pointAt(float d, Vec3& dir) const;
    void place(float t);
    std::vector<Vec3> route_;
    float elapsed_ = 0;
    bool leaving_ = false;
};

} // namespace siren
