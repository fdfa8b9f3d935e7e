// siren-fuzz-replay PATH...: runs every file under the given files and folders through every fuzz
// harness (or, with --target NAME, through that one), so that what fuzzing found stays fixed in
// every build, gcc's included. --list prints the harnesses' names.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

namespace fs = std::filesystem;
using namespace siren::fuzz;

// Returns 0 when all runs finish and 2 for unusable arguments; a broken property never returns
// here, as fail() aborts the process.
int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            for (const Target& t : targets()) std::printf("%s\n", t.name.c_str());
            return 0;
        }
        // Given as the last argument, with no name after it, --target is taken for a path. When
        // repeated, the last name wins.
        if (std::strcmp(argv[i], "--target") == 0 && i + 1 < argc) {
            only = argv[++i];
            if (!findTarget(only)) {
                std::fprintf(stderr, "siren-fuzz-replay: no harness named '%s' (see --list)\n", only.c_str());
                return 2;
            }
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            // Skips files whose own name starts with a dot; a dot in a parent folder's name does
            // not count, and a file named directly on the command line is taken either way.
            for (auto it = fs::recursive_directory_iterator(argv[i], ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (it->is_regular_file(ec) && it->path().filename().string()[0] != '.') inputs.push_back(it->path());
        } else if (fs::is_regular_file(argv[i], ec)) {
            inputs.push_back(argv[i]);
        } else {
            std::fprintf(stderr, "siren-fuzz-replay: %s is neither a file nor a folder\n", argv[i]);
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: siren-fuzz-replay [--target NAME] FILE_OR_FOLDER... | --list\n");
        return 2;
    }
    // Directory iteration has no fixed order; sorting makes runs repeatable. Duplicates stay, so a
    // file given twice runs twice.
    std::sort(inputs.begin(), inputs.end());
    dropLogLines();
    const auto start = std::chrono::steady_clock::now();
    int runs = 0, harnesses = 0;
    for (const Target& t : targets()) {
        if (!only.empty() && t.name != only) continue;
        ++harnesses;
        for (const fs::path& file : inputs) {
            // Set before the run, because fail() prints it and does not come back.
            setCurrentInput(file.string() + " (harness " + t.name + ")");
            // The temporary string lives until run() returns, so a harness must not keep its view.
            // Each harness reads the file afresh: 10 inputs through 3 harnesses make 30 runs.
            t.run(readFile(file));
            ++runs;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("siren-fuzz-replay: %zu inputs through %d harnesses (%d runs) in %.1f s, no property broken\n",
                inputs.size(), harnesses, runs, seconds);
    return 0;
}
