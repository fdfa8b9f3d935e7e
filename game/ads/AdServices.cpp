/*
 * Finds the current World's ad objects afresh on each call; the AdSystem owns the network and
 * analytics, so don't keep those pointers beyond its life.
 */
#include "game/ads/AdServices.h"

#include "engine/core/World.h"
#include "game/ads/AdSystem.h"
#include "game/ads/MobAdsNetwork.h"

namespace siren {

namespace {
AdSystem* currentSystem() {
    World* world = World::current();
    return world ? world->system<AdSystem>() : nullptr;
}
} // namespace

HouseAdNetwork* AdServices::network() {
    AdSystem* s = currentSystem();
    return s ? &s->network() : nullptr;
}

JsonLinesAnalytics* AdServices::analytics() {
    AdSystem* s = currentSystem();
    return s ? &s->analytics() : nullptr;
}

// Asks the wrapper class itself, not the World's AdSystem.
MobAdsNetwork* AdServices::wrapper() { return MobAdsNetwork::instance(); }

} // namespace siren
