#pragma once
// Fuzz harnesses: one per loader, each a function that takes any bytes as a file's text, must never
// crash, hang or trip a sanitizer, and checks a property of what it read where one exists. The same
// harnesses run under libFuzzer (scripts/fuzz) and in the replay of every corpus and reproducer
// (siren-fuzz-replay, part of the test suite).
//
// Adding one is a file in tests/fuzz/harnesses/:
//   SIREN_FUZZ_TARGET(gltf) {
//       std::string error;
//       if (auto model = parseGltf(input, "fuzz.glb", error)) { ...property... }
//   }
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace siren::fuzz {

using Harness = void (*)(std::string_view input);

struct Target {
    std::string name;
    Harness run;
};

// Every harness, by name, in name order.
const std::vector<Target>& targets();
const Target* findTarget(std::string_view name);
bool registerTarget(const char* name, Harness run);

// The property `what` does not hold for this input: report it and abort, as a crash would.
[[noreturn]] void fail(const std::string& what);
// Messages shown to players and maintainers: no raw control characters, whatever the input held.
void requirePrintable(std::string_view message, std::string_view whose);

// An empty folder of this process's own (in memory where /dev/shm exists), emptied on every call.
const std::filesystem::path& freshScratchFolder();
void writeFile(const std::filesystem::path& file, std::string_view bytes);
std::string readFile(const std::filesystem::path& file);

// The loaders log each problem they find; a fuzzing run drops those lines.
void dropLogLines();
// What the replay prints when a harness fails: the input being run.
void setCurrentInput(std::string description);

} // namespace siren::fuzz

#define SIREN_FUZZ_TARGET(NAME)                                                                              \
    static void sirenFuzzHarness_##NAME(std::string_view input);                                             \
    [[maybe_unused]] static const bool sirenFuzzRegistered_##NAME =                                          \
        ::siren::fuzz::registerTarget(#NAME, sirenFuzzHarness_##NAME);                                       \
    static void sirenFuzzHarness_##NAME(std::string_view input)
