/*
 * Swaps material names in the renderer's list according to GameConstants::activeCharacter, at
 * start for the bike, heli and wheel flags. Those three go through replaceEntry, which changes one
 * entry; loadMaterial is a separate call for a skinned mesh and changes up to five.
 */
#include "game/actors/LoadPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameConstants.h"

namespace siren {

void LoadPlayer::start() {
    Log::debug("Start:character: " + std::to_string(GameConstants::activeCharacter));
    // The first flag set wins, and with none set nothing is painted.
    if (isBike) loadBike();
    else if (isHeli) loadHeli();
    else if (isWheel) loadWheel();
}

void LoadPlayer::replaceEntry(size_t entry) {
    auto* r = gameObject().getComponent<MeshRenderer>();
    int index = GameConstants::activeCharacter - 1;
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    if (!r || index < 0 || size_t(index) >= materialToRender0.size()) return;
    std::vector<std::string> list = r->materials; // read as a copy, written back whole
    if (entry >= list.size()) return;
    // With activeCharacter 3 and entry 1, materialToRender0[2] goes to list[1].
    list[entry] = materialToRender0[size_t(index)];
    r->materials = std::move(list);
}

void LoadPlayer::loadMaterial() {
    auto* r = gameObject().getComponent<SkinnedMeshRenderer>();
    int index = GameConstants::activeCharacter - 1;
    if (!r || index < 0) return;
    const std::vector<std::string>* arrays[5] = {&materialToRender0, &materialToRender1, &materialToRender2,
                                                 &materialToRender3, &materialToRender4};
    std::vector<std::string> list = r->materials;
    // List entry k takes its name from array k: with activeCharacter 2, list[0] gets
    // materialToRender0[1] and list[1] gets materialToRender1[1]. An array too short for the index
    // leaves its entry as it was.
    for (size_t k = 0; k < 5 && k < list.size(); ++k)
        if (size_t(index) < arrays[k]->size()) list[k] = (*arrays[k])[size_t(index)];
    r->materials = std::move(list);
}

void LoadPlayer::describe(Describe<LoadPlayer>& d) {
    d.field("isBike", &LoadPlayer::isBike)
        .field("isHeli", &LoadPlayer::isHeli)
        .field("isWheel", &LoadPlayer::isWheel)
        .field("materialToRender0", &LoadPlayer::materialToRender0)
        .field("materialToRender1", &LoadPlayer::materialToRender1)
        .field("materialToRender2", &LoadPlayer::materialToRender2)
        .field("materialToRender3", &LoadPlayer::materialToRender3)
        .field("materialToRender4", &LoadPlayer::materialToRender4)
        .op("loadWheel", &LoadPlayer::loadWheel)
        .op("loadBike", &LoadPlayer::loadBike)
        .op("loadHeli", &LoadPlayer::loadHeli)
        .op("loadMaterial", &LoadPlayer::loadMaterial);
}

} // namespace siren
