#pragma once

namespace siren {

// Registers the component types of our packages (vehicle, paths, motion) by name.
void registerPackageTypes();

} // namespace siren
