#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace siren {

// Paints a part of the player's vehicle with the material of the vehicle chosen in the selection.
// A missing entry (material list or vehicle) keeps the renderer's own material.
class LoadPlayer : public Component {
public:
    bool isBike = false;  // material list entry 1
    bool isHeli = false;  // entry 0
    bool isWheel = false; // entry 2
    std::vector<std::string> materialToRender0, materialToRender1, materialToRender2, materialToRender3,
        materialToRender4; // entry activeCharacter-1 of each is used

    void start() override;
    void loadWheel() { replaceEntry(2); }
    void loadBike() { replaceEntry(1); }
    void loadHeli() { replaceEntry(0); }
    void loadMaterial();

    static void describe(Describe<LoadPlayer>& d);

private:
    void replaceEntry(size_t entry);
};

} // namespace siren
