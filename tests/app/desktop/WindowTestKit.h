#pragma once
// What the tests of the real window share: a small window's and a game's options on a temporary
// folder, and objects placed in a world to draw. (The video driver: tests/engine/platform/EnvGuard.h.)
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/desktop/DesktopApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIRect.h"
#include "game/GameRuntime.h"

namespace siren::test {

// A game on a fresh temporary folder `name`-PID and a 320 x 180 window without vsync, its
// settings in that folder too.
inline void smallWindowOptions(const std::string& name, RuntimeOptions& ro, DesktopOptions& options) {
    ro.assetRoot = SIREN_ASSETS;
    ro.soundsFolder = SIREN_SOUNDS;
    ro.dataDir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    options.window.width = 320;
    options.window.height = 180;
    options.window.vsync = false;
    options.window.assetRoot = SIREN_ASSETS;
    options.dataDir = ro.dataDir;
    options.configDir = ro.dataDir.string();
}

// A model drawn with `material` (and glass and chrome for its other slots).
inline MeshRenderer* placeModel(World& world, const char* name, const char* model, const char* material, Vec3 at,
                                Vec3 scale) {
    GameObject* o = world.createObject(name);
    o->setPosition(at);
    o->setLocalScale(scale);
    auto* m = o->addComponent<MeshRenderer>();
    m->model = model;
    m->materials = {material, "glass", "chrome"};
    return m;
}

// A UI element of `size` with its top left corner at `offset` in its parent.
inline GameObject* placeUi(World& world, const char* name, GameObject* parent, Vec2 offset, Vec2 size) {
    GameObject* o = world.createObject(name, parent);
    auto* r = o->addComponent<UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->offset = offset;
    r->size = size;
    return o;
}

} // namespace siren::test
