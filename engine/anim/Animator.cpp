/*
 * Reads the parameters by name: one that was never set gives false, 0 or 0.0f, and looking it up
 * with find adds no entry.
 */
#include "engine/anim/Animator.h"

namespace siren {

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

int Animator::getInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

} // namespace siren
