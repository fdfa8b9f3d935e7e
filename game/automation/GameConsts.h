#pragma once
// The game's shared in-memory values by name, for the automation's `set const` / `expect const`.
namespace siren {

class ConstRegistry;

void registerGameConsts(ConstRegistry& registry);

} // namespace siren
