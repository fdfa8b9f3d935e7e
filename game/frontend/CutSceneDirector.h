#pragma once
// The intro: the camera flies round a focus point (the police station) while the title shows, then
// the main menu opens. Confirm or back skips it.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace siren {

class CutSceneDirector : public Component {
public:
    Ref<GameObject> cameraObject;
    Ref<GameObject> focus;
    std::string focusLandmark = "Police Station"; // used when the scene has a city and no focus object
    Ref<Text> title;
    Ref<Text> subtitle;
    float duration = 12;
    float radius = 70;
    float height = 30;
    float startAngle = 200; // degrees round the focus
    float sweep = 140;
    std::string nextScene = "MainMenu";

    void start() override;
    void update() override;
    void skip();

    static void describe(Describe<CutSceneDirector>& d);

private:
    void place(float t);
    float elapsed_ = 0;
    bool leaving_ = false;
};

} // namespace siren
