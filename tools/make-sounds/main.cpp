// make-sounds FOLDER NAME...: writes FOLDER/NAME.wav for each named sound (see Synth.cpp).
// Each file is written beside its final name and renamed into place, so two builds making the
// same sounds at once never leave a half-written file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "make-sounds/Synth.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-sounds FOLDER NAME...\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make-sounds: cannot create %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        auto samples = siren::sounds::synthesise(name);
        if (samples.empty()) {
            std::fprintf(stderr, "make-sounds: no recipe for '%s'\n", name.c_str());
            ++failed;
            continue;
        }
        const fs::path target = folder / (name + ".wav");
        const fs::path temp = folder / ("." + name + ".wav." + std::to_string(::getpid()));
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << siren::sounds::encodeWav(samples);
            out.close();
            if (!out) {
                std::fprintf(stderr, "make-sounds: cannot write %s\n", temp.c_str());
                fs::remove(temp, ec);
                ++failed;
                continue;
            }
        }
        fs::rename(temp, target, ec);
        if (ec) {
            std::fprintf(stderr, "make-sounds: cannot rename %s to %s: %s\n", temp.c_str(), target.c_str(),
                         ec.message().c_str());
            fs::remove(temp, ec);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
