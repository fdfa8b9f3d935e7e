#pragma once
// Small steps the front-end scenes share: the click sound, showing and hiding by reference.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace siren::menu {

inline void click(const Ref<AudioSource>& sound) {
    if (AudioSource* s = sound.get()) s->play();
}
inline void show(const Ref<GameObject>& o, bool visible = true) {
    if (GameObject* g = o.get()) g->setActive(visible);
}
inline void hide(const Ref<GameObject>& o) { show(o, false); }

} // namespace siren::menu
