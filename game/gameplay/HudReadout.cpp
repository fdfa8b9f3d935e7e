/*
 * Rewrites both HUD lines in the late update, the speed from the player's Rigidbody and the coins
 * from the stored preferences; a text that is not set is skipped.
 */
#include "game/gameplay/HudReadout.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/core/StoredValues.h"
#include "game/gameplay/GamePlayManager.h"

namespace siren {

void HudReadout::describe(Describe<HudReadout>& d) {
    d.field("gpm", &HudReadout::gpm).field("speedText", &HudReadout::speedText).field("coinText", &HudReadout::coinText);
}

void HudReadout::lateUpdate() {
    if (Text* t = speedText.get()) {
        // Stays 0 without a manager, a player or a Rigidbody, so the line still reads "0 km/h". A
        // speed of 10 m/s shows as 36.
        float kmh = 0;
        GamePlayManager* g = gpm.get();
        if (GameObject* p = g ? g->player.get() : nullptr)
            if (auto* body = p->getComponent<Rigidbody>()) kmh = glm::length(body->velocity()) * 3.6f;
        t->text = std::to_string(int(std::lround(kmh))) + " km/h";
    }
    if (Text* t = coinText.get())
        if (const PreferenceStore* prefs = world().prefs()) t->text = std::to_string(stored::currency(*prefs));
}

} // namespace siren
