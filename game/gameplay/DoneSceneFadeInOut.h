#pragma once
// The full-screen fade of cut scenes. While its object is active it moves the image's colour each
// frame by a share of the remaining distance towards opaque black (toggleFade false) or towards
// clear (toggleFade true), in game time: a pause holds the fade where it is.
#include "engine/core/Component.h"

namespace siren {

class Image;

class DoneSceneFadeInOut : public Component {
public:
    float fadeSpeed = 4.0f;   // set by the controller for each fade
    float fadeSpeed2 = 0.01f; // the scene sets the value used in play
    Ref<GameObject> image;    // carries the Image whose colour is faded
    bool toggleFade = false;  // true: towards clear

    void awake() override;
    void update() override;

    void FadeToClear();
    void FadeToBlack();
    void StartScene();
    void EndScene();

    static void describe(Describe<DoneSceneFadeInOut>& d);

private:
    Image* imageComponent() const;
    float blendFactor() const;
};

} // namespace siren
