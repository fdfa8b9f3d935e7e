/*
 * Keeps the list of fuzz harnesses that the drivers print, search or walk, and gives harnesses
 * their checks and file helpers. Harnesses add themselves during static initialisation through
 * SIREN_FUZZ_TARGET, so the list is filled before a driver picks from it. A broken property ends
 * in fail(), which names the input last given to setCurrentInput() and aborts.
 */
#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "engine/core/Log.h"

namespace siren::fuzz {

namespace {

// A function-local static, because registration runs from static initialisers in other source
// files, whose order is not fixed; a plain global might not be built yet.
std::vector<Target>& registry() {
    static std::vector<Target> all;
    return all;
}

std::string& currentInput() {
    static std::string input;
    return input;
}

} // namespace

// Sorting moves entries, so a pointer from findTarget() holds only until the next registration.
// The result exists to initialise the macro's static bool.
bool registerTarget(const char* name, Harness run) {
    auto& all = registry();
    all.push_back({name, run});
    std::sort(all.begin(), all.end(), [](const Target& a, const Target& b) { return a.name < b.name; });
    return true;
}

const std::vector<Target>& targets() { return registry(); }

const Target* findTarget(std::string_view name) {
    for (const Target& t : registry())
        if (t.name == name) return &t;
    return nullptr;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: property broken%s%s: %s\n", currentInput().empty() ? "" : " by ",
                 currentInput().c_str(), what.c_str());
    std::fflush(stderr);
    std::abort();
}

void requirePrintable(std::string_view message, std::string_view whose) {
    // Read as unsigned, since a signed char would make UTF-8 bytes from 0x80 up negative and so
    // below 0x20. Newline and tab are refused too.
    for (unsigned char c : message)
        if (c < 0x20 || c == 0x7f) fail(std::string(whose) + ": a message holds a raw control character: " + printableForLog(message, 300));
}

namespace {

// The process id in the name keeps parallel runs out of each other's files.
const std::filesystem::path& scratchPath() {
    static const std::filesystem::path path = [] {
        std::error_code ec;
        const bool shm = std::filesystem::is_directory("/dev/shm", ec);
        return (shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
               ("siren-fuzz-" + std::to_string(::getpid()));
    }();
    return path;
}

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratchPath(), ec);
}

} // namespace

const std::filesystem::path& freshScratchFolder() {
    static const bool cleanedAtExit = (std::atexit(removeScratch), true);
    (void)cleanedAtExit;
    std::error_code ec;
    std::filesystem::remove_all(scratchPath(), ec);
    std::filesystem::create_directories(scratchPath(), ec);
    if (ec) fail("cannot make the scratch folder " + scratchPath().string() + ": " + ec.message());
    return scratchPath();
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) fail("cannot write " + file.string());
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void dropLogLines() {
    // The static initialiser adds the sink once, however often this is called.
    static const int sink = Log::addSink([](LogLevel, const std::string&) {});
    (void)sink;
}

void setCurrentInput(std::string description) { currentInput() = std::move(description); }

} // namespace siren::fuzz
