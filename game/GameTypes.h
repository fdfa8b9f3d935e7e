#pragma once

namespace siren {

// Registers the game's component types by name.
void registerGameTypes();

// Registers every layer's types: engine, packages and game.
void registerAllTypes();

} // namespace siren
