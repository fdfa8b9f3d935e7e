/*
 * Fades an image between clear and opaque black, one blend step per update. toggleFade picks the
 * direction: StartScene clears and finally disables the image, EndScene enables it and darkens.
 * The colour itself carries the state, so a fade reversed halfway goes on from the shade it has
 * reached.
 */
#include "game/gameplay/DoneSceneFadeInOut.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace siren {

void DoneSceneFadeInOut::describe(Describe<DoneSceneFadeInOut>& d) {
    d.field("fadeSpeed", &DoneSceneFadeInOut::fadeSpeed)
        .field("fadeSpeed2", &DoneSceneFadeInOut::fadeSpeed2)
        .field("image", &DoneSceneFadeInOut::image)
        .field("toggleFade", &DoneSceneFadeInOut::toggleFade)
        .op("FadeToClear", &DoneSceneFadeInOut::FadeToClear)
        .op("FadeToBlack", &DoneSceneFadeInOut::FadeToBlack)
        .op("StartScene", &DoneSceneFadeInOut::StartScene)
        .op("EndScene", &DoneSceneFadeInOut::EndScene);
}

Image* DoneSceneFadeInOut::imageComponent() const {
    GameObject* o = image.get();
    return o ? o->getComponent<Image>() : nullptr;
}

float DoneSceneFadeInOut::blendFactor() const {
    // With fadeSpeed 4, a frame of 0.02 s and fadeSpeed2 1 the share is 0.08. The clamp keeps a
    // long frame from overshooting the target colour.
    return std::clamp(fadeSpeed * world().time().deltaTime * fadeSpeed2, 0.0f, 1.0f);
}

void DoneSceneFadeInOut::awake() {
    if (Image* img = imageComponent()) img->color.a = 0;
}

void DoneSceneFadeInOut::update() {
    if (toggleFade)
        StartScene();
    else
        EndScene();
}

void DoneSceneFadeInOut::EndScene() {
    if (Image* img = imageComponent()) img->setEnabled(true);
    FadeToBlack();
}

void DoneSceneFadeInOut::StartScene() {
    FadeToClear();
    Image* img = imageComponent();
    // Each step covers a share below 1 of what is left, so the alpha would approach zero without
    // reaching it; at 0.05 it is snapped to clear and the image switched off.
    if (img && img->color.a <= 0.05f) {
        img->color = Color{0, 0, 0, 0};
        img->setEnabled(false);
    }
}

void DoneSceneFadeInOut::FadeToBlack() {
    if (Image* img = imageComponent()) img->color = lerpColor(img->color, Color{0, 0, 0, 1}, blendFactor());
}

void DoneSceneFadeInOut::FadeToClear() {
    if (GameObject* o = image.get()) o->setActive(true);
    if (Image* img = imageComponent()) img->color = lerpColor(img->color, Color{0, 0, 0, 0}, blendFactor());
}

} // namespace siren
