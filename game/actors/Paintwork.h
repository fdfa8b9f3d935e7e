#pragma once
// One colour of a model file's material chosen per object: one of `colours`, picked at random
// when the object appears, on `material` ("paint" for a car's paintwork; "skin", "shirt", ... for
// a person, one Paintwork each) of every MeshRenderer of the object, so that one model shows in
// many colours. Without colours the model keeps its own.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class Paintwork final : public Component {
public:
    std::vector<Color> colours;
    std::string material = "paint";

    void start() override;
    // The colour picked (the first frame on), or null before or without colours.
    const Color* chosen() const { return picked_ >= 0 ? &colours[size_t(picked_)] : nullptr; }

    static void describe(Describe<Paintwork>& d);

private:
    int picked_ = -1;
};

} // namespace siren
