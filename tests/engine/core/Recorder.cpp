/*
 * Registers the engine's types and then Recorder, once however many tests ask for it.
 */
#include "engine/core/Recorder.h"

#include <mutex>

#include "engine/EngineTypes.h"

namespace siren::test {

void registerTestTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerEngineTypes();
        TypeRegistry::add<Recorder>("Recorder");
    });
}

} // namespace siren::test
