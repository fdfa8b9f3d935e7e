// The libFuzzer entry of the harnesses; scripts/fuzz names the harness in SIREN_FUZZ_TARGET.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/fuzz/FuzzTarget.h"

namespace {
siren::fuzz::Harness gHarness = nullptr;
}

// libFuzzer calls this once before the first input, so gHarness is set by the time
// LLVMFuzzerTestOneInput() calls it unchecked. An unset or unknown name exits with 2 after listing
// the choices.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* name = std::getenv("SIREN_FUZZ_TARGET");
    if (name && std::string_view(name) == "--list") {
        for (const auto& t : siren::fuzz::targets()) std::printf("%s\n", t.name.c_str());
        std::exit(0);
    }
    const siren::fuzz::Target* target = name ? siren::fuzz::findTarget(name) : nullptr;
    if (!target) {
        std::fprintf(stderr, "siren-fuzz: set SIREN_FUZZ_TARGET to one of:");
        for (const auto& t : siren::fuzz::targets()) std::fprintf(stderr, " %s", t.name.c_str());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    gHarness = target->run;
    siren::fuzz::dropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes have no terminating zero; the view's size is their only bound, so a harness must
    // not treat input.data() as a C string.
    gHarness(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
