// materials.json: good entries load, each bad one is one printable error; "default" always exists.
#include "app/render/MaterialLibrary.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(materials) {
    siren::MaterialLibrary library;
    std::vector<std::string> errors;
    const bool ok = library.loadText(std::string(input), "materials.json", errors);
    if (ok != errors.empty()) siren::fuzz::fail("the result and the error list disagree");
    for (const std::string& e : errors) siren::fuzz::requirePrintable(e, "material error");
    if (library.find("default") < 0) siren::fuzz::fail("the default material is gone");
}
