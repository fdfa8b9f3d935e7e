#pragma once
// `dump FILE.json`: every object of the loaded scenes with its path, tag, active flags, world pose,
// the velocity of its body (when it has one) and each component's described fields as text.
#include <string>

namespace siren {

class World;
struct ScriptProviders;

std::string dumpWorldJson(World& world, const ScriptProviders& providers);
// False with `error` naming the file when it cannot be written.
bool writeWorldDump(World& world, const ScriptProviders& providers, const std::string& path, std::string& error);

} // namespace siren
