#pragma once

namespace siren {

// Registers the engine's component types by name (scene files, bindings, scripts).
void registerEngineTypes();

} // namespace siren
