#pragma once
// A distance marker: turns toward its target and shows the metres left (nearest integer, halves
// to even) followed by " M"; within 5 m it keeps its last orientation and text.
#include <string>

#include "engine/ui/Text.h"
#include "engine/core/Component.h"

namespace siren {

class MyLookAt : public Component {
public:
    Ref<GameObject> target;
    float distance = 0;
    Ref<Text> distTxt;

    void lateUpdate() override;
    // The distance text: metres to the nearest integer (halves to even) followed by " M".
    static std::string distanceText(float metres);

    static void describe(Describe<MyLookAt>& d);
};

} // namespace siren
