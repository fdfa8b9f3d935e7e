/*
 * Tests build objects with box(), attach a ContactLog with listen(), advance the World with step()
 * and then compare the fixture's log. All listeners write to that one log, so its order is the
 * order of dispatch across objects. A listener's hook can change the World in the middle of a
 * dispatch.
 */
#pragma once
// A World with the physics bridge, a few builders for bodies and colliders, and a component that
// writes every contact call into a log ("receiver:enter:other").
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace siren::physics_test {

class ContactLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(const std::string& kind, Collider& other)> hook; // runs after logging
    std::vector<Collision> collisions;

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(Collision& c) override {
        // Stored before the hook runs, so a hook can already read the latest entry.
        collisions.push_back(c);
        note("hit", *c.collider);
    }

private:
    void note(const std::string& kind, Collider& other) {
        if (log) log->push_back(gameObject().name() + ":" + kind + ":" + other.gameObject().name());
        if (hook) hook(kind, other);
    }
};

enum class Kind { Static, Dynamic, Kinematic };

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    // Declared after world, because members are initialised in order and this one needs the World
    // to exist.
    PhysicsSystem* physics = world.addSystem<PhysicsSystem>();
    std::vector<std::string> log;

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.frame(InputState{}, 1.0f / 60.0f);
    }

    // With a parent, pos is local to it; otherwise it is a world position. Kind::Static means no
    // Rigidbody at all, so a static child becomes part of its parent's body.
    GameObject* box(const std::string& name, Vec3 pos, Vec3 size, Kind kind, bool trigger = false,
                    GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        if (parent) o->setLocalPosition(pos);
        else o->setPosition(pos);
        if (kind != Kind::Static) {
            auto* rb = o->addComponent<Rigidbody>();
            rb->isKinematic = kind == Kind::Kinematic;
        }
        auto* c = o->addComponent<BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }

    ContactLog* listen(GameObject* o) {
        auto* l = o->addComponent<ContactLog>();
        // Without this pointer the component would still run its hook and keep collisions, but
        // write no lines.
        l->log = &log;
        return l;
    }
};

} // namespace siren::physics_test
