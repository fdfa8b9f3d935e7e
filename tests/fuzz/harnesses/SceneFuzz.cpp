// Scene and template text: any bytes give a scene or one error naming the file; errors are printable.
#include "engine/scene/SceneLoader.h"
#include "game/GameTypes.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

void parseAs(std::string_view input, bool isTemplate) {
    static const bool registered = (siren::registerAllTypes(), true);
    (void)registered;
    const std::string file = isTemplate ? "templates/Fuzz.json" : "scenes/Fuzz.json";
    std::string error;
    auto data = siren::parseSceneText(input, file, SIREN_ASSETS, isTemplate, error);
    if (!data) {
        if (error.rfind(file + ": ", 0) != 0) siren::fuzz::fail("the error does not start with the file: " + error);
        siren::fuzz::requirePrintable(error, "scene error");
    } else if (isTemplate && data->roots.size() != 1) {
        siren::fuzz::fail("a template read as " + std::to_string(data->roots.size()) + " roots");
    }
}

} // namespace

SIREN_FUZZ_TARGET(scene) { parseAs(input, false); }
SIREN_FUZZ_TARGET(template) { parseAs(input, true); }
