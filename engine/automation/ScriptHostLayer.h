#pragma once
// Something a program puts between the script runner and its own ScriptHost, to do more with every
// frame of the run (record its sound, say) without the runner or the game knowing.
#include <string>

namespace siren {

class ScriptHost;

class ScriptHostLayer {
public:
    virtual ~ScriptHostLayer() = default;
    // Called once, before the game starts: the host the runner will drive, built over `inner`.
    // Null with `error` when the layer cannot work; the run then does not start.
    virtual ScriptHost* wrap(ScriptHost& inner, std::string& error) = 0;
    // Called once after the run. False with `error` makes a passing run fail.
    virtual bool finish(std::string& error) = 0;
};

} // namespace siren
