// Automation scripts: parsed, or refused with "FILE:LINE: ..." that is safe to print.
#include "engine/automation/ScriptParser.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(script) {
    siren::Script script;
    std::string error;
    if (siren::parseScript(input, "fuzz.script", script, error)) return;
    if (error.rfind("fuzz.script:", 0) != 0) siren::fuzz::fail("the error does not name the file: " + error);
    siren::fuzz::requirePrintable(error, "script error");
}
