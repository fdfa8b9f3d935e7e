/*
 * Holds the values that callers set and hands them back; nothing here advances an animation. Each
 * parameter kind has its own map, so one name can hold a bool, an integer and a float side by
 * side.
 */
#pragma once
// Animation controller model: named bool/integer/float parameters and hand/foot IK goals. The game
// sets parameters; the desktop renderer poses the character from them.
#include <array>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

// Count is not a goal but the size of goals_, so new goals go before it and it must not be passed
// to the IK methods.
enum class IKGoal { LeftHand, RightHand, LeftFoot, RightFoot, Count };

class Animator final : public Component {
public:
    struct Goal {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };

    std::string controller; // which animation set the renderer uses ("person", "car", ...)
    // Separate from a float parameter named "speed": poseFromAnimator multiplies the stride rate
    // by this field and tests the parameter to decide whether the person walks.
    float speed = 1;

    void setBool(const std::string& name, bool v) { bools_[name] = v; }
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int v) { ints_[name] = v; }
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float v) { floats_[name] = v; }
    float getFloat(const std::string& name) const;
    const std::map<std::string, bool>& bools() const { return bools_; }
    const std::map<std::string, int>& integers() const { return ints_; }

    void setIKPosition(IKGoal g, Vec3 p) { goals_[size_t(g)].position = p; }
    void setIKRotation(IKGoal g, Quat q) { goals_[size_t(g)].rotation = q; }
    // Weights start at 0 and are set apart from the position and rotation, so setting a target
    // leaves its weight unchanged.
    void setIKPositionWeight(IKGoal g, float w) { goals_[size_t(g)].positionWeight = w; }
    void setIKRotationWeight(IKGoal g, float w) { goals_[size_t(g)].rotationWeight = w; }
    const Goal& goal(IKGoal g) const { return goals_[size_t(g)]; }

    static void describe(Describe<Animator>& d) { d.field("controller", &Animator::controller).field("speed", &Animator::speed); }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::array<Goal, size_t(IKGoal::Count)> goals_{};
};

} // namespace siren
