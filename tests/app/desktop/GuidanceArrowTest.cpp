// The guidance arrow over the player's vehicle in the real gameplay scene: for each pair of a
// vehicle heading and a bearing of the destination from it (ahead, left, right, behind, the
// diagonals) the arrow's heading on the ground points at the destination within 5 degrees, and
// the window (SDL's offscreen driver, where GL runs) shows it over the car, each case written as
// guidance-arrow-CASE.png in the folder named by SIREN_SHOT_DIR (a temporary one otherwise) to be
// looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/desktop/DesktopWindow.h"
#include "app/render/Screenshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/ModalPanel.h"
#include "game/GameRuntime.h"
#include "game/ProcessState.h"
#include "game/actors/LookAtTargetController.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"
#include "packages/vehicle/ChaseCamera.h"

namespace siren::test {
namespace {

struct ArrowCase {
    const char* name;
    float vehicleHeading; // degrees clockwise from +Z (north)
    float bearing;        // of the destination, degrees clockwise from the vehicle's heading
};

const ArrowCase kCases[] = {
    {"ahead", 0, 0},           {"left", 0, -90},           {"right", 0, 90},
    {"behind", 0, 180},        {"ahead-left", 90, -45},    {"ahead-right", 90, 45},
    {"behind-left", 270, -135}, {"behind-right", 180, 135}, {"behind-east", 90, 180},
};

Vec3 compass(float degrees) { return {std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees))}; }

float headingOf(Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }

float angleBetween(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

// Share of the frame's pixels in the arrow's own greens.
size_t arrowPixels(const std::vector<uint8_t>& rgba) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        if (g > 90 && g > r * 2 && g > b * 2) ++n;
    }
    return n;
}

TEST(GuidanceArrow, PointsAtTheDestinationInEveryHeadingAndShowsOverTheCar) {
    resetProcessState();
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 2;
    HeadlessPlatform platform;
    RuntimeOptions options;
    options.assetRoot = SIREN_ASSETS;
    options.dataDir = std::filesystem::temp_directory_path() / ("siren-arrow-" + std::to_string(::getpid()));
    options.firstScene = "GamePlay";
    options.seed = 1;
    const char* dir = std::getenv("SIREN_SHOT_DIR");
    std::filesystem::path shots = dir && *dir ? std::filesystem::path(dir) : options.dataDir / "shots";
    std::filesystem::create_directories(shots);

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DesktopWindow window;
    WindowOptions wo;
    wo.width = 640;
    wo.height = 360;
    wo.vsync = false;
    wo.assetRoot = SIREN_ASSETS;
    std::string error;
    const bool drawn = window.open(wo, error); // without GL only the headings are checked
    {
        GameRuntime runtime(platform, options);
        ASSERT_TRUE(runtime.start(error)) << error;
        World& world = runtime.world();
        for (int k = 0; k < 3; ++k) runtime.step(InputState{}, 1.0f / 60);
        for (ModalPanel* p : world.findObjectsOfType<ModalPanel>(true)) p->gameObject().setActive(false);
        if (GameObject* countdown = world.find("Countdown")) countdown->setActive(false); // its digits cover the arrow
        GamePlayManager& gpm = *world.findObjectOfType<GamePlayManager>();
        gpm.startGame();
        GameObject* car = gpm.player.get();
        ASSERT_NE(car, nullptr);
        GameObject* model = car->find("GuideArrow/ArrowModel");
        ASSERT_NE(model, nullptr) << "the arrow's model sits on a child of the object that turns";
        const Vec3 place = car->position();
        GameObject* target = world.createObject("ArrowTestTarget");
        auto* chase = gpm.carCam->getComponent<ChaseCamera>();
        for (const ArrowCase& c : kCases) {
            SCOPED_TRACE(c.name);
            car->setPositionAndRotation(place, lookRotation(compass(c.vehicleHeading)));
            target->setPosition(place + compass(c.vehicleHeading + c.bearing) * 80.0f);
            for (const Ref<GameObject>& a : gpm.arrow)
                if (GameObject* arrow = a.get()) arrow->getComponent<LookAtTargetController>()->Target = target->ref();
            chase->snap();
            for (int k = 0; k < 90; ++k) runtime.step(InputState{}, 1.0f / 60); // the arrow turns smoothly
            const Vec3 toTarget = target->position() - model->position();
            EXPECT_LT(angleBetween(headingOf(model->forward()), headingOf(toTarget)), 5.0f)
                << "arrow heading " << headingOf(model->forward()) << ", destination at " << headingOf(toTarget);
            if (!drawn) continue;
            window.drawFrame(world, true);
            std::vector<uint8_t> px;
            int w = 0, h = 0;
            ASSERT_TRUE(window.readFrame(px, w, h));
            // A flat arrow seen edge-on shows as a thin bar of a few hundred pixels at this size.
            EXPECT_GT(arrowPixels(px), size_t(w * h / 400)) << "the arrow should show over the car";
            std::string why;
            EXPECT_TRUE(writePng(shots / (std::string("guidance-arrow-") + c.name + ".png"), w, h, px, why)) << why;
        }
        runtime.quit();
    }
    window.close();
    if (!dir || !*dir) std::filesystem::remove_all(options.dataDir);
}

} // namespace
} // namespace siren::test
