// The intro's chase: both cars on the route with the runner ahead, three shots in turn, the title
// only in the last.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/frontend/CutSceneDirector.h"
#include "tests/game/gameplay/GameplayFixture.h"

namespace siren::test {
namespace {

TEST_F(GameplayFixture, TheIntroChasesThroughThreeShotsAndShowsTheTitleInTheLast) {
    GameObject* cam = world->createObject("IntroCamera");
    cam->addComponent<Camera>();
    GameObject* cop = world->createObject("IntroPoliceCar");
    GameObject* runner = world->createObject("IntroRunner");
    GameObject* titleObject = world->createObject("Title");
    Text* title = titleObject->addComponent<Text>();
    auto* director = world->createObject("Director")->addComponent<CutSceneDirector>();
    director->cameraObject = cam->ref();
    director->chaser = cop->ref();
    director->runner = runner->ref();
    director->title = Ref<Text>(title);
    frames(1);
    // No city here: straight on from the origin.
    ASSERT_GE(director->route().size(), 2u);
    struct Shot {
        float at;
        int shot;
    };
    for (const Shot& s : {Shot{0.5f, 0}, Shot{3.9f, 0}, Shot{4.1f, 1}, Shot{7.9f, 1}, Shot{8.1f, 2}, Shot{11.9f, 2}})
        EXPECT_EQ(director->shotAt(s.at), s.shot) << s.at;
    seconds(2);
    const float along = glm::length(cop->position() - director->route().front());
    EXPECT_NEAR(along, director->speed * (2 + 1.0f / 60), 0.5f);
    EXPECT_NEAR(glm::length(runner->position() - cop->position()), director->lead, 0.1f);
    EXPECT_GT(glm::dot(cop->forward(), runner->position() - cop->position()), 0) << "the police car faces the runner";
    EXPECT_LT(glm::length(cam->position() - cop->position()), 10) << "first shot: close behind";
    EXPECT_EQ(title->color.a, 0) << "no title yet";
    seconds(3); // 5 s: roadside
    const Vec3 roadside = cam->position();
    seconds(1);
    EXPECT_LT(glm::length(cam->position() - roadside), 1e-3f) << "the roadside camera stands";
    seconds(3.5f); // 9.5 s: the crane and the title
    EXPECT_GT(cam->position().y, cop->position().y + 5);
    EXPECT_GT(title->color.a, 0.9f);
}

} // namespace
} // namespace siren::test
