// The free-mode pizza run's couriers: one at each pizza shop, with the box in both hands; he steps
// out to the kerb when the player pulls up and stands at the "stop" zone; his arms reach for the
// box wherever he is.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelAsset.h"
#include "game/actors/CourierHandOver.h"
#include "game/actors/PersonLook.h"
#include "game/actors/PizzaGuy.h"
#include "game/actors/WaitingCustomer.h"
#include "game/gameplay/GameplayFixture.h"

namespace siren::test {
namespace {

struct PizzaCourierTest : GameplayFixture {
    GameObject* player = nullptr;
    void SetUp() override {
        GameplayFixture::SetUp();
        world->addSystem<PhysicsSystem>();
        world->setAssetRoot(SIREN_ASSETS);
        player = world->createObject("PlayerCar");
        player->setTag("Player");
        player->setPosition(Vec3(0, 0, 1000));
    }
    // Where an arm of `courier` points, in world axes, as it is posed now.
    static Vec3 armPointing(GameObject& courier, const char* arm) {
        auto* mr = courier.getComponent<MeshRenderer>();
        Quat turn(1, 0, 0, 0);
        for (const PartOverride& o : mr->partOverrides())
            if (o.part == arm) turn = o.rotation;
        return courier.rotation() * (turn * Vec3(0, -1, 0));
    }
    // Where an arm's shoulder is, in world axes, from the model's rest pose.
    static Vec3 shoulder(GameObject& courier, const char* arm) {
        const ModelAsset* a = courier.getComponent<MeshRenderer>()->modelAsset();
        Mat4 m(1);
        for (int n = a->findNode(arm); n >= 0; n = a->nodes[size_t(n)].parent) m = a->nodes[size_t(n)].restMatrix() * m;
        return Vec3(courier.worldMatrix() * m[3]);
    }
    static float degreesBetween(Vec3 a, Vec3 b) {
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
    }
    static void expectHandsOnTheBox(GameObject& courier) {
        auto* guy = courier.getComponent<PizzaGuy>();
        for (auto [arm, target] : {std::pair{"Arm_L", guy->leftHandIK.get()}, std::pair{"Arm_R", guy->rightHandIK.get()}}) {
            ASSERT_NE(target, nullptr) << arm;
            EXPECT_LT(degreesBetween(armPointing(courier, arm), target->position() - shoulder(courier, arm)), 2.0f) << arm;
            EXPECT_GT(glm::dot(armPointing(courier, arm), courier.forward()), 0.5f) << arm << " reaches forward";
        }
    }
};

TEST(PersonLookReach, TurnsAHangingArmToPointAtItsGoal) {
    struct Case {
        Vec3 shoulder, goal;
    };
    const Case cases[] = {
        {{0, 1.4f, 0}, {0, 0.8f, 0}},        // straight down: no turn
        {{0, 1.4f, 0}, {0, 1.4f, 0.6f}},     // straight ahead
        {{0.2f, 1.4f, 0}, {0.2f, 1.0f, 0.4f}}, // forward and down
        {{0, 1.4f, 0}, {0, 2.0f, 0}},        // overhead
        {{-0.2f, 1.4f, 0}, {-0.6f, 1.2f, 0.1f}},
    };
    for (const Case& c : cases) {
        auto turn = PersonLook::reachFor(c.shoulder, c.goal);
        ASSERT_TRUE(turn.has_value());
        const Vec3 hand = *turn * Vec3(0, -1, 0);
        EXPECT_NEAR(glm::dot(hand, glm::normalize(c.goal - c.shoulder)), 1.0f, 1e-4f) << c.goal.x << " " << c.goal.y << " " << c.goal.z;
    }
    EXPECT_FALSE(PersonLook::reachFor(Vec3(1), Vec3(1)).has_value()) << "a goal at the shoulder";
}

TEST_F(PizzaCourierTest, EachPizzaShopHasACourierWhoStepsOutToTheKerbWithTheBox) {
    ASSERT_NE(world->instantiate("FreeModeContent", Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    frames(2);
    GameObject* markers = world->find("FreeModeContent/PizzaMarkers");
    ASSERT_NE(markers, nullptr);
    ASSERT_GE(markers->children().size(), 3u);
    struct Post {
        GameObject* marker;
        GameObject* courier;
        GameObject* stop;
        PizzaGuy* guy;
        Vec3 door;
    };
    std::vector<Post> posts;
    for (size_t i = 1; i <= markers->children().size(); ++i) {
        SCOPED_TRACE(i);
        const std::string marker = "FreeModeContent/PizzaMarkers/PizzaMarker" + std::to_string(i);
        GameObject* courier = world->find(marker + "/Courier" + std::to_string(i));
        ASSERT_NE(courier, nullptr);
        EXPECT_TRUE(courier->activeInHierarchy());
        auto* mr = courier->getComponent<MeshRenderer>();
        ASSERT_NE(mr, nullptr);
        EXPECT_EQ(mr->model, "person_courier");
        EXPECT_TRUE(mr->hasPart("Box"));
        auto* guy = courier->getComponent<PizzaGuy>();
        ASSERT_NE(guy, nullptr);
        ASSERT_NE(courier->getComponent<PersonLook>(), nullptr);
        GameObject* stop = world->find(marker + "/CourierStop" + std::to_string(i));
        ASSERT_NE(stop, nullptr);
        EXPECT_TRUE(stop->compareTag("stop"));
        posts.push_back({world->find(marker), courier, stop, guy, courier->position()});
    }
    // The player far away: each waits in his doorway with the box.
    frames(30);
    for (const Post& p : posts) {
        SCOPED_TRACE(p.courier->name());
        EXPECT_FALSE(p.guy->walking());
        EXPECT_LT(glm::distance(p.courier->position(), p.door), 1e-3f);
        expectHandsOnTheBox(*p.courier);
    }
    // The player comes down the street (no city here: the shops' markers share one spot): they
    // walk out towards the kerb, the box still in their hands...
    player->setPosition(posts[0].marker->position() - posts[0].marker->forward() * 20.0f);
    frames(20);
    for (const Post& p : posts) {
        SCOPED_TRACE(p.courier->name());
        EXPECT_TRUE(p.guy->walking());
        EXPECT_TRUE(p.courier->getComponent<Animator>()->getBool("walk"));
        expectHandsOnTheBox(*p.courier);
    }
    // ...and stand at the stop zone, and stay there.
    seconds(6);
    for (const Post& p : posts) {
        SCOPED_TRACE(p.courier->name());
        EXPECT_TRUE(p.guy->stopped());
        EXPECT_FALSE(p.guy->walking());
        EXPECT_FALSE(p.courier->getComponent<Animator>()->getBool("walk"));
        const Vec3 at = p.courier->position();
        EXPECT_GT(glm::distance(at, p.door), 1.5f);
        EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(p.stop->position().x, p.stop->position().z)), 1.2f);
    }
    std::vector<Vec3> stood;
    for (const Post& p : posts) stood.push_back(p.courier->position());
    seconds(2);
    for (size_t k = 0; k < posts.size(); ++k) {
        EXPECT_LT(glm::distance(posts[k].courier->position(), stood[k]), 1e-3f) << "he stays";
        expectHandsOnTheBox(*posts[k].courier);
        EXPECT_FALSE(posts[k].courier->getComponent<CourierHandOver>()->handedOver()) << "not while the car is off";
    }

    // The car pulls up beside him: while the pick-up is elsewhere, he keeps his box...
    auto boxShown = [](GameObject& courier) {
        for (const PartOverride& o : courier.getComponent<MeshRenderer>()->partOverrides())
            if (o.part == "Box") return o.visible;
        return true;
    };
    const Vec3 beside = posts[0].stop->position() + posts[0].marker->right() * -2.0f;
    player->setPosition(beside);
    frames(30);
    for (const Post& p : posts) EXPECT_FALSE(p.courier->getComponent<CourierHandOver>()->handedOver()) << p.courier->name();
    // ...when it is at his shop, the box is handed over and he waves; then his arms come down.
    GameObject* pickUp = world->instantiate("FreeDestination", posts[0].marker->position(), posts[0].marker->rotation());
    ASSERT_NE(pickUp, nullptr);
    pickUp->setActive(true);
    player->setPosition(beside - posts[0].marker->forward() * 12.0f);
    frames(2);
    for (int f = 0; f < 30; ++f) { // driving in at 24 m/s: too fast for a hand-over
        player->setPosition(player->position() + posts[0].marker->forward() * 0.4f);
        frames(1);
    }
    for (const Post& p : posts) EXPECT_FALSE(p.courier->getComponent<CourierHandOver>()->handedOver()) << p.courier->name();
    player->setPosition(beside);
    frames(10);
    for (const Post& p : posts) {
        SCOPED_TRACE(p.courier->name());
        EXPECT_TRUE(p.courier->getComponent<CourierHandOver>()->handedOver());
        EXPECT_FALSE(boxShown(*p.courier));
        EXPECT_TRUE(p.courier->getComponent<Animator>()->getBool("cheer"));
        EXPECT_GT(glm::dot(armPointing(*p.courier, "Arm_L"), Vec3(0, 1, 0)), 0.5f) << "an arm up to wave";
    }
    seconds(3);
    for (const Post& p : posts) EXPECT_FALSE(p.courier->getComponent<Animator>()->getBool("cheer")) << p.courier->name();

    // The car drives off: each is back in his doorway with the next box, and steps out again for
    // the next pick-up.
    player->setPosition(Vec3(0, 0, 1000));
    frames(2);
    for (const Post& p : posts) {
        SCOPED_TRACE(p.courier->name());
        EXPECT_LT(glm::distance(p.courier->position(), p.door), 1e-3f);
        EXPECT_TRUE(boxShown(*p.courier));
        EXPECT_FALSE(p.guy->stopped());
        EXPECT_FALSE(p.guy->walking());
        expectHandsOnTheBox(*p.courier);
    }
    player->setPosition(posts[0].marker->position() - posts[0].marker->forward() * 20.0f);
    seconds(6);
    for (const Post& p : posts) {
        EXPECT_TRUE(p.guy->stopped()) << p.courier->name();
        EXPECT_GT(glm::distance(p.courier->position(), p.door), 1.5f) << p.courier->name();
    }
}

// At each delivery address a customer waits at the door, and waves the car in while the delivery
// is to that address and the car is near, and thanks it once it has delivered.
TEST_F(PizzaCourierTest, TheCustomerWavesTheCarInWhileTheDeliveryIsToTheirDoor) {
    ASSERT_NE(world->instantiate("FreeModeContent", Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    GameObject* markers = world->find("FreeModeContent/DeliveryMarkers");
    ASSERT_NE(markers, nullptr);
    std::vector<GameObject*> customers;
    for (size_t i = 1; i <= markers->children().size(); ++i) {
        GameObject* c = world->find("FreeModeContent/DeliveryMarkers/DeliveryMarker" + std::to_string(i) + "/Customer" +
                                    std::to_string(i));
        ASSERT_NE(c, nullptr) << i;
        ASSERT_NE(c->getComponent<WaitingCustomer>(), nullptr);
        EXPECT_NE(c->getComponent<MeshRenderer>()->model.rfind("person_", 0), std::string::npos);
        customers.push_back(c);
    }
    ASSERT_GE(customers.size(), 3u);
    auto waving = [&](GameObject& c) { return c.getComponent<Animator>()->getBool("cheer"); };
    // (No city here: the addresses share one spot.) The car near, the delivery elsewhere: waiting.
    player->setPosition(markers->children()[0]->position() + Vec3(0, 0, 20));
    frames(5);
    for (GameObject* c : customers) EXPECT_FALSE(waving(*c)) << c->name();
    // The delivery to this door: the car far, then near.
    GameObject* delivery = world->instantiate("FreeDestination", markers->children()[0]->position(), Quat(1, 0, 0, 0));
    ASSERT_NE(delivery, nullptr);
    delivery->setActive(true);
    player->setPosition(Vec3(0, 0, 1000));
    frames(5);
    for (GameObject* c : customers) EXPECT_FALSE(waving(*c)) << c->name();
    player->setPosition(markers->children()[0]->position() + Vec3(0, 0, 20));
    frames(5);
    for (GameObject* c : customers) {
        EXPECT_TRUE(waving(*c)) << c->name();
        EXPECT_GT(glm::dot(armPointing(*c, "Arm_R"), Vec3(0, 1, 0)), 0.5f) << c->name() << ": an arm up";
    }
    // Delivered (the destination gone): a wave of thanks, then waiting again.
    delivery->setActive(false);
    seconds(1);
    for (GameObject* c : customers) EXPECT_TRUE(waving(*c)) << c->name();
    seconds(2.5f);
    for (GameObject* c : customers) EXPECT_FALSE(waving(*c)) << c->name();
}

TEST_F(PizzaCourierTest, ACourierWithNoStopZoneAheadStandsAfterHisWalkLimit) {
    GameObject* courier = world->instantiate("PizzaCourier", Vec3(0, 0, 500), Quat(1, 0, 0, 0));
    ASSERT_NE(courier, nullptr);
    auto* guy = courier->getComponent<PizzaGuy>();
    guy->setOffWithin = 0;
    LogCapture log;
    seconds(guy->walkLimit / guy->walkSpeed + 2);
    EXPECT_TRUE(guy->stopped());
    EXPECT_NEAR(glm::distance(courier->position(), Vec3(0, 0, 500)), guy->walkLimit, 0.1f);
    EXPECT_TRUE(log.contains("without reaching a \"stop\" zone"));
    // Without hand targets his arms hang and swing as anyone's.
    EXPECT_LT(degreesBetween(armPointing(*courier, "Arm_L"), Vec3(0, -1, 0)), 1.0f);
}

} // namespace
} // namespace siren::test
