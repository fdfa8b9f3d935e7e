// The ad layer's component types.
#include "engine/core/TypeInfo.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/frontend/PrivacyPolicy.h"

namespace siren {

void registerAdTypes() {
    TypeRegistry::add<MobAdsNetwork>("MobAdsNetwork");
    TypeRegistry::add<PrivacyPolicy>("PrivacyPolicy");
}

} // namespace siren
