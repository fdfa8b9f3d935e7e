// The city's component types.
#include "engine/core/TypeInfo.h"
#include "game/city/CityBuilder.h"

namespace siren {

void registerCityTypes() { TypeRegistry::add<CityBuilder>("CityBuilder"); }

} // namespace siren
