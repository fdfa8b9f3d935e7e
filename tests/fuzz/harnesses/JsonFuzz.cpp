// The JSON reader itself: what it accepts, written and read again, is the same value.
#include "engine/data/JsonReader.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(json) {
    using namespace siren;
    JsonValue value;
    JsonSyntaxError error;
    if (!parseJson(input, value, error)) {
        fuzz::requirePrintable(error.message(), "JSON error");
        if (error.byte > input.size()) fuzz::fail("the error lies past the end of the text");
        return;
    }
    for (int indent : {-1, 2}) {
        const std::string written = writeJson(value, indent);
        JsonValue again;
        if (!parseJson(written, again, error)) fuzz::fail("JSON we wrote does not read back: " + error.message());
        if (writeJson(again, indent) != written) fuzz::fail("a value changed through write and read");
    }
}
