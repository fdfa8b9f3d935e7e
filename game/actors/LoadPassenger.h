#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace siren {

// Inside a cut-scene object: shows the model of the passenger picked up (activePassenger).
class LoadPassenger : public Component {
public:
    std::vector<Ref<GameObject>> passenger; // models of passengers 1, 2 and 3

    void onEnable() override;

    static void describe(Describe<LoadPassenger>& d) { d.field("passenger", &LoadPassenger::passenger); }
};

} // namespace siren
