// The ad layer's component types.
#include "engine/core/TypeInfo.h"
#include "game/ads/MobAdsNetwork.h"

namespace siren {

void registerAdTypes() {
    TypeRegistry::add<MobAdsNetwork>("MobAdsNetwork");
}

} // namespace siren
