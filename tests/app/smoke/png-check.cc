// A .cc file so that the app test program (which takes every .cpp here) leaves it alone.
// Checks screenshots of the smoke test: each is a real picture (many colours, not one flat fill)
// and, when two are given, they differ in a good part of their pixels; with --shape WxH, each has
// that shape (its width to its height, to within a pixel's rounding).
// Usage: siren-png-check [--shape WxH] A.png [B.png]    exit 0 when all holds, 1 with the reason otherwise.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <stb_image.h>

namespace {

struct Picture {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
};

bool load(const char* file, Picture& p) {
    int n = 0;
    p.px = stbi_load(file, &p.w, &p.h, &n, 3);
    if (!p.px) std::fprintf(stderr, "%s: cannot be read as a picture\n", file);
    return p.px != nullptr;
}

bool notBlank(const char* file, const Picture& p) {
    std::set<unsigned> colours;
    for (long i = 0; i < long(p.w) * p.h; ++i)
        colours.insert(unsigned(p.px[i * 3]) << 16 | unsigned(p.px[i * 3 + 1]) << 8 | p.px[i * 3 + 2]);
    if (colours.size() < 16) {
        std::fprintf(stderr, "%s: looks blank (%zu colours in %dx%d)\n", file, colours.size(), p.w, p.h);
        return false;
    }
    return true;
}

} // namespace

bool hasShape(const char* file, const Picture& p, int w, int h) {
    // The picture's height for its width, at the shape asked for.
    const double expected = double(p.w) * h / w;
    if (std::abs(expected - p.h) > 1.0) {
        std::fprintf(stderr, "%s: %dx%d is not the shape of %dx%d\n", file, p.w, p.h, w, h);
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    int shapeW = 0, shapeH = 0;
    if (argc > 2 && std::string(argv[1]) == "--shape") {
        if (std::sscanf(argv[2], "%dx%d", &shapeW, &shapeH) != 2 || shapeW <= 0 || shapeH <= 0) {
            std::fprintf(stderr, "%s: --shape needs WIDTHxHEIGHT, got '%s'\n", argv[0], argv[2]);
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s [--shape WxH] A.png [B.png]\n", argv[0]);
        return 2;
    }
    Picture a, b;
    if (!load(argv[1], a) || !notBlank(argv[1], a)) return 1;
    if (shapeW && !hasShape(argv[1], a, shapeW, shapeH)) return 1;
    if (argc == 3) {
        if (!load(argv[2], b) || !notBlank(argv[2], b)) return 1;
        if (shapeW && !hasShape(argv[2], b, shapeW, shapeH)) return 1;
        if (a.w != b.w || a.h != b.h) return 0; // different sizes differ
        long differ = 0, total = long(a.w) * a.h;
        for (long i = 0; i < total * 3; i += 3)
            if (std::abs(a.px[i] - b.px[i]) + std::abs(a.px[i + 1] - b.px[i + 1]) + std::abs(a.px[i + 2] - b.px[i + 2]) > 24)
                ++differ;
        if (differ * 100 < total) { // under 1 %
            std::fprintf(stderr, "%s and %s hardly differ (%ld of %ld pixels)\n", argv[1], argv[2], differ, total);
            return 1;
        }
        std::printf("%s and %s differ in %ld of %ld pixels\n", argv[1], argv[2], differ, total);
    }
    stbi_image_free(a.px);
    if (b.px) stbi_image_free(b.px);
    return 0;
}
